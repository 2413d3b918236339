// Positional text formatting in the "{0} is {1}" style the game's log lines and texts are written in.
#pragma once
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
template <class T> std::string ToText(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "True" : "False";
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(v));
  } else {
    std::ostringstream os;
    os << v;
    return os.str();
  }
}
std::string FormatArgs(std::string_view pattern, const std::vector<std::string>& args);
}  // namespace detail

// Replaces {N} with the N-th argument; "{{" and "}}" are literal braces; an index past the arguments stays as
// written.
template <class... A> std::string Format(std::string_view pattern, const A&... args) {
  return detail::FormatArgs(pattern, {detail::ToText(args)...});
}

}  // namespace engine
