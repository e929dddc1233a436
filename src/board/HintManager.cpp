/*
 * Awake claims the shared instance, LaunchTimer fills the stock and starts the countdown, and
 * Update ends the period by clearing StaticData::hintUnlocked.
 */
#include "board/HintManager.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "state/StaticData.h"

namespace kavo {
using namespace engine;

HintManager* HintManager::Get() {
  // Only Awake sets instance, so AddComponent must run it before returning.
  if (!instance) GameObject::Create("HintManager")->AddComponent<HintManager>();
  return instance;
}

void HintManager::Awake() {
  if (instance && instance != this) {
    GameObject::Destroy(gameObject());
    return;
  }
  instance = this;
  gameObject()->DontDestroyOnLoad();
}

void HintManager::LaunchTimer() {
  if (!StaticData::hintUnlocked) return;
  // A relaunch overwrites leftover hints and time instead of adding to them.
  hintLeft = kHintsPerVideo;
  hintTimeRemaining = StaticData::hintTimeLimit;
  timerRunning_ = true;
}

void HintManager::Update() {
  if (instance != this || !timerRunning_) return;
  if (hintTimeRemaining > 0) {
    hintTimeRemaining -= Time::deltaTime;
    return;
  }
  // Reached the update after time runs out; hintLeft keeps its value.
  StaticData::hintUnlocked = false;
  timerRunning_ = false;
}

void HintManager::OnDestroy() {
  // A destroyed duplicate must leave the live object's pointer alone.
  if (instance == this) instance = nullptr;
}

void HintManager::Inspect(Fields& f) const {
  f.Add("hintLeft", hintLeft);
  f.Add("hintTimeRemaining", hintTimeRemaining);
  f.Add("timerRunning", timerRunning_);
}

}  // namespace kavo
