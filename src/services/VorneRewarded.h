#pragma once
// Rewarded videos: keeps one video of the unit loaded (a bid first, then loads with the same
// back-off as interstitials), shows it on request with a placement and, when it closes, tells
// the single waiting caller whether the reward was earned. A video closed with its reward
// restarts the interstitial cool-down. A video that fails to display answers its caller with
// false at once, so nobody waits for a video that never came.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/BiddingSdk.h"
#include "platform/MediationSdk.h"
#include "services/VorneAdSlots.h"

namespace vorne {

class VorneRewarded : public VorneRewardedAd {
 public:
  explicit VorneRewarded(const VorneSdkData& data);

  engine::Behaviour* _mono = nullptr;  // runs the delayed reloads (the hub)

  void InitializeRewardedAds(engine::Behaviour* host);
  void InitializeAmazonRewarded();
  void InitializeMaxRewarded();
  void LoadRewardedAd();
  // Keeps the callback (replacing an earlier one) and shows the video if one is loaded; with
  // none loaded nothing more happens.
  void ShowRewardedAd(RewardedSucessCallback rewardedSuccessCallback, const std::string& placement);
  bool IsRewardedAdReady() const override;
  void ShowRewarded(const std::string& placement, RewardedSucessCallback callback) override {
    ShowRewardedAd(std::move(callback), placement);
  }
  // Calls `action` whenever the mediation SDK reports a rewarded video displayed.
  void SubscribeOnRewardedShown(std::function<void()> action);

  std::int32_t RetryAttempt() const { return _retryAttempt; }
  bool Success() const { return _success; }
  bool HasCallback() const { return static_cast<bool>(_rewardedSuccessCallback); }
  const std::string& AdUnitId() const { return _adUnitID; }

 private:
  void OnLoaded(const platform::AdInfo& info);
  void OnLoadFailed(const platform::ErrorInfo& error);
  void OnDisplayFailed(const platform::ErrorInfo& error, const platform::AdInfo& info);
  void OnClicked(const platform::AdInfo& info);
  void OnHidden(const platform::AdInfo& info);
  void OnReward(const platform::Reward& reward, const platform::AdInfo& info);

  std::int32_t _retryAttempt = 0;
  bool _success = false;
  std::string _adUnitID;
  std::string _amazonAdUnitId;
  RewardedSucessCallback _rewardedSuccessCallback;
  std::shared_ptr<platform::IBidRequest> bidRequest_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace vorne
