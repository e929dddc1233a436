#pragma once
// The player's progress in the preferences store: "json_save" (totals and progress per pack),
// "json_history" (best stars per level) and a few plain keys. Nothing is cached between calls;
// the store is the truth and StaticData mirrors it.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/ProcessState.h"

namespace kavo {

struct SaveManager {
  // The record used while none is stored.
  static constexpr const char* kInitialRecord = R"({"c":0,"l":{},"s":0,"se":0,"dse":0})";
  static inline std::string init_json_save = kInitialRecord;
  // Set once Load has run, so the board can load progress itself when the game was opened
  // straight onto it.
  static inline bool progress_loaded = false;

  // Fills the progress fields of StaticData from the store. True when no "json_save" is
  // stored (fresh install, or no level won yet); then "first_version" is written.
  static bool Load();

  // Records a win of level index `level` (0 to 79) of pack StaticData::chartNumber with
  // `stars` stars, updates the totals and moves the chosen level on.
  static void SaveLevel(int level, int stars);

  // The pack menu's debug console: writes `starsTotal` into "json_save" and, when given, the
  // progress of pack position 0, over the stored record or the initial one when none is
  // stored. Whatever of the stored text cannot be kept is kept aside first, as Load does.
  static void SaveDebugTotals(int starsTotal, std::optional<int> firstPackProgress);

  // Back to the values of a fresh process.
  static void ResetToInitial();
  // The statics as the automation driver shows them.
  static void Show(nlohmann::json& out);
  static inline const bool registered_ = engine::ProcessState::Register("SaveManager", &ResetToInitial, &Show);
};

}  // namespace kavo
