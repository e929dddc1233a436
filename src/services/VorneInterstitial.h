#pragma once
// Interstitials: keeps one advert of the unit loaded (a bid from the second network first, then
// the mediation SDK's loads, with a reload after 2, 4, 8, 16, 32 and then every 64 s of game
// time while loads fail) and shows it when the hub's cool-down allows and the remote switches
// and first-launch rules agree. The hub decides on the cool-down; this component on the rest.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/BiddingSdk.h"
#include "platform/MediationSdk.h"
#include "services/VorneAdSlots.h"

namespace vorne {

class VorneInterstitial : public VorneInterstitialAd {
 public:
  explicit VorneInterstitial(const VorneSdkData& data);

  std::int32_t retryAttempt = 0;       // failed loads since the last successful one
  engine::Behaviour* _mono = nullptr;  // runs the delayed reloads (the hub)

  // Stores the host and runs the bidding step, which ends in the first load.
  void InitializeInterstitialAd(engine::Behaviour* host);
  void InitializeAmazonInterstitial();
  void InitializeMaxInterstitialAds();
  void LoadInterstitial();
  // The remote switches, the first-launch rules and readiness; the cool-down is the hub's.
  void ShowInterstitial() override;
  // Calls `action` whenever the mediation SDK reports an interstitial displayed.
  void SubscribeOnInterstitialShown(std::function<void()> action);

  const std::string& AdUnitId() const { return _adUnitID; }

 private:
  void OnLoaded(const platform::AdInfo& info);
  void OnLoadFailed(const platform::ErrorInfo& error);
  void OnDisplayed(const platform::AdInfo& info);
  void OnDisplayFailed(const platform::ErrorInfo& error, const platform::AdInfo& info);
  void OnClicked(const platform::AdInfo& info);
  void OnHidden(const platform::AdInfo& info);

  std::string _adUnitID;
  std::string _amazonAdUnitId;
  std::shared_ptr<platform::IBidRequest> bidRequest_;
  // Events and delayed calls that arrive after this component is gone are dropped.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace vorne
