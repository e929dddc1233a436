#include "platform/MainThread.h"

#include "engine/Routine.h"

namespace platform {
namespace {

engine::Routine Deliver(float delay, std::function<void()> answer) {
  co_await engine::Seconds(delay);
  answer();
}

}  // namespace

void MainThread::Later(float delaySeconds, std::function<void()> answer) {
  // Routines without an owner live until they end or the process is reset.
  engine::RoutineScheduler::Start(nullptr, Deliver(delaySeconds < 0 ? 0 : delaySeconds, std::move(answer)));
}

}  // namespace platform
