/*
 * Maps pack positions to level sets and block indices to colours.
 */
#include "level/LevelNumbering.h"

namespace kavo::level {

LevelSetIndex LevelSetOf(PackPosition pack, bool hasNewKey) {
  if (hasNewKey) return {pack.value};
  // Without the key, position 4 gives set 5 and position 8 gives set 4.
  if (pack.value >= 0 && pack.value < static_cast<int>(old_order.size())) {
    return {old_order[static_cast<std::size_t>(pack.value)]};
  }
  return {pack.value};
}

std::string RecordKey(int globalLevelIndex) { return GlobalLevel{globalLevelIndex}.RecordKey(); }

std::vector<int> ColorRotation(int colourCount, int chartNumber, int chosenLevel) {
  std::vector<int> out(static_cast<std::size_t>(colourCount > 0 ? colourCount : 0));
  int start = chartNumber + chosenLevel % 10;
  for (int i = 0; i < colourCount; ++i) {
    // With 5 colours and start 3 the result is 3, 4, 0, 1, 2; a start of 5 or more resets at i =
    // 0.
    if (i + start >= colourCount) start = -i;
    out[static_cast<std::size_t>(i)] = i + start;
  }
  return out;
}

}  // namespace kavo::level
