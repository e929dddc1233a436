#pragma once
// How a won level is rated: one to three stars from the hints and moves used, against the
// level's block count. The board rates with it; the level chart and the pack menu show what
// it gave.
#include <array>

#include "level/LevelNumbering.h"

namespace kavo {

struct StarRating {
  // Star coefficients by total block count (main and extra) minus 3.
  static constexpr std::array<float, 11> scoreCoeff = {3.0f, 2.2f, 1.6f, 1.1f, 0.8f, 0.6f,
                                                       0.51f, 0.45f, 0.42f, 0.40f, 0.39f};
  // The most stars one level gives, and all the levels of the game together.
  static constexpr int kMaxStars = 3;
  static constexpr int kMaxStarsTotal = level::kLevelCount * kMaxStars;

  // 1 to 3 stars. A block count outside the table is rated as the nearest one it has (logged).
  static int CalculStars(int hints, int moves, int blocks);
};

}  // namespace kavo
