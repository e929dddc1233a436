/*
 * Tells the time in UTC milliseconds from one of two sources, chosen at each call by whether a
 * start instant is pinned.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>

#include "engine/Time.h"

namespace platform {
namespace {
std::optional<std::int64_t> pinned;
}

std::int64_t Clock::UtcNowMilliseconds() {
  // Pinned at 1000 with 2.5 seconds on the game clock, this gives 3500.
  if (pinned) return *pinned + static_cast<std::int64_t>(std::llround(engine::Time::timeAsDouble * 1000.0));
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::Pin(std::optional<std::int64_t> startMilliseconds) { pinned = startMilliseconds; }

std::optional<std::int64_t> Clock::Pinned() { return pinned; }

}  // namespace platform
