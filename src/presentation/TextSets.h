#pragma once
// The text sets built into the program, one per language set, generated at build time from
// assets/texts/<Name>.json. Texts are stored as written (Arabic unshaped).
#include <array>
#include <span>
#include <string_view>

namespace kavo {

struct TextSet {
  std::string_view name;
  std::string_view tutorialTitle, tutorial, level, options, sound, music, privacy, move, hint, winTitle,
      winSentence1, winSentence2, continueTitle, crownSentence, rewardSentence, skip, watch, newStage,
      rateTitle, rateSentence, rateButton, rateThanks;
  std::array<std::string_view, 3> tutorialSentence;
  std::array<std::string_view, 2> stageTitle;
  std::array<std::string_view, 28> stageName;
  std::array<std::string_view, 28> stageDifficulty;
  // Pack names and subtitles from position stageOldFirst on, used instead of the main ones
  // while the older pack order is in force; empty for sets without that variant.
  int stageOldFirst = 0;
  std::span<const std::string_view> stageNameOld{};
  std::span<const std::string_view> stageDifficultyOld{};
};

// Every set, in the order the language names are matched.
std::span<const TextSet> TextSets();

}  // namespace kavo
