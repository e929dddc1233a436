/*
 * All draws come from one shared generator with a fixed default seed, so their order decides every
 * result.
 */
#include "engine/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& Gen() {
  static std::mt19937 gen(12345u);
  return gen;
}
}  // namespace

void Random::InitState(std::uint32_t seed) { Gen().seed(seed); }

int Random::Range(int min, int max) {
  // An empty range returns without drawing, leaving the sequence unmoved.
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(Gen());
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  return min + (max - min) * value();
}

float Random::value() {
  // Keeps 24 bits, which a float holds exactly; the top value 16777215 gives 1.
  return static_cast<float>(Gen()() >> 8) / static_cast<float>((1u << 24) - 1);
}

}  // namespace engine
