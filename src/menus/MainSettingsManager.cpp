#include "menus/MainSettingsManager.h"

#include <cstdio>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "state/SaveManager.h"
#include "state/StaticData.h"

namespace kavo {
using namespace engine;

namespace {

std::string Read(const std::string& path) {
  if (auto text = Assets::ReadText(path)) return *text;
  Debug::LogError("MainSettingsManager: the level asset " + path + " cannot be read");
  return {};
}

// The pattern must hold exactly one integer conversion: "levels/levels_%02d.json" with 7 gives
// "levels/levels_07.json". A name over 63 characters would be cut short.
std::string NumberedPath(const char* pattern, int k) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, k);
  return name;
}

}  // namespace

LevelCatalogue::Sources MainSettingsManager::ReadSources() const {
  LevelCatalogue::Sources s;
  s.base = Read(json_block_base);
  const bool firstVersion = PlayerPrefs::HasKey("first_version");
  // Only the sets the catalogue rule takes are read.
  for (std::size_t k = 0; k < json_block_levels.size(); ++k) {
    // A replaced set still gets an empty entry, so that position k in the list remains set k. With
    // "first_version" stored, set 3 is empty here and its text comes from levelsV2[3].
    const bool replaced = firstVersion && k < json_block_levels_v2.size() && static_cast<int>(k) < level::kNewerSetCount;
    s.levels.push_back(replaced ? std::string() : Read(json_block_levels[k]));
  }
  if (firstVersion) {
    for (std::size_t k = 0; k < json_block_levels_v2.size(); ++k) s.levelsV2.push_back(Read(json_block_levels_v2[k]));
  }
  return s;
}

void MainSettingsManager::BuildCatalogue() {
  // Once per process: a later visit to the main menu, or a screen that was opened straight
  // away and built it already, leaves the catalogue as it is.
  if (StaticData::gameHasStared || !StaticData::GameJSON_levels.empty()) return;
  // The rule reads what the progress load decides ("first_version"): whoever builds first
  // loads it first, whatever was created before.
  if (!SaveManager::progress_loaded) SaveManager::Load();
  StaticData::GameJSON_levels.Build(ReadSources(), PlayerPrefs::HasKey("first_version"));
  ++builds;
}

MainSettingsManager* MainSettingsManager::CreateWithShippedSets(GameObject* owner) {
  auto* m = owner->AddComponent<MainSettingsManager>();
  for (int k = 0; k < level::kPackCount; ++k) m->json_block_levels.push_back(NumberedPath("levels/levels_%02d.json", k));
  for (int k = 0; k < level::kNewerSetCount; ++k)
    m->json_block_levels_v2.push_back(NumberedPath("levels/levels_v2_%02d.json", k));
  return m;
}

void MainSettingsManager::Inspect(Fields& f) const {
  f.Add("builds", builds);
  f.Add("levelSets", static_cast<int>(json_block_levels.size()));
  f.Add("newerSets", static_cast<int>(json_block_levels_v2.size()));
}

}  // namespace kavo
