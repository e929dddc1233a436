/*
 * Links a reward callback to the video being shown. ShowRewardedAd stores the callback and clears
 * _success, the reward event sets _success, and the hidden event reads it, reports the outcome and
 * loads the next video. A failed display is the other way out and reports false. Set-up runs the
 * bidding step, then the listeners, then the first load; failed loads are retried through the host
 * after a growing delay.
 */
#include "services/VorneRewarded.h"

#include "engine/Log.h"
#include "platform/Sdk.h"
#include "services/BidStep.h"
#include "services/Invariant.h"
#include "services/VorneSdk.h"

namespace vorne {
namespace {

using engine::Debug::Log;
using platform::AdFormat;

}  // namespace

VorneRewarded::VorneRewarded(const VorneSdkData& data)
    : _adUnitID(data.ANDROID_REWARDED_AD_UNIT_ID), _amazonAdUnitId(data.AMAZON_ANDROID_REWARDED_AD_UNIT_ID) {}

void VorneRewarded::InitializeRewardedAds(engine::Behaviour* host) {
  // Must be in place before the bidding step leads to a load, since OnLoadFailed schedules its
  // retry on this host.
  _mono = host;
  InitializeAmazonRewarded();
}

void VorneRewarded::InitializeAmazonRewarded() {
  BidStep step;
  step.format = AdFormat::Rewarded;
  step.kind = platform::BidKind::Video;
  step.width = 320;
  step.height = 480;
  step.adUnitId = _adUnitID;
  step.bidUnitId = _amazonAdUnitId;
  step.skipped = "Skipping Amazon Rewarded initialization because the ad unit id is empty";
  step.starting = "Rewarded Initializing amazon rewarded";
  step.succeeded = "Rewarded Qmazon Rewarded initialized";
  step.failedPrefix = "Rewarded Amazon Rewarded failed to initialize => ";
  bidRequest_ = RunBidStep(step, life_, [this] { InitializeMaxRewarded(); });
}

void VorneRewarded::InitializeMaxRewarded() {
  platform::AdEvents& events = platform::Sdk::Mediation().Events(AdFormat::Rewarded);
  // Registered before the first load so that its outcome is heard. A second run would double the
  // listeners and with them the reloads.
  events.OnAdLoadedEvent.AddListener(WhileAlive(life_, [this](const platform::AdInfo& i) { OnLoaded(i); }));
  events.OnAdLoadFailedEvent.AddListener(WhileAlive(life_, [this](const platform::ErrorInfo& e) { OnLoadFailed(e); }));
  // Displayed: nothing here (the hub only writes the cool-down's value).
  events.OnAdClickedEvent.AddListener(WhileAlive(life_, [this](const platform::AdInfo& i) { OnClicked(i); }));
  events.OnAdHiddenEvent.AddListener(WhileAlive(life_, [this](const platform::AdInfo& i) { OnHidden(i); }));
  events.OnAdDisplayFailedEvent.AddListener(WhileAlive(
      life_, [this](const platform::ErrorInfo& e, const platform::AdInfo& i) { OnDisplayFailed(e, i); }));
  events.OnAdReceivedRewardEvent.AddListener(
      WhileAlive(life_, [this](const platform::Reward& r, const platform::AdInfo& i) { OnReward(r, i); }));
  LoadRewardedAd();
}

void VorneRewarded::LoadRewardedAd() {
  platform::Sdk::Mediation().LoadAd(AdFormat::Rewarded, _adUnitID);
  Log("Rewarded Loading a rewarded ad...");
}

bool VorneRewarded::IsRewardedAdReady() const { return platform::Sdk::Mediation().IsAdReady(AdFormat::Rewarded, _adUnitID); }

void VorneRewarded::ShowRewardedAd(RewardedSucessCallback rewardedSuccessCallback, const std::string& placement) {
  // Clears what an earlier video left behind; otherwise closing this one early would count as
  // earning its reward.
  _success = false;
  _rewardedSuccessCallback = std::move(rewardedSuccessCallback);
  if (IsRewardedAdReady()) platform::Sdk::Mediation().ShowAd(AdFormat::Rewarded, _adUnitID, placement);
}

// The action runs on display, before it is known whether a reward is earned.
void VorneRewarded::SubscribeOnRewardedShown(std::function<void()> action) {
  const std::weak_ptr<int> alive = life_;
  platform::Sdk::Mediation().Events(AdFormat::Rewarded).OnAdDisplayedEvent.AddListener(
      [alive, action = std::move(action)](const std::string&, const platform::AdInfo&) {
        if (!alive.expired() && action) action();
      });
}

void VorneRewarded::OnLoaded(const platform::AdInfo&) {
  _retryAttempt = 0;
  Log("Rewarded Loaded, ready to show to the player");
}

void VorneRewarded::OnLoadFailed(const platform::ErrorInfo& error) {
  ++_retryAttempt;
  const std::weak_ptr<int> alive = life_;
  // The token is tested when the delay ends, not when it starts, because the component may go away
  // in between.
  RunLater(_mono, RetryDelay(_retryAttempt), [this, alive] {
    if (!alive.expired()) LoadRewardedAd();
  });
  Log("Rewarded Failed to load, retrying ... => " + _adUnitID + " " + platform::ErrorCodeName(error.code) + " " + error.message);
}

void VorneRewarded::OnDisplayFailed(const platform::ErrorInfo& error, const platform::AdInfo&) {
  Log("Rewarded Failed to display => " + _adUnitID + " " + platform::ErrorCodeName(error.code) + " " + error.message +
      " maybe is an ad that is buggy or not working properly.");
  LoadRewardedAd();
  // No video will close for this show, so its caller hears now that nothing was earned.
  RewardedSucessCallback callback = std::move(_rewardedSuccessCallback);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly. Doing so
  // before the call keeps any callback that a new show stores during it.
  _rewardedSuccessCallback = nullptr;
  _success = false;
  if (callback) callback(false);
}

void VorneRewarded::OnClicked(const platform::AdInfo& info) { Log("Rewarded Clicked => " + _adUnitID + " " + info.networkName); }

void VorneRewarded::OnHidden(const platform::AdInfo&) {
  // The callback is taken first: it may show the next video, which stores a callback of its own.
  RewardedSucessCallback callback = std::move(_rewardedSuccessCallback);
  _rewardedSuccessCallback = nullptr;
  // Copied before the callback runs: if that shows another video, ShowRewardedAd resets _success,
  // and the log line below would report the wrong outcome.
  const bool success = _success;
  if (success) {
    if (callback) callback(true);
    // Runs for an earned reward even when no callback was given; a video closed without one starts
    // no cool-down here.
    if (VorneSdk* sdk = VorneSdk::Instance()) sdk->StartCooldownBetweenInterstitial();
  } else if (callback) {
    callback(false);
  }
  Log("Rewarded Successfully seen by the player with success status => " + BoolText(success) + ", preloading next ad...");
  LoadRewardedAd();
}

// Only notes the reward; the caller hears of it in OnHidden, once the video has closed. A repeated
// reward event changes nothing.
void VorneRewarded::OnReward(const platform::Reward&, const platform::AdInfo&) { _success = true; }

}  // namespace vorne
