/*
 * Runs coroutines that pause on waits and are resumed by two frame phases. Start hands a frame to
 * a RoutineState and runs it at once; each wait stores its kind, its frame and the innermost
 * handle there, and RunFramePhase or RunEndOfFrame resumes whatever has come due. A nested Routine
 * shares its parent's state and passes control back when it ends. Finished states have an empty
 * top and stay in the list until Sweep may erase them.
 */
#include "engine/Routine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {
namespace {

struct Scheduler {
  std::vector<std::unique_ptr<RoutineState>> routines;
  std::uint64_t nextId = 1;
  bool inEndOfFrame = false;
  int running = 0;  // nesting of RunWhere: states must stay put while it walks them
};

Scheduler& S() {
  static Scheduler s;
  return s;
}

void DestroyState(RoutineState& st) {
  if (st.top) st.top.destroy();
  st.top = {};
  st.resumePoint = {};
  st.wait = WaitKind::Done;
}

// Resumes one routine; returns true when it is finished and can be dropped.
bool ResumeOne(RoutineState& st) {
  // While this is set, Stop and StopAll only mark the routine cancelled, since destroying a
  // coroutine that is executing is undefined; the frame is destroyed below, once control is back
  // here.
  st.running = true;
  st.wait = WaitKind::None;
  st.resumePoint.resume();
  st.running = false;
  if (st.cancelled || st.wait == WaitKind::Done || st.top.done()) {
    DestroyState(st);
    return true;
  }
  return false;
}

void Sweep() {
  // RunWhere and StopAll hold pointers or references to states, so nothing is erased until the
  // outermost one ends.
  if (S().running > 0) return;
  auto& v = S().routines;
  v.erase(std::remove_if(v.begin(), v.end(), [](const auto& st) { return !st->top; }), v.end());
}

template <class Pred>
void RunWhere(Pred ready) {
  // Routines started while this runs wait for their own first wait, so only those present
  // now; finished ones are swept after the walk, so these pointers stay valid.
  std::vector<RoutineState*> due;
  for (const auto& st : S().routines)
    if (st->top && ready(*st)) due.push_back(st.get());
  ++S().running;
  for (RoutineState* st : due) {
    // Checked again because a routine resumed earlier in this walk may have stopped this one.
    if (!st->top || st->cancelled || !ready(*st)) continue;
    ResumeOne(*st);
  }
  --S().running;
  Sweep();
}

}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  // A finished child resumes its parent directly, within the same frame. If the routine was
  // cancelled, control returns to ResumeOne instead, which destroys it.
  if (p.continuation && p.state && !p.state->cancelled) {
    p.state->resumePoint = p.continuation;
    return p.continuation;
  }
  if (p.state) p.state->wait = WaitKind::Done;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Debug::LogException("Routine stopped by an exception: " + what);
  // Cancels the whole routine: a parent awaiting this child is not resumed and does not see the
  // exception.
  if (state) state->cancelled = true;
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> awaiting) noexcept {
  // The cast is valid only when the awaiting coroutine is itself a Routine.
  auto parent = std::coroutine_handle<promise_type>::from_address(awaiting.address());
  auto& child = handle_.promise();
  child.state = parent.promise().state;
  child.continuation = awaiting;
  // Later resumes must enter the child, not the parent suspended on it.
  if (child.state) child.state->resumePoint = handle_;
  return handle_;
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
  RoutineState* st = h.promise().state;
  if (!st) return;
  st->resumePoint = h;
  st->wait = kind;
  st->waitFrame = Time::frameCount;
  // Lets RunEndOfFrame tell waits apart: one begun in frame 10 before the end-of-frame walk has
  // phase 0 and ends in frame 10; one begun during that walk has phase 1 and ends in frame 11.
  st->waitPhase = S().inEndOfFrame ? 1 : 0;
  if (kind == WaitKind::Seconds) st->wakeAt = Time::timeAsDouble + seconds;
  if (kind == WaitKind::SecondsRealtime) st->wakeAt = Time::unscaledTimeAsDouble + seconds;
}

Coroutine RoutineScheduler::Start(Behaviour* owner, Routine routine) {
  auto h = routine.Release();
  if (!h) return {};
  auto st = std::make_unique<RoutineState>();
  st->top = h;
  st->resumePoint = h;
  st->owner = owner;
  st->id = S().nextId++;
  h.promise().state = st.get();
  RoutineState* raw = st.get();
  S().routines.push_back(std::move(st));
  const Coroutine handle{raw->id};
  ResumeOne(*raw);
  Sweep();
  // The routine may have finished before its first wait and been swept, leaving raw dangling, so
  // it is looked up by id.
  return IsRunning(handle) ? handle : Coroutine{};
}

void RoutineScheduler::Stop(Coroutine c) {
  for (auto& st : S().routines) {
    if (st->id != c.id || !st->top) continue;
    if (st->running) {
      st->cancelled = true;
    } else {
      DestroyState(*st);
    }
  }
  Sweep();
}

void RoutineScheduler::StopAll(Behaviour* owner) {
  // Destroying a frame can run destructors that start or stop routines; hold the sweep.
  ++S().running;
  auto& v = S().routines;
  // Indexed because a destructor may start a routine and grow the vector; the states themselves do
  // not move.
  for (std::size_t i = 0; i < v.size(); ++i) {
    RoutineState& st = *v[i];
    if (st.owner != owner || !st.top) continue;
    if (st.running)
      st.cancelled = true;
    else
      DestroyState(st);
  }
  --S().running;
  Sweep();
}

bool RoutineScheduler::IsRunning(Coroutine c) {
  if (!c) return false;
  for (const auto& st : S().routines)
    if (st->id == c.id && st->top && !st->cancelled) return true;
  return false;
}

void RoutineScheduler::RunFramePhase() {
  const auto frame = Time::frameCount;
  RunWhere([frame](const RoutineState& st) {
    switch (st.wait) {
      case WaitKind::NextFrame: return st.waitFrame < frame;
      // Even a wait of 0 seconds lasts until a later frame. Begun at time 2.0, a wait of 0.5 ends
      // in the first frame phase at 2.5 or later.
      case WaitKind::Seconds: return st.waitFrame < frame && Time::timeAsDouble >= st.wakeAt;
      case WaitKind::SecondsRealtime:
        return st.waitFrame < frame && Time::unscaledTimeAsDouble >= st.wakeAt;
      default: return false;
    }
  });
}

void RoutineScheduler::RunEndOfFrame() {
  const auto frame = Time::frameCount;
  S().inEndOfFrame = true;
  RunWhere([frame](const RoutineState& st) {
    return st.wait == WaitKind::EndOfFrame && (st.waitFrame < frame || st.waitPhase == 0);
  });
  S().inEndOfFrame = false;
}

std::size_t RoutineScheduler::Count() {
  std::size_t n = 0;
  for (const auto& st : S().routines)
    if (st->top && !st->cancelled) ++n;
  return n;
}

void RoutineScheduler::Clear() {
  // Taken out of the scheduler first, so destructors that start or stop routines do not alter the
  // list being walked. nextId keeps counting, so old handles cannot match new routines.
  auto all = std::move(S().routines);
  S().routines.clear();
  for (auto& st : all) DestroyState(*st);
}

}  // namespace engine
