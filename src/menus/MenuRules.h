#pragma once
// What the pack menu and the level chart show, as plain rules beside the swipe rules: how a
// pack's panel looks for its progress and the stars, the star totals that open the second
// page's packs, which page of the chart opens and how each of its levels looks. The screens
// build and animate; these decide, and the tests ask them directly.
#include <algorithm>

#include "level/LevelNumbering.h"

namespace kavo::MenuRules {

// ---- Pack menu ----

// Packs on each of the pack menu's two pages.
inline constexpr int kPacksPerPage = 14;

// The star total that opens pack position i of the second page: 1,200 for 14 up to 2,760 for
// 27. The first page's packs are always open.
constexpr int StarThreshold(int packPosition) { return 120 * packPosition - 480; }

enum class PanelLook { Open, InProgress, Complete, Locked, Unavailable };
// A complete pack shows its crown; a second-page pack that no level was won of stays locked
// until the total reaches its threshold (progress keeps a pack open whatever the total). A pack
// whose level set could not be read (not `playable`) is unavailable whatever its progress: no
// star total opens it, and nothing in it can be won.
constexpr PanelLook LookOf(int packPosition, int progress, int stars, bool playable = true) {
  if (!playable) return PanelLook::Unavailable;
  if (progress == level::kLevelsPerPack) return PanelLook::Complete;
  if (packPosition >= kPacksPerPage && stars < StarThreshold(packPosition) && progress == 0) return PanelLook::Locked;
  return progress == 0 ? PanelLook::Open : PanelLook::InProgress;
}

// ---- Level chart ----

inline constexpr int kChartPages = 4;
inline constexpr int kLevelsPerPage = 20;

// The level index to play next in a pack from its stored progress; a progress the store
// cannot have had (damaged) starts the pack again.
constexpr int NextLevelOf(int progress) { return progress >= 0 && progress <= level::kLevelsPerPack ? progress : 0; }
// The page the chart opens on: the next level's, the last page once the pack is complete.
constexpr int PageOf(int nextLevel) { return std::min(nextLevel / kLevelsPerPage, kChartPages - 1); }

enum class LevelLook { Won, Next, Locked };
constexpr LevelLook LookOfLevel(int levelIndex, int nextLevel) {
  return levelIndex < nextLevel ? LevelLook::Won : levelIndex == nextLevel ? LevelLook::Next : LevelLook::Locked;
}

}  // namespace kavo::MenuRules
