// The back-end form of a slot document. The local form writes non-finite numbers as the bare tokens
// Infinity, -Infinity and NaN, which is not JSON; the back-end needs valid JSON, so those tokens travel
// as strings and are turned back on download.
//
// Both directions work only outside string literals: quest ids come from fetched tables, so a string
// may hold these words, and it must arrive exactly as it left. A string whose whole text is one of the
// words is written with its first letter as a \u escape (any JSON reader decodes it to the same text),
// so it cannot be mistaken for a quoted number; the download direction restores the plain string.
#pragma once
#include <string>
#include <string_view>

namespace Data {

class JSONHelper {
 public:
  static std::string EscapeSpecials(std::string_view json);
  static std::string UnescapeSpecials(std::string_view json);
};

}  // namespace Data
