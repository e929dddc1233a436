#include "platform/Sdk.h"

#include <vector>

#include "platform/Clock.h"
#include "platform/StandIns.h"

namespace platform {
namespace {

struct Installed {
  StandInKnobs knobs;
  std::unique_ptr<MediationStandIn> mediation;
  std::unique_ptr<BiddingStandIn> bidding;
  std::unique_ptr<AnalyticsStandIn> analytics;
  std::unique_ptr<AttributionStandIn> attribution;
  std::unique_ptr<StoreStandIn> store;
  std::unique_ptr<LegacyPrefsStandIn> legacyPrefs;
  std::unique_ptr<DebugOptionsStandIn> debugOptions;
};

std::unique_ptr<Installed>& Current() {
  static std::unique_ptr<Installed> current;
  return current;
}

// Stand-ins replaced while answers to them may still be due are kept until the process is
// reset, so no answer reaches a destroyed object.
std::vector<std::unique_ptr<Installed>>& Retired() {
  static std::vector<std::unique_ptr<Installed>> retired;
  return retired;
}

Installed& Get() {
  if (!Current()) Sdk::UseStandIns(StandInKnobs{});
  return *Current();
}

}  // namespace

void Sdk::UseStandIns(const StandInKnobs& knobs) {
  auto next = std::make_unique<Installed>();
  next->knobs = knobs;
  next->mediation = std::make_unique<MediationStandIn>(knobs.mediation);
  next->bidding = std::make_unique<BiddingStandIn>(knobs.bidding);
  next->analytics = std::make_unique<AnalyticsStandIn>(knobs.analytics, knobs.remoteConfig);
  next->attribution = std::make_unique<AttributionStandIn>(knobs.attribution);
  next->store = std::make_unique<StoreStandIn>(knobs.store);
  next->legacyPrefs = std::make_unique<LegacyPrefsStandIn>(knobs.legacyPrefs);
  next->debugOptions = std::make_unique<DebugOptionsStandIn>();
  if (Current()) Retired().push_back(std::move(Current()));
  Current() = std::move(next);
  Clock::Pin(knobs.clockStartUtcMs);
}

void Sdk::Reset() {
  // The process reset has already dropped every pending answer.
  Retired().clear();
  // Runs after the clear, so the set in use until now goes into Retired here and is destroyed at
  // the following reset.
  UseStandIns(StandInKnobs{});
}

const StandInKnobs& Sdk::Knobs() { return Get().knobs; }
IMediationSdk& Sdk::Mediation() { return *Get().mediation; }
IBiddingSdk& Sdk::Bidding() { return *Get().bidding; }
IAnalyticsSdk& Sdk::Analytics() { return *Get().analytics; }
IAttributionSdk& Sdk::Attribution() { return *Get().attribution; }
// Review and Update return two interfaces of the same store object.
IStoreReview& Sdk::Review() { return *Get().store; }
IStoreUpdate& Sdk::Update() { return *Get().store; }
ILegacyPrefsReader& Sdk::LegacyPrefs() { return *Get().legacyPrefs; }
IDebugOptions& Sdk::DebugOptions() { return *Get().debugOptions; }

}  // namespace platform
