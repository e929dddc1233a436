#pragma once
// The player's language, its font group and every fixed text of the game, process-wide. The
// screens copy the slots into their labels when they lay themselves out.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/ProcessState.h"
#include "presentation/TextSlots.h"

namespace engine {
class Text;
}

namespace kavo {

// The text slots (level, move, stageName[28], ...) are the members of TextSlots, generated
// from assets/texts/slots.txt, and read here as StaticLanguage::level and so on.
struct StaticLanguage : TextSlots {
  // The names of the languages of a font group (-1: all), in the table's order.
  static std::vector<std::string> NamesOf(int group) {
    std::vector<std::string> out;
    for (const Language& l : languages) {
      if (group < 0 || l.group == group) out.push_back(l.name);
    }
    return out;
  }

  // The font groups, as styleLanguage holds them.
  static constexpr int kTitanStyle = 0;
  static constexpr int kNotoStyle = 1;
  static constexpr int kMoltoStyle = 2;

  // Every language the game offers, written once: in the order of the next-language step, with
  // its own name as the language button shows it and its font group. The lists below are made
  // from it. (The text sets it reads are assets/texts/languages.txt; "Chinese" reads the
  // simplified set.)
  struct Language {
    const char* name;
    const char* ownName;
    int group;
  };
  static inline const std::vector<Language> languages = {
      {"English", "English", kTitanStyle},           {"French", "Français", kTitanStyle},
      {"Spanish", "Español", kTitanStyle},           {"Portuguese", "Português", kTitanStyle},
      {"German", "Deutsch", kTitanStyle},            {"Russian", "Русский", kMoltoStyle},
      {"Korean", "한국어", kNotoStyle},              {"Japanese", "日本語", kNotoStyle},
      {"Italian", "Italiano", kTitanStyle},          {"Chinese", "中文", kNotoStyle},
      {"ChineseSimplified", "简体中文", kNotoStyle}, {"ChineseTraditional", "繁體中文", kNotoStyle},
      {"Turkish", "Türkçe", kNotoStyle},             {"Polish", "Polski", kTitanStyle},
      {"Thai", "ไทย", kNotoStyle},                   {"Indonesian", "Indonesia", kTitanStyle},
      {"Hungarian", "Magyar", kTitanStyle},          {"Bulgarian", "Български", kMoltoStyle},
      {"Romanian", "Română", kNotoStyle},            {"Czech", "Čeština", kTitanStyle},
      {"Greek", "Ελληνικά", kNotoStyle},             {"Vietnamese", "Tiếng Việt", kNotoStyle},
      {"SerboCroatian", "Srpskohrvatski", kTitanStyle}, {"Arabic", "العربية", kNotoStyle},
      {"Malay", "Melayu", kTitanStyle}};

  // All selectable languages, in the order of the next-language step.
  static inline const std::vector<std::string> languageList = NamesOf(-1);
  // Font group 0 (titanFont), 1 (notoFont) and 2 (moltoFont).
  static inline const std::vector<std::string> languageDefaultList = NamesOf(kTitanStyle);
  static inline const std::vector<std::string> languageNotoList = NamesOf(kNotoStyle);
  static inline const std::vector<std::string> languageMoltoList = NamesOf(kMoltoStyle);
  // A language's own name; the name itself for one the game does not offer.
  static std::string OwnName(const std::string& language);

  // The engine font chains of the three groups, as the screens that choose a language hold them.
  static inline const std::string titanFont = "titan";
  static inline const std::string notoFont = "noto";
  static inline const std::string moltoFont = "molto";

  static inline std::string language;
  static inline int styleLanguage = 0;
  static inline std::string font;      // the engine font chain of the current group
  static inline int titleFontSize = 0;  // fitted pack-menu title size; 0 until the pack menu knows it

  // Fills every text slot from the set of `language` ("Chinese" reads the simplified set).
  // Arabic texts are shaped for display as they are stored. While the preferences lack "new"
  // (the older pack order), English names packs 3 to 8 from its older-order table and every
  // other set gives each pack the name and subtitle of the level set it plays. An unknown
  // name changes nothing.
  static void SetTexts(const std::string& language);

  // The display-language choice the main menu runs each time it opens: the stored
  // "language", else the device language (stored at once); its font group and font from the
  // three lists, "English" when it is in none. Arabic is taken on every visit, the first of a
  // process too, so a stored choice survives restarts. Sets styleLanguage, font and language,
  // fills the texts and stores the name under "language".
  static void ChooseLanguage(const std::string& titan = titanFont,
                             const std::string& noto = notoFont, const std::string& molto = moltoFont);

  // Steps to the language after the current one in languageList (the first after the last,
  // "French" when the current one is not listed), fills its texts, stores it under
  // "language" and makes it current. Fonts are the caller's business. Returns the new name.
  static std::string NextLanguage();

  // Font group of a language name: 0, 1 or 2, or -1 when it is in none of the three lists.
  static int GroupOf(const std::string& name);
  // Sets styleLanguage and font for a group (0, 1 or 2) from the given font chains.
  static void SetGroup(int group, const std::string& titan = titanFont, const std::string& noto = notoFont,
                       const std::string& molto = moltoFont);

  // The largest size, not above the label's current size, at which `message` fits the
  // label's width over `lines` lines (a second and later line count 0.7 of a width, as
  // wrapped text rarely fills them). "Fits" is strictly narrower than the room. Never goes
  // below 1. A null label, or one without a font or a rectangle, logs an error and returns
  // the label's size (0 for a null label).
  static int SetFontSize(const std::string& message, engine::Text* text, int lines);

  // Width of `message` drawn in the label's font at `size`: the sum of each character's
  // advance in whole units, without kerning or line breaks.
  static int CalculateLengthOfMessage(const std::string& message, engine::Text* text, int size);

  // The text shaped for a left-to-right label: joined Arabic forms in display order, marks
  // kept, Western digits.
  static std::string ReturnRTLString(const std::string& text);

  // Every slot's text with its name ("level", "stageName[8]", ...), in table order.
  static std::vector<std::pair<std::string, std::string>> AllTexts();

  // Back to the state of a fresh process.
  static void ResetToInitial();
  // The language state as the automation driver shows it.
  static void Show(nlohmann::json& out);
  static inline const bool registered_ = engine::ProcessState::Register("StaticLanguage", &ResetToInitial, &Show);
};

}  // namespace kavo
