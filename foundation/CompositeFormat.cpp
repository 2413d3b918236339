/*
 * A single pass from left to right copies plain text and replaces placeholders, stopping at the
 * first error. Within a placeholder the index, the optional width, the optional format part and
 * the closing brace are read in that order, each step leaving `i` on the next unread character.
 * Nothing is appended for a placeholder until all of it has been read and its index checked.
 */
#include "foundation/CompositeFormat.h"

#include <cstdlib>

#include "foundation/TextCase.h"

namespace Common {
namespace {
constexpr const char* kBadFormat = "Input string was not in a correct format.";
constexpr const char* kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool CompositeFormat::TryFormat(std::string_view pattern, const std::vector<std::string>& arguments,
                                std::string& out, std::string& error) {
  // Cleared before the inputs are read, so `out` must not be one of the arguments or hold the
  // pattern's text.
  out.clear();
  size_t i = 0;
  const size_t n = pattern.size();
  auto fail = [&](const char* why) {
    error = why;
    return false;
  };
  while (i < n) {
    char c = pattern[i];
    if (c == '}') {
      if (i + 1 < n && pattern[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      return fail(kBadFormat);
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < n && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    ++i;
    if (i >= n || !IsDigit(pattern[i])) return fail(kBadFormat);
    size_t index = 0;
    while (i < n && IsDigit(pattern[i])) {
      index = index * 10 + static_cast<size_t>(pattern[i] - '0');
      // Checked after each digit, so a long run of digits fails here before the number can
      // overflow.
      if (index > 1000000) return fail(kBadIndex);
      ++i;
    }
    while (i < n && pattern[i] == ' ') ++i;
    // The sign carries the alignment: positive pads before the value, negative after it, and 0
    // means no padding.
    long width = 0;
    if (i < n && pattern[i] == ',') {
      ++i;
      while (i < n && pattern[i] == ' ') ++i;
      bool left = i < n && pattern[i] == '-';
      if (left) ++i;
      if (i >= n || !IsDigit(pattern[i])) return fail(kBadFormat);
      while (i < n && IsDigit(pattern[i])) {
        width = width * 10 + (pattern[i] - '0');
        if (width > 1000000) return fail(kBadFormat);
        ++i;
      }
      if (left) width = -width;
      while (i < n && pattern[i] == ' ') ++i;
    }
    if (i < n && pattern[i] == ':') {
      // The format part: text arguments have no format of their own, so it only has to be well formed.
      ++i;
      // The first '}' ends the format part, so a doubled brace is no escape here.
      while (i < n && pattern[i] != '}') {
        if (pattern[i] == '{') return fail(kBadFormat);
        ++i;
      }
    }
    if (i >= n || pattern[i] != '}') return fail(kBadFormat);
    ++i;
    if (index >= arguments.size()) return fail(kBadIndex);
    const std::string& value = arguments[index];
    // For "{0,-6}" and a value of length 3, the width is -6 and the pad 3, added after the value.
    // A value longer than the width is written whole, and the comparison keeps the unsigned
    // subtraction from wrapping.
    size_t length = TextCase::Length(value);
    size_t pad =
        static_cast<size_t>(std::labs(width)) > length ? static_cast<size_t>(std::labs(width)) - length : 0;
    if (width > 0) out.append(pad, ' ');
    out += value;
    if (width < 0) out.append(pad, ' ');
  }
  return true;
}

}  // namespace Common
