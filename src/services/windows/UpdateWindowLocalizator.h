#pragma once
// Fills the update window's labels in the device's language from an authored tab-separated
// table: a header line whose cells from column 2 on name one language each, then one line per
// text key, the key in column 0 and the key's text in each language's column. The language's
// column is the first header cell that contains the device language's name (so a device in
// "Chinese" takes a "ChineseSimplified" column that comes first); a language in no header cell
// takes column 6.
//
// Each label gets a font that draws its text and a size at which it fits its rectangle, and a
// right-to-left text is broken into lines and put in display order here, since labels are laid
// out left to right; Thai, written without spaces between words, is broken at its spaces.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Text;
}

namespace vorne {

class UpdateWindowLocalizator : public engine::ComponentOf<UpdateWindowLocalizator> {
 public:
  static constexpr const char* kTypeName = "UpdateWindowLocalizator";
  static constexpr int kFallbackColumn = 6;

  // Authored.
  std::string _localizationFile;  // the table's text
  engine::Text* _forceUpdateMessage = nullptr;
  engine::Text* _optionalUpdateMessage = nullptr;
  engine::Text* _laterButtonText = nullptr;
  engine::Text* _gotoStoreButtonOptionnalText = nullptr;
  engine::Text* _gotoStoreButtonForceText = nullptr;
  engine::Text* _tittleText = nullptr;

  void LocalizeWindow();
  // The language's column for that header line, with the log lines of the search.
  static int LanguageColumn(const std::vector<std::string>& header, const std::string& language);
  // A table's text split into lines at line feeds and each line into cells at tabs (a
  // carriage return before a line feed is dropped).
  static std::vector<std::vector<std::string>> Cells(const std::string& table);

  // The label takes `text`: a font of the label's kind that draws every character ("titan" for
  // titles and buttons falls back to "noto"), the largest size up to `maxSize` at which it fits,
  // and right-to-left or Thai text broken into lines here (right-to-left put in display order
  // line by line).
  static void Fill(engine::Text* label, const std::string& text, int maxSize);
  // Greedy lines of the text at that size, no wider than `width` where a break allows it.
  static std::vector<std::string> WrapLines(const std::string& text, const std::string& font, float size, float width);

  int languageColumn() const { return languageColumn_; }
  void Inspect(engine::Fields& f) const override;
  void RemapReferences(const RefMap& map) override;

 private:
  int languageColumn_ = -1;
};

}  // namespace vorne
