/*
 * Runs a cycle of load, show and reload driven by SDK events. Set-up goes through the bidding
 * step, whose continuation registers the listeners and asks for the first load. After that a
 * closed advert or a failed display starts the next load at once, while a failed load schedules
 * one with a growing delay. ShowInterstitial starts no load; it shows only what is already there.
 * Listeners and delayed calls are tied to life_, since they can fire after this object is gone.
 */
#include "services/VorneInterstitial.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "platform/Sdk.h"
#include "services/BidStep.h"
#include "services/VorneSdk.h"

namespace vorne {
namespace {

using engine::Debug::Log;
using platform::AdFormat;

}  // namespace

VorneInterstitial::VorneInterstitial(const VorneSdkData& data)
    : _adUnitID(data.ANDROID_INTERSTITIAL_AD_UNIT_ID), _amazonAdUnitId(data.AMAZON_ANDROID_INTERSTITIAL_AD_UNIT_ID) {}

void VorneInterstitial::InitializeInterstitialAd(engine::Behaviour* host) {
  // Set before the bidding step, because that leads to a load, and OnLoadFailed needs the host to
  // schedule its retry.
  _mono = host;
  InitializeAmazonInterstitial();
}

void VorneInterstitial::InitializeAmazonInterstitial() {
  BidStep step;
  step.format = AdFormat::Interstitial;
  step.kind = platform::BidKind::Interstitial;
  step.adUnitId = _adUnitID;
  step.bidUnitId = _amazonAdUnitId;
  step.skipped = "Skipping Amazon Interstitial initialization because the ad unit id is empty";
  step.starting = "Interstitial Initializing amazon interstitial";
  step.succeeded = "Interstitial Amazon interstitial initialized";
  step.failedPrefix = "Interstitial Amazon interstitial failed to initialize => ";
  bidRequest_ = RunBidStep(step, life_, [this] { InitializeMaxInterstitialAds(); });
}

void VorneInterstitial::InitializeMaxInterstitialAds() {
  platform::AdEvents& events = platform::Sdk::Mediation().Events(AdFormat::Interstitial);
  // Listeners go in before the first load so that its result is not missed. Calling this twice
  // would register them twice, and each closed advert would then start two loads.
  events.OnAdLoadedEvent.AddListener(WhileAlive(life_, [this](const platform::AdInfo& i) { OnLoaded(i); }));
  events.OnAdLoadFailedEvent.AddListener(WhileAlive(life_, [this](const platform::ErrorInfo& e) { OnLoadFailed(e); }));
  events.OnAdDisplayedEvent.AddListener(WhileAlive(life_, [this](const platform::AdInfo& i) { OnDisplayed(i); }));
  events.OnAdClickedEvent.AddListener(WhileAlive(life_, [this](const platform::AdInfo& i) { OnClicked(i); }));
  events.OnAdHiddenEvent.AddListener(WhileAlive(life_, [this](const platform::AdInfo& i) { OnHidden(i); }));
  events.OnAdDisplayFailedEvent.AddListener(WhileAlive(
      life_, [this](const platform::ErrorInfo& e, const platform::AdInfo& i) { OnDisplayFailed(e, i); }));
  LoadInterstitial();
}

void VorneInterstitial::LoadInterstitial() {
  platform::Sdk::Mediation().LoadAd(AdFormat::Interstitial, _adUnitID);
  Log("Interstitial Loading...");
}

void VorneInterstitial::ShowInterstitial() {
  const std::shared_ptr<RemoteConfigData>& remote = VorneSdk::remoteConfigData;
  const VorneSdk* sdk = VorneSdk::Instance();
  // False when there is no hub or no player info, so the first-launch rules below then do not
  // apply.
  const bool firstLaunch = sdk && sdk->PlayerInfo() && sdk->PlayerInfo()->_isFirstLaunch;
  // Without remote settings nothing says adverts may show.
  if (!remote || !remote->ShowInterstitial()) return;
  if (!remote->InterstitialFirstSession() && firstLaunch) return;
  // With a delay of 60, a first launch shows nothing at 45 seconds and may show from 60 on; later
  // launches skip this test.
  if (firstLaunch && engine::Time::realtimeSinceStartup < remote->AdDelayFirstSession()) return;
  if (platform::Sdk::Mediation().IsAdReady(AdFormat::Interstitial, _adUnitID)) {
    platform::Sdk::Mediation().ShowAd(AdFormat::Interstitial, _adUnitID);
  } else {
    Log("Interstitial no interstitial ready");
  }
}

// Subscriptions add up, and each action goes quiet once this component is gone.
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
  // Counted before the delay is worked out, so the first failure waits 2 s and the third 8 s. A
  // successful load sets it back to 0.
  ++retryAttempt;
  const std::weak_ptr<int> alive = life_;
  RunLater(_mono, RetryDelay(retryAttempt), [this, alive] {
    if (!alive.expired()) LoadInterstitial();
  });
  Log("Interstitial Failed to load, retrying...");
}

void VorneInterstitial::OnDisplayed(const platform::AdInfo&) { Log("Interstitial Successfully shown"); }

// Reloads without touching retryAttempt: only failed loads lengthen the delay.
void VorneInterstitial::OnDisplayFailed(const platform::ErrorInfo&, const platform::AdInfo&) { LoadInterstitial(); }

void VorneInterstitial::OnClicked(const platform::AdInfo&) { Log("Interstitial Player has clicked the ad."); }

void VorneInterstitial::OnHidden(const platform::AdInfo&) {
  LoadInterstitial();
  Log("Interstitial The ads has been closed by the player, preloading the next");
}

}  // namespace vorne
