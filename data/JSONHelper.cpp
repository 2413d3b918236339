#include "data/JSONHelper.h"

#include <array>
#include <cstdio>

namespace Data {
namespace {

// Tried in this order at each position; "-Infinity" is one token, never a dash before "Infinity".
constexpr std::array<std::string_view, 3> kSpecials = {"Infinity", "-Infinity", "NaN"};

bool IsSpecial(std::string_view text) {
  for (std::string_view s : kSpecials)
    if (text == s) return true;
  return false;
}

// A string whose whole text is a special travels with its first letter escaped, as written here.
std::string EscapedForm(std::string_view special) {
  char first[8];
  std::snprintf(first, sizeof first, "\\u%04X", static_cast<unsigned>(special[0]));
  return first + std::string(special.substr(1));
}

// The special whose escaped form is `text`; empty when it is none.
std::string_view FromEscapedForm(std::string_view text) {
  for (std::string_view s : kSpecials)
    if (text == EscapedForm(s)) return s;
  return {};
}

// The end of the string literal opening at `start` (one past its closing quote), or the text's end.
size_t LiteralEnd(std::string_view json, size_t start) {
  for (size_t i = start + 1; i < json.size(); ++i) {
    if (json[i] == '\\')
      ++i;
    else if (json[i] == '"')
      return i + 1;
  }
  return json.size();
}

// Whether the literal ending at `end` is an object key (the next token is a colon).
bool IsKey(std::string_view json, size_t end) {
  size_t i = end;
  while (i < json.size() && (json[i] == ' ' || json[i] == '\t' || json[i] == '\n' || json[i] == '\r')) ++i;
  return i < json.size() && json[i] == ':';
}

}  // namespace

std::string JSONHelper::EscapeSpecials(std::string_view json) {
  std::string out;
  out.reserve(json.size() + 16);
  size_t i = 0;
  while (i < json.size()) {
    if (json[i] == '"') {
      const size_t end = LiteralEnd(json, i);
      std::string_view literal = json.substr(i, end - i);
      if (literal.size() >= 2 && literal.back() == '"' && IsSpecial(literal.substr(1, literal.size() - 2))) {
        out += '"';
        out += EscapedForm(literal.substr(1, literal.size() - 2));
        out += '"';
      } else {
        out.append(literal);
      }
      i = end;
      continue;
    }
    bool matched = false;
    for (std::string_view s : kSpecials) {
      if (json.substr(i, s.size()) == s) {
        out += '"';
        out.append(s);
        out += '"';
        i += s.size();
        matched = true;
        break;
      }
    }
    if (!matched) out += json[i++];
  }
  return out;
}

std::string JSONHelper::UnescapeSpecials(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  size_t i = 0;
  while (i < json.size()) {
    if (json[i] != '"') {
      out += json[i++];
      continue;
    }
    const size_t end = LiteralEnd(json, i);
    std::string_view literal = json.substr(i, end - i);
    const bool closed = literal.size() >= 2 && literal.back() == '"';
    std::string_view content = closed ? literal.substr(1, literal.size() - 2) : std::string_view();
    if (closed && IsSpecial(content) && !IsKey(json, end)) {
      out.append(content);
    } else if (std::string_view special = closed ? FromEscapedForm(content) : std::string_view();
               !special.empty()) {
      out += '"';
      out.append(special);
      out += '"';
    } else {
      out.append(literal);
    }
    i = end;
  }
  return out;
}

}  // namespace Data
