#pragma once
// The process-wide game state every screen shares. Plain static values with their initial
// values; nothing resets them on a scene change. Header-only so that any floor of the game can
// read it without a link dependency.
#include <array>
#include <map>
#include <string>

#include "engine/PlayerPrefs.h"
#include "level/LevelNumbering.h"

namespace kavo {

struct StaticData {
  static inline bool gameHasStared = false;
  static inline std::string GameJSON = "{}";
  static inline std::map<int, std::string> GameJSON_levels;  // level-set index -> level-set text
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
  static inline bool hasSetNotification = false;
  static inline int _xp = 0;
  static inline int _coins = 0;

  // Which level set holds the levels of pack position p: its own while the preferences hold
  // "new", the older order otherwise.
  static int LevelSetIndex(int packPosition) {
    return level::LevelSetIndex(packPosition, engine::PlayerPrefs::HasKey("new"));
  }

  // Back to the values of a fresh process (tests, and the driver's fresh start).
  static void ResetToInitial();

  // Makes every field readable through the automation driver's "state" command.
  static void RegisterWithAutomation();
};

}  // namespace kavo
