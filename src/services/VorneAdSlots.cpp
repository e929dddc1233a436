/*
 * Waits on the host's coroutine before making the call, and doubles the reload wait per failure: 3
 * failures give 8 s, 9 are clamped to 6 and give 64 s.
 */
#include "services/VorneAdSlots.h"

#include <algorithm>
#include <cmath>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace vorne {
namespace {

// Parameters are taken by value so they live in the coroutine across the wait.
engine::Routine Delayed(float seconds, std::function<void()> call) {
  co_await engine::Seconds(seconds);
  call();
}

}  // namespace

void RunLater(engine::Behaviour* host, float seconds, std::function<void()> call) {
  if (!host) return;
  host->StartCoroutine(Delayed(seconds, std::move(call)));
}

float RetryDelay(int failures) { return std::pow(2.f, static_cast<float>(std::clamp(failures, 0, 6))); }

}  // namespace vorne
