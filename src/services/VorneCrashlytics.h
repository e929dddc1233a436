#pragma once
// Crash reporting: a component of the start-up scene. When it wakes it tells the crash SDK to
// report uncaught exceptions and fatal signals as fatal; the SDK then also sends the record a
// crashed earlier run left behind.
#include "engine/Behaviour.h"

namespace vorne {

class VorneCrashlytics : public engine::BehaviourOf<VorneCrashlytics> {
 public:
  static constexpr const char* kTypeName = "VorneCrashlytics";
  void Awake() override;
};

}  // namespace vorne
