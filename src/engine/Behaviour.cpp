/*
 * Carries a behaviour through its life-cycle calls, with flags that pair each OnEnable with at
 * most one OnDisable. Activate and Deactivate follow the object's state and SetEnabled the
 * component's own; both paths meet in Enable and Disable. Routines go to RoutineScheduler with
 * this behaviour as their owner.
 */
#include "engine/Behaviour.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine {

Behaviour::~Behaviour() {
  RoutineScheduler::StopAll(this);
  Runtime::Get().UnregisterBehaviour(this);
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
  if (!gameObject_ || !gameObject_->activeInHierarchy() || gameObject_->destroyed()) {
    Debug::LogWarning("Coroutine couldn't be started because the game object '" +
                      (gameObject_ ? gameObject_->name : std::string("?")) + "' is inactive!");
    return {};
  }
  return RoutineScheduler::Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(Coroutine c) { RoutineScheduler::Stop(c); }
void Behaviour::StopAllCoroutines() { RoutineScheduler::StopAll(this); }

bool Behaviour::isActiveAndEnabled() const {
  return enabled && gameObject_ && gameObject_->activeInHierarchy();
}

void Behaviour::SetEnabled(bool on) {
  if (enabled == on) return;
  enabled = on;
  // While inactive or not yet awoken only the flag changes; Activate reads it later through
  // Enable.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
  if (on)
    Enable();
  else
    Disable();
}

void Behaviour::Activate() {
  if (!awoken_) {
    awoken_ = true;
    // Copied before Awake, which may destroy this behaviour; afterwards IsAlive must be asked
    // before a member is read.
    const std::uint64_t id = instanceId();
    Awake();
    // A second copy of a single instance destroys itself here; a pop-up may hide itself.
    if (!IsAlive(id) || !gameObject_ || gameObject_->destroyed() || !gameObject_->activeInHierarchy()) return;
  }
  Enable();
}

void Behaviour::Deactivate() {
  StopAllCoroutines();
  Disable();
}

void Behaviour::Enable() {
  if (!enabled) return;
  if (!enabledCalled_) {
    enabledCalled_ = true;
    const std::uint64_t id = instanceId();
    OnEnable();
    if (!IsAlive(id)) return;
  }
  if (!started_) Runtime::Get().QueueStart(this);
}

void Behaviour::Disable() {
  if (!enabledCalled_) return;
  enabledCalled_ = false;
  OnDisable();
}

}  // namespace engine
