/*
 * Puts the shared game state back to its starting values and writes it out as one JSON object. The
 * header registers both functions with engine::ProcessState, which is how a reset or a dump
 * reaches this state. They work on the same static fields, so a new field has to be added to each
 * by hand.
 */
#include "state/StaticData.h"

#include <nlohmann/json.hpp>


namespace kavo {

// These values repeat the header's initialisers and must change with them; old_order is const and
// needs no restoring.
void StaticData::ResetToInitial() {
  gameHasStared = false;
  // PackPlayable compares with exactly "{}": an empty string here would count as installed content
  // and make packs without a level set unplayable.
  GameJSON = "{}";
  GameJSON_levels.Clear();
  _chosen_level = 0;
  chartProgress.fill(0);
  hasSound = true;
  hasMusic = true;
  _stars_total = 0;
  stageUnlock.clear();
  chartNumber = 0;
  isMenuScene = false;
  previousScene.clear();
  panelName.clear();
  panelMenu = 0;
  newLevel = true;
  showCrownReward = false;
  comingSoon = false;
  bannerloaded = true;
  _levels_total = 0;
  _height_mask = 0;
  hintUnlocked = false;
  hintTimeLimit = 180;
  showFirstTuto = false;
  showRateUs = false;
  _session = 0;
  hasNotif = true;
  onTheRoadAgain = false;
  watchingVideo = false;
}

void StaticData::Show(nlohmann::json& out) {
  nlohmann::json stageUnlockJson = nlohmann::json::object();
  // JSON keys are text, so thresholds 9 and 10 become "9" and "10", and the library's sorted
  // objects put "10" first.
  for (const auto& [stars, name] : stageUnlock) stageUnlockJson[std::to_string(stars)] = name;
  nlohmann::json levelSets = nlohmann::json::array();
  for (const int index : GameJSON_levels.SetIndexes()) levelSets.push_back(index);
  // Assigning replaces whatever out held. A GameJSON of 100 characters appears as its first 64
  // plus three dots.
  out = nlohmann::json{
      {"gameHasStared", gameHasStared},
      {"GameJSON", GameJSON.size() > 64 ? GameJSON.substr(0, 64) + "..." : GameJSON},
      {"GameJSON_levels", levelSets},  // the level-set indexes held; the records are many
      {"_chosen_level", _chosen_level},
      {"chartProgress", chartProgress},
      {"hasSound", hasSound},
      {"hasMusic", hasMusic},
      {"_stars_total", _stars_total},
      {"stageUnlock", stageUnlockJson},
      {"chartNumber", chartNumber},
      {"isMenuScene", isMenuScene},
      {"previousScene", previousScene},
      {"panelName", panelName},
      {"panelMenu", panelMenu},
      {"newLevel", newLevel},
      {"showCrownReward", showCrownReward},
      {"comingSoon", comingSoon},
      {"bannerloaded", bannerloaded},
      {"_levels_total", _levels_total},
      {"old_order", old_order},
      {"_height_mask", _height_mask},
      {"hintUnlocked", hintUnlocked},
      {"hintTimeLimit", hintTimeLimit},
      {"showFirstTuto", showFirstTuto},
      {"showRateUs", showRateUs},
      {"_session", _session},
      {"hasNotif", hasNotif},
      {"onTheRoadAgain", onTheRoadAgain},
      {"watchingVideo", watchingVideo},
      // Keys the driver always showed, of values no screen keeps any more (nothing set or read them).
      {"hasSetNotification", false},
      {"_xp", 0},
      {"_coins", 0},
  };
}

}  // namespace kavo
