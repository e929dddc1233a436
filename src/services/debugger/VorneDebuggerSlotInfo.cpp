/*
 * Fills one row of the debugger and works out its height from font metrics. SetupBlocInfo has to
 * put the texts in before Layout runs, since Layout reads them back from the labels to measure
 * them. Layout then chooses between one shared line and a stack, places both text boxes, sizes the
 * row and returns its height. The helpers do the measuring and placing and keep no state between
 * calls.
 */
#include "services/debugger/VorneDebuggerSlotInfo.h"

#include <algorithm>
#include <cmath>

#include "engine/Fields.h"
#include "engine/Fonts.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/debugger/VorneDebuggerStyle.h"

namespace vorne {
namespace {

namespace st = debugger_style;

float Width(const std::string& font, int size, const std::string& text) {
  return engine::FontMetrics().MeasureWidth(font, static_cast<float>(size), engine::Text::StripRichText(text));
}

// How many lines the text takes wrapped at spaces into `width` (a word wider than a line is cut
// where it must), as the text layer wraps it; a little room is kept for rounding.
int LineCount(const std::string& font, int size, const std::string& richText, float width) {
  // Rich text tags are stripped first so that they don't count as width.
  const std::string text = engine::Text::StripRichText(richText);
  // Lines are filled to 97% of the width, so 920 units give 892.4. The count then leans towards
  // one line too many rather than one too few.
  const float room = width * 0.97f;
  auto measure = [&](const std::string& s) { return engine::FontMetrics().MeasureWidth(font, static_cast<float>(size), s); };
  int lines = 0;
  std::size_t start = 0;
  // The `<=` gives an empty text, or the part after a final newline, a pass of its own: "a\n"
  // counts as two lines.
  while (start <= text.size()) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    const std::string paragraph = text.substr(start, stop - start);
    std::string line;
    int count = 1;
    std::size_t i = 0;
    while (i < paragraph.size()) {
      std::size_t end = paragraph.find(' ', i);
      if (end == std::string::npos) end = paragraph.size();
      std::string word = paragraph.substr(i, end - i);
      const std::string candidate = line.empty() ? word : line + " " + word;
      if (measure(candidate) <= room) {
        line = candidate;
      } else {
        if (!line.empty()) ++count;
        // A word wider than a whole line fills lines of its own.
        while (measure(word) > room && word.size() > 1) {
          // The cut moves back from the end until the head fits, and looks for a byte that starts
          // a UTF-8 character (not 10xxxxxx). It stops at 1, so each pass takes at least one byte
          // off and the loop ends.
          std::size_t cut = word.size() - 1;
          auto atLetter = [&word](std::size_t at) { return (static_cast<unsigned char>(word[at]) & 0xC0) != 0x80; };
          while (cut > 1 && (!atLetter(cut) || measure(word.substr(0, cut)) > room)) --cut;
          word = word.substr(cut);
          ++count;
        }
        line = word;
      }
      i = end + 1;
    }
    lines += count;
    start = stop + 1;
  }
  return std::max(lines, 1);
}

// Takes x and y from the parent's top-left corner with y growing downwards, hence the minus sign
// below: y = 20 puts the box 20 units under the top edge.
void Place(engine::Text* t, float x, float y, float w, float h, engine::TextAnchor alignment) {
  engine::RectTransform* rt = t->gameObject()->rectTransform();
  rt->anchorMin = rt->anchorMax = {0, 1};
  rt->pivot = {0, 1};
  rt->anchoredPosition = {x, -y};
  rt->sizeDelta = {w, h};
  t->alignment = alignment;
}

}  // namespace

void VorneDebuggerSlotInfo::SetupBlocInfo(const std::string& title, const std::string& info) {
  if (_blocTitle) _blocTitle->text = title;
  if (_blocInfo) _blocInfo->text = info;
}

float VorneDebuggerSlotInfo::Layout(float width, bool first) {
  if (_divider) _divider->gameObject()->SetActive(!first);
  // Without both texts the row reports no height and keeps its old size, though the divider has
  // already been switched.
  if (!_blocTitle || !_blocInfo) return 0;
  engine::IFontMetrics& fm = engine::FontMetrics();
  const float labelLine = fm.LineHeight(st::kRowFont, static_cast<float>(st::kLabelSize));
  const float valueLine = fm.LineHeight(st::kRowFont, static_cast<float>(st::kValueSize));
  const float inner = width - 2 * st::kRowSide;
  const float labelWidth = Width(st::kRowFont, st::kLabelSize, _blocTitle->text);
  const float valueWidth = Width(st::kRowFont, st::kValueSize, _blocInfo->text);
  const bool severalLines = _blocInfo->text.find('\n') != std::string::npos;
  // For a width of 1000 the inside is 920: a label of 300 and a value of 580 just fit with the gap
  // of 40, while a value of 581 stacks. A newline stacks the row whatever the widths.
  stacked_ = severalLines || labelWidth + st::kLabelValueGap + valueWidth > inner;
  _blocTitle->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  _blocInfo->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  float height;
  if (!stacked_) {
    const float line = std::max(labelLine, valueLine);
    // Both boxes cover the same area; only their opposite alignments and the gap tested above keep
    // the texts apart.
    Place(_blocTitle, st::kRowSide, st::kRowPadding, inner, line, engine::TextAnchor::MiddleLeft);
    Place(_blocInfo, st::kRowSide, st::kRowPadding, inner, line, engine::TextAnchor::MiddleRight);
    height = line + 2 * st::kRowPadding;
  } else {
    const int labelLines = LineCount(st::kRowFont, st::kLabelSize, _blocTitle->text, inner);
    const int valueLines = LineCount(st::kRowFont, st::kValueSize, _blocInfo->text, inner);
    const float labelHeight = labelLine * static_cast<float>(labelLines);
    const float valueHeight = valueLine * static_cast<float>(valueLines);
    Place(_blocTitle, st::kRowSide, st::kRowPadding, inner, labelHeight, engine::TextAnchor::UpperLeft);
    Place(_blocInfo, st::kRowSide, st::kRowPadding + labelHeight + st::kStackGap, inner, valueHeight,
          engine::TextAnchor::UpperLeft);
    // One label line of 50 and two value lines of 52 give 50 + 4 + 104 + 40 = 198.
    height = labelHeight + st::kStackGap + valueHeight + 2 * st::kRowPadding;
  }
  engine::RectTransform* rt = rectTransform();
  rt->sizeDelta = {width, height};
  return height;
}

// A reference field added to this class needs a line here too, or it keeps its old pointer after a
// remap.
void VorneDebuggerSlotInfo::RemapReferences(const RefMap& map) {
  _blocTitle = map.MapAs(_blocTitle);
  _blocInfo = map.MapAs(_blocInfo);
  _divider = map.MapAs(_divider);
}

void VorneDebuggerSlotInfo::Inspect(engine::Fields& f) const {
  f.Add("title", _blocTitle ? _blocTitle->text : std::string());
  f.Add("info", _blocInfo ? _blocInfo->text : std::string());
  f.Add("stacked", stacked_);
}

}  // namespace vorne
