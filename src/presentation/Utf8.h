#pragma once
// UTF-8 to code points and back, for the text code that works character by character.
#include <string>
#include <string_view>

namespace kavo::utf8 {

// Malformed or truncated sequences read as U+FFFD, one per bad byte, so nothing is dropped
// silently and nothing reads past the end.
std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view codePoints);

}  // namespace kavo::utf8
