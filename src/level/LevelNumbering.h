#pragma once

#include <array>
#include <string>
#include <vector>

namespace kavo::level {

inline constexpr int kPackCount = 28;
inline constexpr int kLevelsPerPack = 80;
inline constexpr int kLevelCount = kPackCount * kLevelsPerPack;
inline constexpr int kNewerSetCount = 14;  // level sets 0..13 have a newer version

// Level set of each of the first 14 pack positions in the older pack order.
inline constexpr std::array<int, 14> old_order{0, 1, 2, 3, 5, 6, 7, 8, 4, 9, 10, 11, 12, 13};

// Which level set holds the levels of a pack position; hasNewKey is whether the preferences
// hold the key "new".
int LevelSetIndex(int packPosition, bool hasNewKey);

// Global level index of a level index (0..79) in a level set.
constexpr int GlobalLevelIndex(int levelSetIndex, int levelIndex) {
  return levelSetIndex * kLevelsPerPack + levelIndex;
}

// The member name under which a level set stores the record of a global level index.
std::string RecordKey(int globalLevelIndex);

// Colour index of each block: the colours rotated by chartNumber + (chosenLevel mod 10) while
// that is below the colour count, in their own order otherwise.
std::vector<int> ColorRotation(int colourCount, int chartNumber, int chosenLevel);

}  // namespace kavo::level
