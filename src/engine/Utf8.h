#pragma once
// UTF-8 read and written by one set of rules for every part of the game that works character
// by character: text layout and measuring, the Arabic shaper, label fitting, address checks.
// Overlong forms, surrogates and values past U+10FFFF are not characters. Bytes that are not
// UTF-8 read as U+FFFD, one for each maximal subpart (the longest start of a well-formed
// sequence, else a single byte), as the Unicode standard recommends: nothing is dropped
// silently, nothing reads past the end, and a character cut short costs one replacement.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t codePoint = kReplacement;  // U+FFFD when the bytes are not UTF-8
  std::size_t length = 1;             // bytes taken, at least one
  bool valid = false;
};

// The character that starts at text[at]; `at` must be inside the text.
Decoded Next(std::string_view text, std::size_t at);
std::u32string Decode(std::string_view text);
// Characters in the text, counting each replacement as one.
std::size_t Length(std::string_view text);
bool IsValid(std::string_view text);

// Values that are not characters (surrogates, past U+10FFFF) are written as U+FFFD.
void Append(std::string& out, char32_t codePoint);
std::string Encode(std::u32string_view codePoints);

}  // namespace engine::utf8
