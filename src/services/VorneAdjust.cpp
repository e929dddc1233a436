/*
 * Connects the attribution SDK to the rest of the kit in both directions. InitializeAdjust builds
 * the configuration from the kit's data and starts the SDK; an attribution reported later is
 * logged, mapped by PropertyFor and handed to the Firebase component as a user property. Purchases
 * and the game's own events go the other way, as events identified by a token. The Firebase
 * component should be there before InitializeAdjust, since its user id is read just once, at the
 * start.
 */
#include "services/VorneAdjust.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/Sdk.h"
#include "services/VorneFirebase.h"
#include "services/VorneSdk.h"

namespace vorne {
namespace {

std::string Lower(std::string s) {
  // Goes through unsigned char because tolower is undefined for negative char values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Before(const std::string& s, const std::string& separator) {
  const auto at = s.find(separator);
  return at == std::string::npos ? s : s.substr(0, at);
}

}  // namespace

// Matches the network by lower-case substring, first hit wins, and gives nothing for an empty
// network or campaign, for Google or for a network not listed. A network "Vungle" with campaign
// "Summer_US_01" gives {"vungle", "summer"}.
std::optional<std::pair<std::string, std::string>> VorneAdjust::PropertyFor(const platform::Attribution& attribution) {
  if (attribution.network.empty() || attribution.campaign.empty()) return std::nullopt;
  const std::string network = Lower(attribution.network), campaign = Lower(attribution.campaign);
  const std::string cut = " \\(";
  if (network.find("unity") != std::string::npos) return std::pair{std::string("unityads"), campaign};
  if (network.find("google") != std::string::npos) return std::nullopt;
  if (network.find("vungle") != std::string::npos) return std::pair{std::string("vungle"), Before(campaign, "_")};
  if (network.find("facebook") != std::string::npos) return std::pair{std::string("facebookads"), Before(campaign, cut)};
  if (network.find("applovin") != std::string::npos) return std::pair{std::string("applovin"), Before(campaign, cut)};
  if (network.find("ironsource") != std::string::npos) return std::pair{std::string("ironsource"), Before(campaign, cut)};
  return std::nullopt;
}

void VorneAdjust::OnAttributionChanged(const platform::Attribution& attribution) {
  engine::Debug::Log("Adjust Attribution => " + attribution.Describe());
  // An organic install has no paid campaign to record, so it stops here after being logged.
  if (Lower(attribution.network).find("organic") != std::string::npos) return;
  const auto property = PropertyFor(attribution);
  if (!property) return;
  if (VorneFirebase* firebase = VorneSdk::VorneFirebaseComponent())
    firebase->SetUserProperty(nlohmann::json::array({property->first, property->second}));
}

void VorneAdjust::InitializeAdjust() {
  const VorneSdkData& data = _vorneSdk->vorneSdkData;
  platform::AttributionConfig config;
  config.appToken = data.ADJUST_TOKEN;
  // Any value other than 1 selects the sandbox, which also turns on verbose logging.
  config.environment = data.ADJUST_ENVIRONMENT == 1 ? platform::AttributionEnvironment::Production
                                                    : platform::AttributionEnvironment::Sandbox;
  if (config.environment == platform::AttributionEnvironment::Sandbox) config.logLevel = platform::AttributionLogLevel::Verbose;
  if (VorneFirebase* firebase = VorneSdk::VorneFirebaseComponent()) config.externalDeviceId = firebase->FirebaseUserId();
  config.preinstallTracking = true;
  // The SDK may call back after this object is gone. The weak pointer expires with life_, so it is
  // checked before `this` is used; the two event callbacks below capture nothing and need no such
  // check.
  config.attributionChanged = [this, life = std::weak_ptr<int>(life_)](const platform::Attribution& a) {
    if (!life.expired()) OnAttributionChanged(a);
  };
  config.eventTracked = [](const std::string& d) { engine::Debug::Log("Adjust Event Success => " + d); };
  config.eventFailed = [](const std::string& d) { engine::Debug::Log("Adjust Event Failure => " + d); };
  platform::Sdk::Attribution().Start(config);
}

void VorneAdjust::OnIAP(const std::string& productID, double revenue, const std::string& currency,
                        const std::string& transactionId) {
  const std::string& token = _vorneSdk->vorneSdkData.ADJUST_IAP_EVENT_TOKEN;
  if (token.empty()) {
    engine::Debug::LogWarning("Adjust iap event token is not set, event will not be tracked");
    return;
  }
  // Divisors by currency code, matched exactly; a currency not listed is left undivided.
  static const std::map<std::string, double> factors = {
      {"TWD", 1.03}, {"CAD", 1.05}, {"SGD", 1.07}, {"KRW", 1.1},  {"IDR", 1.1},  {"AUD", 1.1},  {"USD", 1.1},
      {"SAR", 1.15}, {"NZD", 1.15}, {"MXN", 1.16}, {"GHS", 1.17}, {"TRY", 1.18}, {"INR", 1.18}, {"CLP", 1.19},
      {"UAH", 1.2},  {"GBP", 1.2},  {"EUR", 1.2},  {"RUB", 1.21}, {"PLN", 1.23}, {"DKK", 1.25}, {"HUF", 1.27}};
  // For 12000000 micro-units in EUR: 12.0, divided by 1.2 gives 10.0, and the event carries 10.0 *
  // 0.85 = 8.5. The amount stays in the purchase's own currency.
  double net = revenue / 1000000.0;
  if (const auto it = factors.find(currency); it != factors.end()) net /= it->second;
  platform::AttributionEvent event;
  event.token = token;
  event.revenue = net * 0.85;
  event.currency = currency;
  event.transactionId = transactionId;
  event.productId = productID;
  platform::Sdk::Attribution().TrackEvent(event);
}

void VorneAdjust::TrackEvent(const std::string& token,
                             const std::vector<std::pair<std::string, std::string>>& callbackParameters) {
  platform::AttributionEvent event;
  event.token = token;
  event.callbackParameters = callbackParameters;
  platform::Sdk::Attribution().TrackEvent(event);
}

}  // namespace vorne
