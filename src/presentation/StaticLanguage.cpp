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
#include "presentation/ArabicShaper.h"
#include "presentation/TextSets.h"

namespace kavo {
namespace {

const char* const kLanguageKey = "language";

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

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

// The (name, slot) pairs of the 83 slots, in table order, pack names beside their subtitles.
template <class F>
void ForEachSlot(F&& f) {
  using L = StaticLanguage;
  f("tutorialTitle", L::tutorialTitle);
  f("tutorial", L::tutorial);
  f("level", L::level);
  f("options", L::options);
  f("sound", L::sound);
  f("music", L::music);
  f("privacy", L::privacy);
  f("move", L::move);
  f("hint", L::hint);
  f("winTitle", L::winTitle);
  f("winSentence1", L::winSentence1);
  f("winSentence2", L::winSentence2);
  f("continueTitle", L::continueTitle);
  f("crownSentence", L::crownSentence);
  f("rewardSentence", L::rewardSentence);
  f("skip", L::skip);
  f("watch", L::watch);
  f("newStage", L::newStage);
  f("rateTitle", L::rateTitle);
  f("rateSentence", L::rateSentence);
  f("rateButton", L::rateButton);
  f("rateThanks", L::rateThanks);
  auto list = [&f](const char* name, std::vector<std::string>& slots, std::size_t i) {
    f(std::string(name) + "[" + std::to_string(i) + "]", slots[i]);
  };
  for (std::size_t i = 0; i < L::tutorialSentence.size(); ++i) list("tutorialSentence", L::tutorialSentence, i);
  for (std::size_t i = 0; i < L::stageTitle.size(); ++i) list("stageTitle", L::stageTitle, i);
  for (std::size_t i = 0; i < L::stageName.size(); ++i) {
    list("stageName", L::stageName, i);
    list("stageDifficulty", L::stageDifficulty, i);
  }
}

}  // namespace

void StaticLanguage::SetTexts(const std::string& language) {
  const std::string& name = language == "Chinese" ? std::string("ChineseSimplified") : language;
  const TextSet* set = FindSet(name);
  if (!set) {
    engine::Debug::LogWarning("StaticLanguage: no texts for the language \"" + language + "\"; texts unchanged");
    return;
  }
  const bool shape = set->name == "Arabic";
  auto put = [shape](std::string& slot, std::string_view text) {
    slot = shape ? ArabicShaper::Shape(text) : std::string(text);
  };
  auto putList = [&put](std::vector<std::string>& slots, const auto& texts) {
    slots.resize(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) put(slots[i], texts[i]);
  };
  put(tutorialTitle, set->tutorialTitle);
  put(tutorial, set->tutorial);
  put(level, set->level);
  put(options, set->options);
  put(sound, set->sound);
  put(music, set->music);
  put(privacy, set->privacy);
  put(move, set->move);
  put(hint, set->hint);
  put(winTitle, set->winTitle);
  put(winSentence1, set->winSentence1);
  put(winSentence2, set->winSentence2);
  put(continueTitle, set->continueTitle);
  put(crownSentence, set->crownSentence);
  put(rewardSentence, set->rewardSentence);
  put(skip, set->skip);
  put(watch, set->watch);
  put(newStage, set->newStage);
  put(rateTitle, set->rateTitle);
  put(rateSentence, set->rateSentence);
  put(rateButton, set->rateButton);
  put(rateThanks, set->rateThanks);
  putList(tutorialSentence, set->tutorialSentence);
  putList(stageTitle, set->stageTitle);
  putList(stageName, set->stageName);
  putList(stageDifficulty, set->stageDifficulty);

  // Installations from before the pack reordering keep the older level sets in packs 4 to 8
  // until "new" is written; their names must follow the levels they play.
  if (!set->stageNameOld.empty() && !engine::PlayerPrefs::HasKey("new")) {
    for (std::size_t i = 0; i < set->stageNameOld.size(); ++i) {
      const std::size_t pack = static_cast<std::size_t>(set->stageOldFirst) + i;
      put(stageName[pack], set->stageNameOld[i]);
      put(stageDifficulty[pack], set->stageDifficultyOld[i]);
    }
  }
}

int StaticLanguage::GroupOf(const std::string& name, bool skipArabic) {
  if (Contains(languageDefaultList, name)) return 0;
  if (Contains(languageNotoList, name) && !(skipArabic && name == "Arabic")) return 1;
  if (Contains(languageMoltoList, name)) return 2;
  return -1;
}

void StaticLanguage::SetGroup(int group, const std::string& titan, const std::string& noto,
                              const std::string& molto) {
  styleLanguage = group;
  font = group == 1 ? noto : group == 2 ? molto : titan;
}

void StaticLanguage::ChooseLanguage(bool firstVisit, const std::string& titan, const std::string& noto,
                                    const std::string& molto) {
  std::string name;
  if (!StoredLanguage(&name)) {
    name = engine::Application::SystemLanguage();
    engine::PlayerPrefs::SetString(kLanguageKey, name);
  }
  int group = GroupOf(name, firstVisit);
  if (group < 0) {
    name = "English";
    group = 0;
  }
  SetGroup(group, titan, noto, molto);
  language = name;
  SetTexts(name);
  engine::PlayerPrefs::SetString(kLanguageKey, name);
}

std::string StaticLanguage::NextLanguage() {
  const auto it = std::find(languageList.begin(), languageList.end(), language);
  std::string next;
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
    return text->fontSize;
  }
  const float widths = lines < 2 ? 1.f : static_cast<float>(lines - 1) + 0.7f;
  const float room = rect->rect().width * widths - 2;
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
  ForEachSlot([&out](const std::string& name, const std::string& slot) { out.emplace_back(name, slot); });
  return out;
}

void StaticLanguage::ResetToInitial() {
  language.clear();
  styleLanguage = 0;
  font.clear();
  titleFontSize = 0;
  ForEachSlot([](const std::string&, std::string& slot) { slot.clear(); });
}

void StaticLanguage::RegisterWithAutomation() {
  engine::Automation::RegisterState("StaticLanguage", [] {
    nlohmann::json texts = nlohmann::json::object();
    for (const auto& [name, text] : AllTexts()) texts[name] = text;
    return nlohmann::json{{"language", language},
                          {"styleLanguage", styleLanguage},
                          {"font", font},
                          {"titleFontSize", titleFontSize},
                          {"texts", texts}};
  });
}

}  // namespace kavo
