#pragma once
// The lasting hint stock: how many hints are left in the period a rewarded video unlocked and
// how long that period still runs. One live object for the whole process; it keeps counting
// while the player is in the menus, and a copy brought by a later board scene removes itself.
#include "engine/Behaviour.h"
#include "engine/ProcessState.h"
#include "state/BoardSession.h"

namespace kavo {

class HintManager : public engine::BehaviourOf<HintManager> {
 public:
  static constexpr const char* kTypeName = "HintManager";
  static constexpr int kHintsPerVideo = HintStock::kHintsPerVideo;

  HintStock stock;  // hintLeft and the period's time remaining

  static inline HintManager* instance = nullptr;

  // The live stock, created on its own lasting object when no scene brought one.
  static HintManager* Get();

  // Starts an unlocked period (only while hints are unlocked): three hints for hintTimeLimit
  // seconds; when the time is up hints lock again.
  void LaunchTimer();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void Inspect(engine::Fields& f) const override;

 private:
  static void ResetStatics() { instance = nullptr; }
  static inline const bool registered_ = engine::ProcessState::Register("HintManager", &ResetStatics);
};

}  // namespace kavo
