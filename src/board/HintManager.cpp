/*
 * Keeps one hint stock alive across scenes: the first object to awake claims the static pointer
 * and outlives scene loads, and a later copy destroys itself. Each frame the claimed object ticks
 * the stock, and a period that runs out locks hints again.
 */
#include "board/HintManager.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "state/StaticData.h"

namespace kavo {
using namespace engine;

HintManager* HintManager::Get() {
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
  stock.Unlock(StaticData::hintTimeLimit);
}

void HintManager::Update() {
  if (instance != this) return;
  if (stock.Tick(Time::deltaTime)) StaticData::hintUnlocked = false;
}

void HintManager::OnDestroy() {
  // A rejected copy must leave the pointer to the live object alone.
  if (instance == this) instance = nullptr;
}

void HintManager::Inspect(Fields& f) const {
  f.Add("hintLeft", stock.hintLeft);
  f.Add("hintTimeRemaining", stock.timeRemaining);
  f.Add("timerRunning", stock.running);
}

}  // namespace kavo
