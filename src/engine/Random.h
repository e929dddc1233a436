#pragma once
// The game's random source; seeded from the command line for repeatable runs.
#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(std::uint32_t seed);
  // Integers: min inclusive, max exclusive (max when min == max). Floats: both inclusive.
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float value();  // 0 to 1 inclusive
};

}  // namespace engine
