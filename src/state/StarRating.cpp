#include "state/StarRating.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"

namespace kavo {

int StarRating::CalculStars(int hints, int moves, int blocks) {
  int index = blocks - 3;
  if (index < 0 || index >= static_cast<int>(scoreCoeff.size())) {
    index = std::clamp(index, 0, static_cast<int>(scoreCoeff.size()) - 1);
    engine::Debug::LogWarning("Board: no star coefficient for " + std::to_string(blocks) + " blocks, rated as " +
                              std::to_string(index + 3));
  }
  // In hundredths of a point, so a score that lands exactly on a threshold is not tipped
  // below it by the float coefficient.
  const long c = std::lround(scoreCoeff[static_cast<std::size_t>(index)] * 100);
  const long score = 100000 - 140L * hints * c - 25L * (moves - blocks) * c;
  return score < 50000 ? 1 : score < 80000 ? 2 : 3;
}

}  // namespace kavo
