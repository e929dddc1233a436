#include "level/LevelNumbering.h"

namespace kavo::level {

int LevelSetIndex(int packPosition, bool hasNewKey) {
  if (hasNewKey) return packPosition;
  if (packPosition >= 0 && packPosition < static_cast<int>(old_order.size())) {
    return old_order[static_cast<std::size_t>(packPosition)];
  }
  return packPosition;
}

std::string RecordKey(int globalLevelIndex) { return std::to_string(globalLevelIndex + 1); }

std::vector<int> ColorRotation(int colourCount, int chartNumber, int chosenLevel) {
  std::vector<int> out(static_cast<std::size_t>(colourCount > 0 ? colourCount : 0));
  int start = chartNumber + chosenLevel % 10;
  for (int i = 0; i < colourCount; ++i) {
    if (i + start >= colourCount) start = -i;
    out[static_cast<std::size_t>(i)] = i + start;
  }
  return out;
}

}  // namespace kavo::level
