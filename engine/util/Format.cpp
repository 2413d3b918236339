/*
 * Expands a pattern in one pass from left to right. Doubled braces are tested before placeholders,
 * and inserted arguments are not scanned again, so braces inside them stay as they are.
 */
#include "engine/util/Format.h"

namespace engine::detail {

std::string FormatArgs(std::string_view p, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(p.size() + 16);
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    if (c == '{' && i + 1 < p.size() && p[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < p.size() && p[i + 1] == '}') {
      out += '}';
      ++i;
      continue;
    }
    if (c == '{') {
      size_t close = p.find('}', i);
      if (close != std::string_view::npos && close > i + 1) {
        size_t idx = 0;
        bool digits = true;
        for (size_t k = i + 1; k < close; ++k) {
          if (p[k] < '0' || p[k] > '9') {
            digits = false;
            break;
          }
          idx = idx * 10 + static_cast<size_t>(p[k] - '0');
        }
        // Otherwise the brace alone is copied and the scan goes on behind it: with one argument,
        // "{3}" comes out as "{3}".
        if (digits && idx < args.size()) {
          out += args[idx];
          i = close;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

}  // namespace engine::detail
