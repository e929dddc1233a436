#pragma once
// Frame time. The front end hands each frame its real elapsed time (or the fixed step).
#include <cstdint>

namespace engine {

class Time {
 public:
  static inline float deltaTime = 0;           // scaled
  static inline float unscaledDeltaTime = 0;
  static inline float time = 0;                // game clock (scaled), taken at frame start
  static inline double timeAsDouble = 0;
  static inline float unscaledTime = 0;
  static inline double unscaledTimeAsDouble = 0;
  static inline float realtimeSinceStartup = 0;
  static inline float timeScale = 1;
  static inline float fixedDeltaTime = 1.f / 60.f;
  static inline std::int64_t frameCount = 0;

  // Called once at the start of a frame.
  static void Advance(float realDelta) {
    unscaledDeltaTime = realDelta;
    deltaTime = realDelta * timeScale;
    timeAsDouble += deltaTime;
    time = static_cast<float>(timeAsDouble);
    unscaledTimeAsDouble += realDelta;
    unscaledTime = static_cast<float>(unscaledTimeAsDouble);
    realtimeSinceStartup = unscaledTime;
    ++frameCount;
  }
  static void Reset() {
    deltaTime = unscaledDeltaTime = time = unscaledTime = realtimeSinceStartup = 0;
    timeAsDouble = unscaledTimeAsDouble = 0;
    timeScale = 1;
    frameCount = 0;
  }
};

}  // namespace engine
