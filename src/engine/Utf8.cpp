/*
 * Next does all the reading: it takes one sequence at a byte offset and reports how many bytes it
 * used. Decode, Length and IsValid start at offset zero and step by that length, so they agree on
 * where each character begins. Append turns one code point into one to four bytes, and Encode
 * calls it for each element. No state is kept between calls.
 */
#include "engine/Utf8.h"

namespace engine::utf8 {

Decoded Next(std::string_view text, std::size_t at) {
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1, true};
  // The well-formed sequences: the lead byte sets the length and the range of the second
  // byte, which is what keeps out overlong forms, surrogates and values past U+10FFFF.
  int extra = 0;
  char32_t cp = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0Fu;
    // E0 80 80 would spell U+0000 in three bytes; with this bound the smallest result is U+0800.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // The default result has length one, so callers that step by length still move on.
    return {};
  }
  std::size_t length = 1;
  for (int k = 0; k < extra; ++k, ++length) {
    // A byte that cannot continue the sequence is not part of it: it starts the next read.
    if (at + length >= text.size()) return {kReplacement, length, false};
    const unsigned char c = byte(at + length);
    // For E2 82 41 the length here is 2, so the next read starts at 41 and the letter A survives.
    if (c < low || c > high) return {kReplacement, length, false};
    cp = (cp << 6) | (c & 0x3Fu);
    // Only the second byte can have a narrowed range.
    low = 0x80, high = 0xBF;
  }
  return {cp, length, true};
}

std::u32string Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = Next(text, i);
    out.push_back(d.codePoint);
    i += d.length;
  }
  return out;
}

std::size_t Length(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) i += Next(text, i).length;
  return n;
}

bool IsValid(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = Next(text, i);
    if (!d.valid) return false;
    i += d.length;
  }
  return true;
}

void Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // U+00E9 becomes C3 A9: the upper bits go into the lead, the low six into the second byte.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Encode(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (const char32_t cp : codePoints) Append(out, cp);
  return out;
}

}  // namespace engine::utf8
