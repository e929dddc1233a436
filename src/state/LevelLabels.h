#pragma once
// How levels, shares and times are written on screen, the same on the board, its win screen,
// the level chart and the pack menu.
#include <string>

namespace kavo {

struct LevelLabels {
  // The number shown for a level index: "01".."09", then "10".."80".
  static std::string LevelNumberText(int levelIndex);
  // A pack's share won: one decimal, halves away from zero, a leading "0" below 10 ("05.0",
  // "62.5", "100.0").
  static std::string PercentText(float value);
  // "00".."09", then the number (minutes and seconds).
  static std::string TwoDigits(int value);
};

}  // namespace kavo
