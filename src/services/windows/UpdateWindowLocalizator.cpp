/*
 * Fills the update window's labels from a tab-separated table in the device's language.
 * LocalizeWindow splits the table with Cells, picks a column with LanguageColumn and hands each
 * known key's text to Fill. Fill chooses a font that can draw the text, then shrinks the size
 * until the lines from WrapLines fit the label's box. Measuring uses the text as drawn, so
 * right-to-left text is shaped before its width is taken.
 */
#include "services/windows/UpdateWindowLocalizator.h"

#include <algorithm>
#include <map>

#include "engine/Application.h"
#include "engine/Fonts.h"
#include "engine/Log.h"
#include "engine/RightToLeft.h"
#include "engine/Transform.h"
#include "engine/Utf8.h"
#include "engine/ui/Text.h"

namespace vorne {
namespace {

using engine::Debug::Log;

// Ideographs, kana and Hangul break anywhere; other scripts at spaces.
bool BreaksAnywhere(char32_t c) { return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF); }

// Encodes the code points from `from` up to but not including `to`. The wrapping works on code
// points, so a line can't end inside a UTF-8 sequence.
std::string Encode(const std::u32string& s, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) engine::utf8::Append(out, s[i]);
  return out;
}

// What a line looks like once drawn: right-to-left text in display order.
std::string AsDrawn(const std::string& line) {
  return engine::RightToLeft::Contains(line) ? engine::RightToLeft::Shape(line) : line;
}

// Thai is written without spaces between words; the phrases between its spaces stay whole.
bool HasThai(const std::string& text) {
  for (char32_t c : engine::utf8::Decode(text))
    if (c >= 0x0E00 && c <= 0x0E7F) return true;
  return false;
}

// Spaces and control characters are passed over, so a font without a glyph for the newline still
// counts as able to draw the text.
bool Draws(const std::string& font, const std::string& text) {
  for (char32_t c : engine::utf8::Decode(text))
    if (c > 0x20 && !engine::FontMetrics().Covers(font, c)) return false;
  return true;
}

}  // namespace

// Splits on newlines and tabs alone, with no quoting. Empty cells are kept so that columns stay
// aligned: "k\t\tB\r" gives "k", "" and "B". Every line has at least one cell, even for an empty
// table, which is why LocalizeWindow may read cells[0] unchecked.
std::vector<std::vector<std::string>> UpdateWindowLocalizator::Cells(const std::string& table) {
  std::vector<std::vector<std::string>> lines;
  std::size_t start = 0;
  while (start <= table.size()) {
    std::size_t end = table.find('\n', start);
    if (end == std::string::npos) end = table.size();
    std::string line = table.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::size_t c = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', c);
      cells.push_back(line.substr(c, tab == std::string::npos ? std::string::npos : tab - c));
      if (tab == std::string::npos) break;
      c = tab + 1;
    }
    lines.push_back(std::move(cells));
    if (end == table.size()) break;
    start = end + 1;
  }
  return lines;
}

int UpdateWindowLocalizator::LanguageColumn(const std::vector<std::string>& header, const std::string& language) {
  int column = kFallbackColumn;
  // The search starts at the third column, and the first header that contains the language name
  // wins, so "Chinese" would match "ChineseSimplified". With no match the fallback column stands.
  for (std::size_t i = 2; i < header.size(); ++i) {
    Log("Device language: " + language + " key: " + header[i]);
    if (header[i].find(language) != std::string::npos) {
      column = static_cast<int>(i);
      break;
    }
  }
  Log("Language index: " + std::to_string(column));
  Log("keys: " + std::to_string(header.size()));
  return column;
}

void UpdateWindowLocalizator::LocalizeWindow() {
  const std::vector<std::vector<std::string>> lines = Cells(_localizationFile);
  const std::vector<std::string> header = lines.empty() ? std::vector<std::string>{} : lines.front();
  const int column = LanguageColumn(header, engine::Application::SystemLanguage());
  languageColumn_ = column;
  // The labels each key fills, and the largest size (in the window's units) each may take.
  struct Target {
    engine::Text* label;
    int maxSize;
  };
  // One key may fill several labels: both store buttons share a text, yet each is fitted to its
  // own box.
  const std::map<std::string, std::vector<Target>> keys = {
      {"msg_update_mandatory", {{_forceUpdateMessage, 54}}},
      {"msg_update_optionnal", {{_optionalUpdateMessage, 54}}},
      {"msg_update_later_button", {{_laterButtonText, 54}}},
      {"msg_update_button", {{_gotoStoreButtonOptionnalText, 62}, {_gotoStoreButtonForceText, 62}}},
      {"msg_update_tittle", {{_tittleText, 80}}},
  };
  // Row 0 is the header. Rows with an unknown key are skipped silently, and if a key occurs twice
  // the later row overwrites the earlier.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string>& cells = lines[i];
    const auto it = keys.find(cells[0]);
    if (it == keys.end()) continue;
    // A short line or a missing label leaves that text as it was; the others are still filled.
    if (cells.size() <= static_cast<std::size_t>(column)) {
      engine::Debug::LogError("UpdateWindowLocalizator: line " + std::to_string(i) + " (" + cells[0] + ") has no column " +
                              std::to_string(column));
      continue;
    }
    for (const Target& t : it->second) {
      if (!t.label) {
        engine::Debug::LogError("UpdateWindowLocalizator: no label for " + cells[0]);
        continue;
      }
      Fill(t.label, cells[static_cast<std::size_t>(column)], t.maxSize);
    }
  }
}

// Breaks greedily: each line takes the last break point that still fits. If ten equal letters fit,
// "update the game now" becomes "update the" and "game now". Empty text gives no lines.
std::vector<std::string> UpdateWindowLocalizator::WrapLines(const std::string& text, const std::string& font, float size,
                                                            float width) {
  std::vector<std::string> out;
  const std::u32string t = engine::utf8::Decode(text);
  auto measure = [&](std::size_t from, std::size_t to) {
    return engine::FontMetrics().MeasureWidth(font, size, AsDrawn(Encode(t, from, to)));
  };
  const std::size_t n = t.size();
  std::size_t start = 0;
  while (start < n) {
    std::size_t best = 0;
    for (std::size_t p = start + 1; p <= n; ++p) {
      // `p` is the index just after the candidate line. The end of the text always counts as a
      // break, so the last piece is measured too.
      const bool breakable = p == n || t[p] == U' ' || t[p] == U'\n' || BreaksAnywhere(t[p - 1]) || BreaksAnywhere(t[p]);
      if (!breakable) continue;
      if (measure(start, p) > width) {
        if (best == 0) best = p;  // a word wider than the line stands alone
        break;
      }
      best = p;
      if (p < n && t[p] == U'\n') break;
    }
    if (best == 0) best = n;
    std::size_t end = best;
    while (end > start && t[end - 1] == U' ') --end;
    out.push_back(Encode(t, start, end));
    // The newline or spaces at the break belong to neither line; without this skip the next line
    // would start with them and be measured too wide.
    start = best;
    if (start < n && t[start] == U'\n') ++start;
    while (start < n && t[start] == U' ') ++start;
  }
  return out;
}

void UpdateWindowLocalizator::Fill(engine::Text* label, const std::string& text, int maxSize) {
  if (!label) return;
  // One missing glyph moves the whole label to the other font, so a text never mixes the two. The
  // choice is stored in the label, and a later call doesn't switch it back.
  const std::string font = label->font == "titan" && !Draws("titan", text) ? "noto" : label->font;
  label->font = font;
  const engine::RectTransform* rt = label->rectTransform();
  const float width = rt ? rt->rect().width : 0, height = rt ? rt->rect().height : 0;
  const bool wrapped = label->horizontalOverflow == engine::HorizontalWrapMode::Wrap;
  int size = maxSize;
  std::vector<std::string> lines;
  // A third of the largest size is the floor: below it a text is unreadable anyway.
  const int smallest = std::max(1, maxSize / 3);
  // For a largest size of 54 the floor is 18 and the sizes tried are 54, 52 and so on down to 18,
  // which is taken even if the text still doesn't fit.
  for (;; size -= 2) {
    lines = wrapped ? WrapLines(text, font, static_cast<float>(size), width) : std::vector<std::string>{text};
    float widest = 0;
    for (const auto& l : lines) widest = std::max(widest, engine::FontMetrics().MeasureWidth(font, static_cast<float>(size), AsDrawn(l)));
    const float tall = engine::FontMetrics().LineHeight(font, static_cast<float>(size)) * label->lineSpacing *
                       static_cast<float>(lines.size());
    // A label without a width can't be fitted and takes the largest size at once.
    if (width <= 0 || (widest < width && tall <= height) || size - 2 < smallest) break;
  }
  label->fontSize = size;
  const bool rightToLeft = engine::RightToLeft::Contains(text);
  // Here the lines served only to find the size: the text goes in unbroken and the label wraps it
  // itself.
  if (!wrapped || !HasThai(text)) {
    label->text = rightToLeft ? engine::RightToLeft::Shape(text) : text;
    return;
  }
  // Broken here, at its spaces: the renderer may break Thai anywhere, inside its words.
  std::string joined;
  for (const auto& l : lines) joined += (joined.empty() ? "" : "\n") + l;
  label->text = rightToLeft ? engine::RightToLeft::Shape(joined) : joined;
}

// The column is the one stored by LocalizeWindow, while the language is asked for anew, so the two
// can differ if the language has changed since.
void UpdateWindowLocalizator::Inspect(engine::Fields& f) const {
  f.Add("languageColumn", languageColumn_);
  f.Add("language", engine::Application::SystemLanguage());
}

void UpdateWindowLocalizator::RemapReferences(const RefMap& map) {
  _forceUpdateMessage = map.MapAs(_forceUpdateMessage);
  _optionalUpdateMessage = map.MapAs(_optionalUpdateMessage);
  _laterButtonText = map.MapAs(_laterButtonText);
  _gotoStoreButtonOptionnalText = map.MapAs(_gotoStoreButtonOptionnalText);
  _gotoStoreButtonForceText = map.MapAs(_gotoStoreButtonForceText);
  _tittleText = map.MapAs(_tittleText);
}

}  // namespace vorne
