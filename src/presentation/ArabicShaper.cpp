#include "presentation/ArabicShaper.h"

#ifndef __EMSCRIPTEN__
#include <fribidi.h>
#endif

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/Utf8.h"

namespace kavo {

#ifdef __EMSCRIPTEN__
// The browser shapes Arabic and orders right-to-left text itself when it draws a label.
std::string ArabicShaper::Shape(std::string_view utf8) { return std::string(utf8); }
#else
namespace {

std::u32string ShapeLine(std::u32string line) {
  if (line.empty()) return line;
  const auto len = static_cast<FriBidiStrIndex>(line.size());
  std::vector<FriBidiChar> str(line.begin(), line.end());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  std::vector<FriBidiArabicProp> joining(line.size());

  fribidi_get_bidi_types(str.data(), len, types.data());
  fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
  // The texts are right-to-left sentences even when they open with a Latin word or a digit.
  FriBidiParType direction = FRIBIDI_PAR_RTL;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &direction, levels.data()) == 0) {
    engine::Debug::LogError("ArabicShaper: the text could not be given bidirectional levels");
    return line;
  }
  fribidi_get_joining_types(str.data(), len, joining.data());
  fribidi_join_arabic(types.data(), len, levels.data(), joining.data());
  fribidi_shape(FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA,
                levels.data(), len, joining.data(), str.data());
  // Reordering marks keeps each diacritic right after its letter in display order, where a
  // left-to-right shaper attaches it.
  if (fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), len, 0, direction, levels.data(), str.data(),
                           nullptr) == 0) {
    engine::Debug::LogError("ArabicShaper: the text could not be put in display order");
    return line;
  }
  // A ligature takes the place of its first letter and leaves a filler where the second was.
  std::u32string out;
  out.reserve(str.size());
  for (const FriBidiChar c : str)
    if (c != FRIBIDI_CHAR_FILL) out.push_back(static_cast<char32_t>(c));
  return out;
}

}  // namespace

std::string ArabicShaper::Shape(std::string_view utf8) {
  const std::u32string text = engine::utf8::Decode(utf8);
  std::u32string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(U'\n', start);
    out += ShapeLine(text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start));
    if (end == std::u32string::npos) break;
    out += U'\n';
    start = end + 1;
  }
  return engine::utf8::Encode(out);
}
#endif

}  // namespace kavo
