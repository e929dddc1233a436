#pragma once
// The wall clock as the outside world sees it: UTC milliseconds since the Unix epoch. The
// knobs may pin it to a start instant that then moves with the game clock, so runs and tests
// that depend on the date (install time, first open day, day count) repeat exactly.
#include <cstdint>
#include <optional>

#include "engine/ProcessState.h"

namespace platform {

class Clock {
 public:
  static std::int64_t UtcNowMilliseconds();
  // Pinned: now = start + game clock. Nothing: the system clock.
  static void Pin(std::optional<std::int64_t> startMilliseconds);
  static std::optional<std::int64_t> Pinned();

  static void Reset() { Pin(std::nullopt); }
  static inline const bool registered_ = engine::ProcessState::Register("Clock", &Reset);
};

}  // namespace platform
