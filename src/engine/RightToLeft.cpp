/*
 * Holds one process-wide shaper pointer; Shape calls it, or copies the text when it is null, while
 * Contains scans code points without it.
 */
#include "engine/RightToLeft.h"

#include "engine/Utf8.h"

namespace engine {
namespace {

RightToLeft::Shaper& Current() {
  static RightToLeft::Shaper shaper = nullptr;
  return shaper;
}

bool RightToLeftLetter(char32_t c) {
  // Whole ranges count, not just letters: the Arabic digit U+0660 also matches.
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

}  // namespace

void RightToLeft::Install(Shaper shaper) { Current() = shaper; }

bool RightToLeft::Installed() { return Current() != nullptr; }

std::string RightToLeft::Shape(std::string_view utf8) {
  const Shaper shaper = Current();
  return shaper ? shaper(utf8) : std::string(utf8);
}

bool RightToLeft::Contains(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded d = utf8::Next(text, i);
    if (d.valid && RightToLeftLetter(d.codePoint)) return true;
    // Invalid sequences are stepped over by their decoded length.
    i += d.length;
  }
  return false;
}

}  // namespace engine
