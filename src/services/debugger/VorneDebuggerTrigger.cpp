/*
 * Watches for pointer presses once a frame and opens the debugger window when they form the
 * gesture. The constructor fixes the zones before it starts Watch, which hands each new press to
 * OnTap; OnTap lets DoubleTapTest update the shared count and time, then judges the position. The
 * coroutine works on this object's members, so the object must outlive it.
 */
#include "services/debugger/VorneDebuggerTrigger.h"

#include <nlohmann/json.hpp>

#include "engine/Behaviour.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "services/debugger/VorneDebuggerManager.h"

namespace vorne {

VorneDebuggerTrigger::VorneDebuggerTrigger(engine::Behaviour* host) : host_(host) {
  const auto w = static_cast<float>(engine::Screen::width), h = static_cast<float>(engine::Screen::height);
  bottomLeft = {0.2f * w, 0.2f * h};
  bottomRight = {0.8f * w, 0.2f * h};
  if (host_) host_->StartCoroutine(Watch());
}

engine::Routine VorneDebuggerTrigger::Watch() {
  for (;;) {
    // The first touch, or the left mouse button (which is that touch here), going down this frame.
    if (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began) {
      OnTap(engine::Input::GetTouch(0).position, engine::Time::time);
    } else if (engine::Input::GetMouseButtonDown(0)) {
      OnTap(engine::Input::mousePosition(), engine::Time::time);
    }
    co_await engine::NextFrame();
  }
}

bool VorneDebuggerTrigger::DoubleTapTest(float now) {
  const float d = now - lastTapTime;
  // The comparison is strict: a gap of exactly doubleTapTime is too slow and starts again at 1.
  const bool quick = d < doubleTapTime;
  tapCount = quick ? tapCount + 1 : 1;
  lastTapTime = now;
  return quick;
}

void VorneDebuggerTrigger::OnTap(engine::Vector2 position, float now) {
  if (!DoubleTapTest(now)) return;
  const bool left = position.x < bottomLeft.x;
  const bool right = position.x > bottomRight.x;
  // Presses at 10.0 anywhere, 10.3 left, 10.6 right and 10.9 right count 1 to 4 and open the
  // window. A count of 1 gets this far only if the count stood at 0 before a quick press.
  if (((tapCount == 1 || tapCount == 2) && left) || (tapCount == 3 && right)) {
    lastTapTime = now;
    return;
  }
  if (tapCount == 4 && right) OpenVorneDebugger();
  tapCount = 0;
}

void VorneDebuggerTrigger::OpenVorneDebugger() {
  if (VorneDebuggerManager* debugger = VorneDebuggerManager::Instance()) debugger->Open();
  else engine::Debug::LogWarning("VorneDebugger gesture seen, but there is no debugger window");
}

void VorneDebuggerTrigger::Show(nlohmann::json& out) { out = {{"tapCount", tapCount}, {"lastTapTime", lastTapTime}}; }

}  // namespace vorne
