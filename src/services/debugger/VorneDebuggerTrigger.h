#pragma once
// The service debugger's hidden door: a watcher, run every frame as a timed sequence of its
// host (the service hub), that opens the debugger after four taps each within doubleTapTime of
// the one before: one anywhere, one in the left fifth of the screen's width, then two in the
// right fifth. The height of a tap is not looked at. A tap that breaks the gesture restarts the
// count from nothing, so the next quick tap counts as the first of the new try and must itself
// be in the left fifth.
//
// The tap count and the time of the last tap are process-wide, as the zones are fixed from the
// screen's size when the watcher is made.
#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"
#include "engine/ProcessState.h"
#include "engine/Routine.h"

namespace engine {
class Behaviour;
}

namespace vorne {

class VorneDebuggerTrigger {
 public:
  // Fixes the zones from the screen's size now and starts watching on `host`.
  explicit VorneDebuggerTrigger(engine::Behaviour* host);

  float doubleTapTime = 0.5f;
  engine::Vector2 bottomLeft;   // (0.2 W, 0.2 H): x below it is the left zone
  engine::Vector2 bottomRight;  // (0.8 W, 0.2 H): x above it is the right zone

  static inline int tapCount = 0;
  static inline float lastTapTime = 0;  // game clock

  // A pointer went down at `position` (pixels, origin bottom-left) at game time `now`.
  void OnTap(engine::Vector2 position, float now);
  // Counts the tap; true when it came within doubleTapTime of the one before.
  bool DoubleTapTest(float now);
  static void OpenVorneDebugger();

  engine::Behaviour* host() const { return host_; }

  static void ResetStatics() {
    tapCount = 0;
    lastTapTime = 0;
  }
  static void Show(nlohmann::json& out);
  static inline const bool registered_ = engine::ProcessState::Register("VorneDebuggerTrigger", &ResetStatics, &Show);

 private:
  engine::Routine Watch();
  engine::Behaviour* host_;
};

}  // namespace vorne
