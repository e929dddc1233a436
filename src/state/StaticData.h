#pragma once
// The process-wide game state every screen shares. Plain static values with their initial
// values; nothing resets them on a scene change.
#include <array>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "level/LevelNumbering.h"
#include "state/LevelCatalogue.h"

namespace kavo {

struct StaticData {
  static inline bool gameHasStared = false;
  static inline std::string GameJSON = "{}";
  static inline LevelCatalogue GameJSON_levels;  // level-set index -> its parsed level set
  static inline int _chosen_level = 0;
  static inline std::array<int, 28> chartProgress{};
  static inline bool hasSound = true;
  static inline bool hasMusic = true;
  static inline int _stars_total = 0;
  static inline std::map<int, std::string> stageUnlock;  // star threshold -> pack name
  static inline int chartNumber = 0;
  static inline bool isMenuScene = false;
  static inline std::string previousScene;
  static inline std::string panelName;
  static inline int panelMenu = 0;
  static inline bool newLevel = true;
  static inline bool showCrownReward = false;
  static inline bool comingSoon = false;
  static inline bool bannerloaded = true;
  static inline int _levels_total = 0;
  static inline const std::array<int, 14> old_order = level::old_order;
  static inline float _height_mask = 0;
  static inline bool hintUnlocked = false;
  static inline float hintTimeLimit = 180;
  static inline bool showFirstTuto = false;
  static inline bool showRateUs = false;
  static inline int _session = 0;

  // Kept for the screens that set them; nothing decides by these.
  static inline bool hasNotif = true;
  static inline bool onTheRoadAgain = false;
  static inline bool watchingVideo = false;

  // Which level set holds the levels of a pack position: its own while the preferences hold
  // "new", the older order otherwise.
  static level::LevelSetIndex LevelSetOf(level::PackPosition pack) {
    return level::LevelSetOf(pack, engine::PlayerPrefs::HasKey("new"));
  }
  // The global level of level index `levelIndex` (0 to 79) of a pack position.
  static level::GlobalLevel LevelOf(level::PackPosition pack, int levelIndex) {
    return level::GlobalLevel::Of(LevelSetOf(pack), levelIndex);
  }
  // The level index within the current pack of the chosen level, as the board recovers it:
  // the chosen global level less the first of the current pack's level set.
  static int ChosenLevelIndex() { return _chosen_level - LevelOf({chartNumber}, 0).value; }
  // Whether a pack's levels can be played: false when level content is installed (GameJSON is
  // set) but the pack's level set could not be read. Such a pack is shown as unavailable and
  // nothing in it is ever credited.
  static bool PackPlayable(level::PackPosition pack) {
    return GameJSON == "{}" || GameJSON_levels.HasSet(LevelSetOf(pack));
  }
  // The record of the chosen level in the current pack's level set; null when it is missing.
  static const level::LevelRecord* ChosenRecord() {
    return GameJSON_levels.Find(LevelSetOf({chartNumber}), {_chosen_level});
  }

  // Back to the values of a fresh process.
  static void ResetToInitial();
  // Every field as the automation driver shows it.
  static void Show(nlohmann::json& out);
  static inline const bool registered_ = engine::ProcessState::Register("StaticData", &ResetToInitial, &Show);
};

}  // namespace kavo
