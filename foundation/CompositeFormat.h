// Composite formatting of translated texts: "{0}", "{1,-6}" (right- or left-aligned in a width),
// "{2:F0}" (a format part, which text arguments ignore), "{{" and "}}" for braces. Unlike engine::Format,
// which leaves a bad placeholder as written, a text that does not fit its arguments is an error, so the
// caller can show the text unformatted and log why.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Common {

class CompositeFormat {
 public:
  // True and the result in `out`; false with the reason in `error` (then `out` is unspecified).
  static bool TryFormat(std::string_view pattern, const std::vector<std::string>& arguments, std::string& out,
                        std::string& error);
};

}  // namespace Common
