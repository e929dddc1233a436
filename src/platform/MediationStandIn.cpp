#include "platform/MainThread.h"
#include "platform/ServiceEvents.h"
#include "platform/StandIns.h"

namespace platform {

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Mrec: return "mrec";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
  }
  return "unknown";
}

void MediationStandIn::SetVerboseLogging(bool on) { ServiceEvents::Record("mediation", "SetVerboseLogging", {{"on", on}}); }

void MediationStandIn::SetUserId(const std::string& userId) {
  ServiceEvents::Record("mediation", "SetUserId", {{"user_id", userId}});
}

void MediationStandIn::InitializeSdk() {
  ServiceEvents::Record("mediation", "InitializeSdk");
  if (k_.init == Outcome::Never) return;
  MainThread::Later(k_.initDelay, [this] {
    initialized_ = true;
    const SdkConfiguration c{k_.init == Outcome::Success, k_.testMode, k_.countryCode};
    OnSdkInitializedEvent.Invoke(c);
  });
}

void MediationStandIn::ShowMediationDebugger() { ServiceEvents::Record("mediation", "ShowMediationDebugger"); }

void MediationStandIn::LoadAd(AdFormat format, const std::string& adUnitId) {
  ServiceEvents::Record("mediation", "LoadAd", {{"format", AdFormatName(format)}, {"ad_unit_id", adUnitId}});
  const auto it = k_.formats.find(AdFormatName(format));
  const AdFormatKnobs knobs = it == k_.formats.end() ? AdFormatKnobs{} : it->second;
  MainThread::Later(knobs.loadDelay, [this, format, adUnitId, knobs] {
    if (knobs.fill) {
      ready_.insert({static_cast<int>(format), adUnitId});
      OnAdLoadedEvent.Invoke(format, adUnitId);
    } else {
      OnAdLoadFailedEvent.Invoke(format, adUnitId, knobs.loadErrorCode);
    }
  });
}

bool MediationStandIn::IsAdReady(AdFormat format, const std::string& adUnitId) const {
  return ready_.count({static_cast<int>(format), adUnitId}) != 0;
}

void BiddingStandIn::Initialize(const std::string& appId) {
  ServiceEvents::Record("bidding", "Initialize", {{"app_id", appId}});
  initialized_ = k_.initSucceeds && !appId.empty();
}

void BiddingStandIn::SetTestMode(bool on) { ServiceEvents::Record("bidding", "SetTestMode", {{"on", on}}); }
void BiddingStandIn::EnableLogging(bool on) { ServiceEvents::Record("bidding", "EnableLogging", {{"on", on}}); }
void BiddingStandIn::SetMediationNetwork(const std::string& network) {
  ServiceEvents::Record("bidding", "SetMediationNetwork", {{"network", network}});
}
void BiddingStandIn::UseGeoLocation(bool on) { ServiceEvents::Record("bidding", "UseGeoLocation", {{"on", on}}); }

}  // namespace platform
