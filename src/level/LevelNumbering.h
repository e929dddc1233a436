#pragma once
// How packs and levels are numbered, in one place: 28 packs of 80 levels, the pack position
// (a pack's place in the pack menu, which progress is keyed by), the level-set index (which
// authored level set holds a pack's levels) and the global level (set × 80 + level index),
// whose record is stored under the decimal text of global level + 1. Screens pass these small
// value types around instead of bare integers, so no other file multiplies by 80.
#include <array>
#include <compare>
#include <string>
#include <vector>

namespace kavo::level {

inline constexpr int kPackCount = 28;
inline constexpr int kLevelsPerPack = 80;
inline constexpr int kLevelCount = kPackCount * kLevelsPerPack;
inline constexpr int kNewerSetCount = 14;  // level sets 0..13 have a newer version

// Level set of each of the first 14 pack positions in the older pack order.
inline constexpr std::array<int, 14> old_order{0, 1, 2, 3, 5, 6, 7, 8, 4, 9, 10, 11, 12, 13};

// A pack's place in the pack menu, 0 to 27.
struct PackPosition {
  int value = 0;
  constexpr bool valid() const { return value >= 0 && value < kPackCount; }
  constexpr auto operator<=>(const PackPosition&) const = default;
};

// Which level set of the catalogue holds a pack's levels, 0 to 27.
struct LevelSetIndex {
  int value = 0;
  constexpr bool valid() const { return value >= 0 && value < kPackCount; }
  constexpr auto operator<=>(const LevelSetIndex&) const = default;
};

// A level among all sets. Values of kLevelCount and more lie beyond the catalogue (the board
// shows its coming-soon panel for them).
struct GlobalLevel {
  int value = 0;

  static constexpr GlobalLevel Of(LevelSetIndex set, int levelIndex) {
    return {set.value * kLevelsPerPack + levelIndex};
  }
  constexpr LevelSetIndex set() const { return {value / kLevelsPerPack}; }
  // 0 to 79 within its set.
  constexpr int levelIndex() const { return value % kLevelsPerPack; }
  constexpr bool inCatalogue() const { return value >= 0 && value < kLevelCount; }
  // The member name under which its level set stores its record.
  std::string RecordKey() const { return std::to_string(value + 1); }
  constexpr auto operator<=>(const GlobalLevel&) const = default;
};

// The level index of the last level of a pack; winning it completes the pack.
inline constexpr int kLastLevelIndex = kLevelsPerPack - 1;
constexpr bool IsLastOfPack(int levelIndex) { return (levelIndex + 1) % kLevelsPerPack == 0; }

// Which level set holds the levels of a pack position; hasNewKey is whether the preferences
// hold the key "new".
LevelSetIndex LevelSetOf(PackPosition pack, bool hasNewKey);

// Global level index of a level index (0..79) in a level set.
constexpr int GlobalLevelIndex(int levelSetIndex, int levelIndex) {
  return GlobalLevel::Of({levelSetIndex}, levelIndex).value;
}

// The member name under which a level set stores the record of a global level index.
std::string RecordKey(int globalLevelIndex);

// Colour index of each block: the colours rotated by chartNumber + (chosenLevel mod 10) while
// that is below the colour count, in their own order otherwise.
std::vector<int> ColorRotation(int colourCount, int chartNumber, int chosenLevel);

}  // namespace kavo::level
