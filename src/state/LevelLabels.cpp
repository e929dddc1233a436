/*
 * Formats level numbers, percentages and time parts with zero padding.
 */
#include "state/LevelLabels.h"

#include <cmath>
#include <cstdio>

namespace kavo {

std::string LevelLabels::LevelNumberText(int levelIndex) { return TwoDigits(levelIndex + 1); }

std::string LevelLabels::PercentText(float value) {
  // Rounding comes before padding: 9.96 becomes 100 tenths and reads "10.0", without a leading
  // zero.
  const long tenths = std::lround(static_cast<double>(value) * 10);
  char text[32];
  std::snprintf(text, sizeof text, "%s%ld.%ld", tenths < 100 ? "0" : "", tenths / 10, tenths % 10);
  return text;
}

std::string LevelLabels::TwoDigits(int value) { return (value >= 0 && value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace kavo
