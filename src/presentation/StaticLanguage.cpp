/*
 * Chooses the language, copies its texts into the shared static slots and fits labels to them.
 * ChooseLanguage and NextLanguage both fill the slots through SetTexts and store the name in the
 * preferences, so the choice outlives the process. Everything here is static state: a screen that
 * has already copied a slot must copy it again after a change. SetFontSize measures through
 * CalculateLengthOfMessage and uses the font held by the label, so that font must be assigned
 * first.
 */
#include "presentation/StaticLanguage.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>
#include <variant>

#include "engine/Application.h"
#include "engine/Automation.h"
#include "engine/Fonts.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Utf8.h"
#include "engine/ui/Text.h"
#include "level/LevelNumbering.h"
#include "presentation/ArabicShaper.h"
#include "presentation/TextSets.h"

namespace kavo {

std::string StaticLanguage::OwnName(const std::string& language) {
  for (const Language& l : languages) {
    if (language == l.name) return l.ownName;
  }
  return language;
}
namespace {

// ChooseLanguage and NextLanguage write under this key and StoredLanguage reads it; with another
// key, existing installations would lose their choice.
const char* const kLanguageKey = "language";

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// The match is exact and case-sensitive. Null means no set has the name, which SetTexts turns into
// a warning.
const TextSet* FindSet(std::string_view name) {
  for (const TextSet& set : TextSets())
    if (set.name == name) return &set;
  return nullptr;
}

// Only a stored text counts as a choice; a value of another type is treated as no choice.
bool StoredLanguage(std::string* name) {
  const auto& all = engine::PlayerPrefs::All();
  const auto it = all.find(kLanguageKey);
  if (it == all.end() || !std::holds_alternative<std::string>(it->second)) return false;
  *name = std::get<std::string>(it->second);
  return true;
}

}  // namespace

void StaticLanguage::SetTexts(const std::string& language) {
  // The conditional yields a temporary copy in both cases; binding it to a reference keeps it
  // alive to the end of the function.
  const std::string& name = language == "Chinese" ? std::string("ChineseSimplified") : language;
  const TextSet* set = FindSet(name);
  if (!set) {
    engine::Debug::LogWarning("StaticLanguage: no texts for the language \"" + language + "\"; texts unchanged");
    return;
  }
  // The sets hold Arabic unshaped. Shaping it once here lets labels take the slots as they are;
  // passing a slot through ReturnRTLString would shape it a second time.
  const bool shape = set->name == "Arabic";
  auto put = [shape](std::string& slot, std::string_view text) {
    slot = shape ? ArabicShaper::Shape(text) : std::string(text);
  };
  // Slots and texts are paired by index alone, so both must keep the order of kTextSlotNames.
  const auto slots = TextSlotFields();
  for (std::size_t i = 0; i < kTextSlotCount; ++i) put(*slots[i], set->texts[i]);

  // Installations from before the pack reordering keep the older level sets in packs 4 to 8
  // until "new" is written; their names must follow the levels they play. English has its own
  // names for that order; every other set names each pack after the level set it plays.
  if (engine::PlayerPrefs::HasKey("new")) return;
  if (!set->stageNameOld.empty()) {
    for (std::size_t i = 0; i < set->stageNameOld.size(); ++i) {
      // With stageOldFirst 3, entry 0 goes to pack 3 and entry 5 to pack 8. The loop runs over the
      // names, so the subtitle table must be at least as long.
      const std::size_t pack = static_cast<std::size_t>(set->stageOldFirst) + i;
      put(stageName[pack], set->stageNameOld[i]);
      put(stageDifficulty[pack], set->stageDifficultyOld[i]);
    }
    return;
  }
  for (int pack = 0; pack < level::kPackCount; ++pack) {
    const int played = level::LevelSetOf({pack}, false).value;
    // The main copy above has already given this pack the right name.
    if (played == pack) continue;
    // If pack 4 plays set 5, its slot takes the text "stageName[5]". That is read from the set,
    // not from the slot, because an earlier pass may have overwritten the slot and its text may
    // already be shaped.
    const std::string index = "[" + std::to_string(played) + "]";
    put(stageName[static_cast<std::size_t>(pack)], set->Text("stageName" + index));
    put(stageDifficulty[static_cast<std::size_t>(pack)], set->Text("stageDifficulty" + index));
  }
}

// Each entry of the languages table has one of these three groups, so -1 means the game does not
// offer the name. A language given a new group number needs a test here, or ChooseLanguage
// replaces it with English.
int StaticLanguage::GroupOf(const std::string& name) {
  if (Contains(languageDefaultList, name)) return kTitanStyle;
  if (Contains(languageNotoList, name)) return kNotoStyle;
  if (Contains(languageMoltoList, name)) return kMoltoStyle;
  return -1;
}

void StaticLanguage::SetGroup(int group, const std::string& titan, const std::string& noto,
                              const std::string& molto) {
  styleLanguage = group;
  // Any group other than 1 or 2 gets the titan chain, while styleLanguage keeps the number as
  // passed.
  font = group == 1 ? noto : group == 2 ? molto : titan;
}

void StaticLanguage::ChooseLanguage(const std::string& titan, const std::string& noto,
                                    const std::string& molto) {
  std::string name;
  if (!StoredLanguage(&name)) {
    name = engine::Application::SystemLanguage();
    engine::PlayerPrefs::SetString(kLanguageKey, name);
  }
  int group = GroupOf(name);
  // A device language such as "Dutch" is in no list, so English replaces it here and also in the
  // preferences below. Later runs then find a stored choice and no longer ask the device.
  if (group < 0) {
    name = "English";
    group = 0;
  }
  SetGroup(group, titan, noto, molto);
  language = name;
  SetTexts(name);
  engine::PlayerPrefs::SetString(kLanguageKey, name);
}

// On return styleLanguage and font still belong to the previous language; the caller passes
// GroupOf of the returned name to SetGroup to bring them in line.
std::string StaticLanguage::NextLanguage() {
  const auto it = std::find(languageList.begin(), languageList.end(), language);
  std::string next;
  // An unlisted language, such as the empty one after ResetToInitial, is treated like the first
  // entry, so the step leads to the second.
  if (it == languageList.end()) next = languageList[1];
  else if (it + 1 == languageList.end()) next = languageList.front();
  else next = *(it + 1);
  SetTexts(next);
  engine::PlayerPrefs::SetString(kLanguageKey, next);
  language = next;
  return next;
}

int StaticLanguage::CalculateLengthOfMessage(const std::string& message, engine::Text* text, int size) {
  if (!text) {
    engine::Debug::LogError("StaticLanguage.CalculateLengthOfMessage: no label");
    return 0;
  }
  engine::IFontMetrics& metrics = engine::FontMetrics();
  int length = 0;
  for (const char32_t c : engine::utf8::Decode(message)) {
    const std::string one = engine::utf8::Encode(std::u32string_view(&c, 1));
    // Each character is rounded by itself: three of width 7.4 count 7 + 7 + 7 = 21, not 22.
    length += static_cast<int>(std::lround(metrics.MeasureWidth(text->font, static_cast<float>(size), one)));
  }
  return length;
}

int StaticLanguage::SetFontSize(const std::string& message, engine::Text* text, int lines) {
  if (!text) {
    engine::Debug::LogError("StaticLanguage.SetFontSize: no label");
    return 0;
  }
  engine::RectTransform* rect = text->gameObject() ? text->gameObject()->rectTransform() : nullptr;
  if (text->font.empty() || !rect) {
    engine::Debug::LogError(std::string("StaticLanguage.SetFontSize: the label ") +
                            (text->gameObject() ? "\"" + text->gameObject()->name + "\" " : std::string()) +
                            (rect ? "has no font" : "has no rectangle"));
    // Callers assign the result to the label, so returning its present size leaves it as it was.
    return text->fontSize;
  }
  // Only the last of several lines counts as 0.7: two lines give 1.7 widths, three give 2.7. A
  // label 200 wide with two lines has room for 200 * 1.7 - 2 = 338.
  const float widths = lines < 2 ? 1.f : static_cast<float>(lines - 1) + 0.7f;
  const float room = rect->rect().width * widths - 2;
  // The search starts at the label's present size and only goes down, so a label shrunk for a long
  // text needs its larger size restored before a shorter one can grow.
  int size = text->fontSize;
  int length = CalculateLengthOfMessage(message, text, size);
  // A label too narrow for any size would otherwise shrink for ever.
  while (!(room > static_cast<float>(length)) && size > 1) {
    --size;
    length = CalculateLengthOfMessage(message, text, size);
  }
  return size;
}

std::string StaticLanguage::ReturnRTLString(const std::string& text) { return ArabicShaper::Shape(text); }

std::vector<std::pair<std::string, std::string>> StaticLanguage::AllTexts() {
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(kTextSlotCount);
  const auto slots = TextSlotFields();
  for (std::size_t i = 0; i < kTextSlotCount; ++i) out.emplace_back(kTextSlotNames[i], *slots[i]);
  return out;
}

// The preferences are left alone, so the next ChooseLanguage brings a stored language back.
void StaticLanguage::ResetToInitial() {
  language.clear();
  styleLanguage = 0;
  font.clear();
  titleFontSize = 0;
  for (std::string* slot : TextSlotFields()) slot->clear();
}

// Texts appear as the slots hold them, Arabic in its shaped form.
void StaticLanguage::Show(nlohmann::json& out) {
  nlohmann::json texts = nlohmann::json::object();
  for (const auto& [name, text] : AllTexts()) texts[name] = text;
  out = nlohmann::json{{"language", language},
                        {"styleLanguage", styleLanguage},
                        {"font", font},
                        {"titleFontSize", titleFontSize},
                        {"texts", texts}};
}

}  // namespace kavo
