// UTF-8 text to code points for drawing glyphs; a broken sequence becomes U+FFFD.
#pragma once
#include <string>
#include <string_view>

namespace engine {

std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
