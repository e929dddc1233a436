/*
 * Reads level-set texts from the assets, parses them into records by set index and looks levels up
 * in them. LoadProgressAndBuild runs the whole chain: saved progress, then ReadAssets, then Build,
 * which passes each text to AddSet.
 */
#include "state/LevelCatalogue.h"

#include <cstdio>

#include "engine/Assets.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "state/SaveManager.h"
#include "state/StaticData.h"

namespace kavo {

// Both loops share k: with 14 newer sets needed, 10 present and 20 first versions, 0 to 9 come
// from the newer and 10 to 19 from the first. A newer set that fails to parse leaves its index
// empty. Clearing invalidates pointers Find gave out.
void LevelCatalogue::Build(const Sources& sources, bool firstVersion) {
  sets_.clear();
  const int n = static_cast<int>(sources.levels.size());
  int k = 0;
  if (firstVersion) {
    for (; k < level::kNewerSetCount && k < static_cast<int>(sources.levelsV2.size()); ++k) {
      AddSet({k}, sources.levelsV2[static_cast<std::size_t>(k)], "newer level set " + std::to_string(k));
    }
    if (k < level::kNewerSetCount) {
      engine::Debug::LogError("LevelCatalogue: only " + std::to_string(k) + " newer level sets; " +
                              std::to_string(level::kNewerSetCount) + " are needed, the first versions stand in");
    }
  }
  for (; k < n; ++k) AddSet({k}, sources.levels[static_cast<std::size_t>(k)], "level set " + std::to_string(k));
  StaticData::GameJSON = sources.base;
}

LevelCatalogue::Sources LevelCatalogue::ReadAssets() {
  Sources s;
  s.base = engine::Assets::ReadText("levels/base.json").value_or("{}");
  auto readAll = [](const char* pattern, std::vector<std::string>& out) {
    // A text's position is its set index, so reading stops at the first gap: with 00, 01 and 03
    // present, two are read.
    for (int k = 0;; ++k) {
      char name[64];
      std::snprintf(name, sizeof name, pattern, k);
      if (!engine::Assets::Exists(name)) break;
      out.push_back(engine::Assets::ReadText(name).value_or(""));
    }
  };
  readAll("levels/levels_%02d.json", s.levels);
  readAll("levels/levels_v2_%02d.json", s.levelsV2);
  return s;
}

void LevelCatalogue::LoadProgressAndBuild() {
  // Load must come first: it writes "first_version" on an install without a save, and the next
  // line tests that key.
  if (!SaveManager::progress_loaded) SaveManager::Load();
  StaticData::GameJSON_levels.Build(ReadAssets(), engine::PlayerPrefs::HasKey("first_version"));
}

bool LevelCatalogue::AddSet(level::LevelSetIndex index, std::string_view text, const std::string& source) {
  std::string why;
  const auto doc = engine::ParseJson(text, &why);
  if (!doc) {
    engine::Debug::LogError("LevelCatalogue: " + source + ": level set cannot be read (" + why + ")");
    return false;
  }
  std::vector<std::string> errors;
  auto set = level::ReadLevelSet(*doc, &errors);
  // Errors are logged even when the set is accepted; a rejected text leaves any earlier set in
  // place.
  for (const std::string& e : errors) engine::Debug::LogError("LevelCatalogue: " + source + ": " + e);
  if (!set) return false;
  sets_[index.value] = std::move(*set);
  return true;
}

std::vector<int> LevelCatalogue::SetIndexes() const {
  std::vector<int> out;
  for (const auto& [index, set] : sets_) out.push_back(index);
  return out;
}

const level::LevelRecord* LevelCatalogue::Find(level::LevelSetIndex set, level::GlobalLevel levelNumber) const {
  const auto s = sets_.find(set.value);
  if (s == sets_.end()) return nullptr;
  // Records are keyed from 1, so global level 0 is under key 1.
  const auto r = s->second.find(levelNumber.value + 1);
  return r == s->second.end() ? nullptr : &r->second;
}

}  // namespace kavo
