/*
 * Passes each paid-revenue event on to two SDKs. The constructor registers two listeners per
 * advert format, and the handlers are static: they build their records from the event's AdInfo,
 * and the attribution one adds the analytics user id. The object itself holds just life_, so
 * destroying it silences its listeners.
 */
#include "services/VorneMonetizationEvent.h"

#include "engine/Log.h"
#include "platform/Sdk.h"
#include "services/VorneFirebase.h"
#include "services/VorneSdk.h"

namespace vorne {
namespace {

using platform::AdFormat;

constexpr AdFormat kFormats[] = {AdFormat::Interstitial, AdFormat::RewardedInterstitial, AdFormat::Banner, AdFormat::Rewarded,
                                 AdFormat::Mrec};

// Looked up at each revenue and not cached, because the id arrives asynchronously. It is empty
// without a component or before an id is known, and not_set after a failed id request.
std::string UserId() {
  const VorneFirebase* firebase = VorneSdk::VorneFirebaseComponent();
  return firebase ? firebase->FirebaseUserId() : std::string();
}

}  // namespace

VorneMonetizationEvent::VorneMonetizationEvent() {
  const std::weak_ptr<int> alive = life_;
  for (AdFormat f : kFormats)
    platform::Sdk::Mediation().Events(f).OnAdRevenuePaidEvent.AddListener([alive](const std::string& s, const platform::AdInfo& i) {
      if (!alive.expired()) OnAdRevenuePaidAdjustEvent(s, i);
    });
  for (AdFormat f : kFormats)
    platform::Sdk::Mediation().Events(f).OnAdRevenuePaidEvent.AddListener([alive](const std::string& s, const platform::AdInfo& i) {
      if (!alive.expired()) OnAdRevenuePaidFirebaseEvent(s, i);
    });
}

void VorneMonetizationEvent::OnAdRevenuePaidFirebaseEvent(const std::string&, const platform::AdInfo& adInfo) {
  // The revenue goes out unconverted with a fixed currency: 0.01 is sent as a value of 0.01 USD.
  platform::Sdk::Analytics().LogEvent("ad_impression", {{"ad_platform", std::string("appLovin")},
                                                        {"ad_source", adInfo.networkName},
                                                        {"ad_format", adInfo.adFormat},
                                                        {"ad_unit_name", adInfo.adUnitIdentifier},
                                                        {"value", adInfo.revenue},
                                                        {"currency", std::string("USD")}});
  engine::Debug::Log("Sending ad revenue data to firebase");
}

void VorneMonetizationEvent::OnAdRevenuePaidAdjustEvent(const std::string&, const platform::AdInfo& adInfo) {
  platform::AttributionAdRevenue record;
  record.source = "applovin_max_sdk";
  record.callbackParameters.push_back({"user_id", UserId()});
  record.revenue = adInfo.revenue;
  record.currency = "USD";
  record.adRevenueNetwork = adInfo.networkName;
  record.adRevenueUnit = adInfo.adUnitIdentifier;
  record.adRevenuePlacement = adInfo.placement;
  platform::Sdk::Attribution().TrackAdRevenue(record);
  engine::Debug::Log("Sending ad revenue data to adjust");
}

}  // namespace vorne
