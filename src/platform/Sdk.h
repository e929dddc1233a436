#pragma once
// Where the kit finds the outside SDKs. A phone build installs the real ones; this build
// installs the local stand-ins, all driven by one set of knobs. A fresh process has stand-ins
// with the default knobs (everything answers at once and succeeds).
#include <memory>

#include "engine/ProcessState.h"
#include "platform/AnalyticsSdk.h"
#include "platform/AttributionSdk.h"
#include "platform/BiddingSdk.h"
#include "platform/DebugOptions.h"
#include "platform/LegacyPrefsReader.h"
#include "platform/MediationSdk.h"
#include "platform/StandInKnobs.h"
#include "platform/StoreSdk.h"

namespace platform {

class Sdk {
 public:
  // Replaces every SDK by a new stand-in driven by these knobs (and pins the clock if asked).
  static void UseStandIns(const StandInKnobs& knobs);
  static const StandInKnobs& Knobs();

  static IMediationSdk& Mediation();
  static IBiddingSdk& Bidding();
  static IAnalyticsSdk& Analytics();
  static IAttributionSdk& Attribution();
  static IStoreReview& Review();
  static IStoreUpdate& Update();
  static ILegacyPrefsReader& LegacyPrefs();
  static IDebugOptions& DebugOptions();

  static void Reset();
  static inline const bool registered_ = engine::ProcessState::Register("StandInSdks", &Reset);
};

}  // namespace platform
