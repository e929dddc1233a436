#pragma once
// Timed sequences as C++20 coroutines.
//
//   Routine Blink(Image* img) {
//     img->color.a = 0;
//     co_await Seconds(0.3f);      // on the game clock
//     img->color.a = 1;
//     co_await EndOfFrame();       // after this frame has been drawn
//   }
//   StartCoroutine(Blink(img));    // runs up to the first co_await at once
//
// A routine started by a behaviour belongs to it and dies with it. A routine may co_await
// another Routine: the inner one starts at once and the outer one goes on when it ends.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace engine {

class Behaviour;

enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, Done };

// Scheduling record of one top-level routine, shared by all the frames nested inside it.
struct RoutineState {
  std::coroutine_handle<> resumePoint;  // innermost frame to resume
  std::coroutine_handle<> top;          // outermost frame, destroyed to stop the routine
  WaitKind wait = WaitKind::None;
  double wakeAt = 0;                    // for Seconds
  std::int64_t waitFrame = 0;           // frame in which the wait began
  int waitPhase = 0;                    // phase in which an EndOfFrame wait began
  Behaviour* owner = nullptr;
  bool running = false;                 // inside resume(): destroying must wait
  bool cancelled = false;
  std::uint64_t id = 0;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;          // set when started or awaited
    std::coroutine_handle<> continuation;   // the awaiting routine, if nested

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }

  // Awaiting a routine from another routine runs it nested.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept;
  void await_resume() const noexcept {}

  // Hands the frame over to the scheduler (used by StartCoroutine).
  std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

// Waits. Each is awaited inside a Routine.
namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the routine phase of the next frame.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0}; }
// Resumes once the game clock has moved on by `s` seconds (scaled time).
inline detail::WaitAwaiter Seconds(float s) { return {WaitKind::Seconds, s}; }
// Resumes once `s` seconds of unscaled time have passed.
inline detail::WaitAwaiter SecondsRealtime(float s) { return {WaitKind::SecondsRealtime, s}; }
// Resumes after this frame has been drawn (or the next one, when awaited at that point).
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0}; }

// Handle to a started routine, for StopCoroutine. Never dangles: a stopped or finished routine
// simply no longer matches.
struct Coroutine {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// The process-wide scheduler of started routines.
class RoutineScheduler {
 public:
  // Runs the routine up to its first wait and keeps it if it is not finished.
  static Coroutine Start(Behaviour* owner, Routine routine);
  static void Stop(Coroutine c);
  static void StopAll(Behaviour* owner);
  static bool IsRunning(Coroutine c);
  // Resumes the routines whose wait has come, for the given phase of the frame.
  static void RunFramePhase();   // NextFrame and Seconds waits
  static void RunEndOfFrame();   // EndOfFrame waits
  static std::size_t Count();
  static void Clear();           // drops every routine (engine shutdown, tests)
};

}  // namespace engine
