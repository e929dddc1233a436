#include "services/VorneInterstitial.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "platform/Sdk.h"
#include "services/VorneSdk.h"

namespace vorne {
namespace {

using engine::Debug::Log;
using platform::AdFormat;

}  // namespace

VorneInterstitial::VorneInterstitial(const VorneSdkData& data)
    : _adUnitID(data.ANDROID_INTERSTITIAL_AD_UNIT_ID), _amazonAdUnitId(data.AMAZON_ANDROID_INTERSTITIAL_AD_UNIT_ID) {}

void VorneInterstitial::InitializeInterstitialAd(engine::Behaviour* host) {
  _mono = host;
  InitializeAmazonInterstitial();
}

void VorneInterstitial::InitializeAmazonInterstitial() {
  if (_amazonAdUnitId.empty()) {
    Log("Skipping Amazon Interstitial initialization because the ad unit id is empty");
    InitializeMaxInterstitialAds();
    return;
  }
  Log("Interstitial Initializing amazon interstitial");
  bidRequest_ = platform::Sdk::Bidding().CreateBidRequest(platform::BidKind::Interstitial, 0, 0, _amazonAdUnitId);
  const std::weak_ptr<int> alive = life_;
  bidRequest_->SetListeners(
      [this, alive](const platform::BidResponse& response) {
        if (alive.expired()) return;
        platform::Sdk::Mediation().SetLocalExtraParameter(AdFormat::Interstitial, _adUnitID, "amazon_ad_response", response);
        InitializeMaxInterstitialAds();
        Log("Interstitial Amazon interstitial initialized");
      },
      [this, alive](const platform::BidError& error) {
        if (alive.expired()) return;
        platform::Sdk::Mediation().SetLocalExtraParameter(AdFormat::Interstitial, _adUnitID, "amazon_ad_error", error);
        InitializeMaxInterstitialAds();
        Log("Interstitial Amazon interstitial failed to initialize => " + error.message);
      });
  bidRequest_->LoadAd();
}

void VorneInterstitial::InitializeMaxInterstitialAds() {
  platform::AdEvents& events = platform::Sdk::Mediation().Events(AdFormat::Interstitial);
  const std::weak_ptr<int> alive = life_;
  events.OnAdLoadedEvent.AddListener([this, alive](const std::string&, const platform::AdInfo& i) {
    if (!alive.expired()) OnLoaded(i);
  });
  events.OnAdLoadFailedEvent.AddListener([this, alive](const std::string&, const platform::ErrorInfo& e) {
    if (!alive.expired()) OnLoadFailed(e);
  });
  events.OnAdDisplayedEvent.AddListener([this, alive](const std::string&, const platform::AdInfo& i) {
    if (!alive.expired()) OnDisplayed(i);
  });
  events.OnAdClickedEvent.AddListener([this, alive](const std::string&, const platform::AdInfo& i) {
    if (!alive.expired()) OnClicked(i);
  });
  events.OnAdHiddenEvent.AddListener([this, alive](const std::string&, const platform::AdInfo& i) {
    if (!alive.expired()) OnHidden(i);
  });
  events.OnAdDisplayFailedEvent.AddListener(
      [this, alive](const std::string&, const platform::ErrorInfo& e, const platform::AdInfo& i) {
        if (!alive.expired()) OnDisplayFailed(e, i);
      });
  LoadInterstitial();
}

void VorneInterstitial::LoadInterstitial() {
  platform::Sdk::Mediation().LoadAd(AdFormat::Interstitial, _adUnitID);
  Log("Interstitial Loading...");
}

void VorneInterstitial::ShowInterstitial() {
  const std::shared_ptr<RemoteConfigData>& remote = VorneSdk::remoteConfigData;
  const VorneSdk* sdk = VorneSdk::Instance();
  const bool firstLaunch = sdk && sdk->PlayerInfo() && sdk->PlayerInfo()->_isFirstLaunch;
  // Without remote settings nothing says adverts may show.
  if (!remote || !remote->ShowInterstitial()) return;
  if (!remote->InterstitialFirstSession() && firstLaunch) return;
  if (firstLaunch && engine::Time::realtimeSinceStartup < remote->AdDelayFirstSession()) return;
  if (platform::Sdk::Mediation().IsAdReady(AdFormat::Interstitial, _adUnitID)) {
    platform::Sdk::Mediation().ShowAd(AdFormat::Interstitial, _adUnitID);
  } else {
    Log("Interstitial no interstitial ready");
  }
}

void VorneInterstitial::SubscribeOnInterstitialShown(std::function<void()> action) {
  const std::weak_ptr<int> alive = life_;
  platform::Sdk::Mediation().Events(AdFormat::Interstitial).OnAdDisplayedEvent.AddListener(
      [alive, action = std::move(action)](const std::string&, const platform::AdInfo&) {
        if (!alive.expired() && action) action();
      });
}

void VorneInterstitial::OnLoaded(const platform::AdInfo&) {
  retryAttempt = 0;
  Log("Interstitial Successfully loaded, ready to show to the player.");
}

void VorneInterstitial::OnLoadFailed(const platform::ErrorInfo&) {
  ++retryAttempt;
  const std::weak_ptr<int> alive = life_;
  RunLater(_mono, RetryDelay(retryAttempt), [this, alive] {
    if (!alive.expired()) LoadInterstitial();
  });
  Log("Interstitial Failed to load, retrying...");
}

void VorneInterstitial::OnDisplayed(const platform::AdInfo&) { Log("Interstitial Successfully shown"); }

void VorneInterstitial::OnDisplayFailed(const platform::ErrorInfo&, const platform::AdInfo&) { LoadInterstitial(); }

void VorneInterstitial::OnClicked(const platform::AdInfo&) { Log("Interstitial Player has clicked the ad."); }

void VorneInterstitial::OnHidden(const platform::AdInfo&) {
  LoadInterstitial();
  Log("Interstitial The ads has been closed by the player, preloading the next");
}

}  // namespace vorne
