#pragma once
// What the hub asks of its advert components, so its static operations (show, hide, switch
// adverts off, the banner / MREC exclusion) stand apart from how each format is loaded and
// paced.
#include <functional>
#include <string>

#include "services/VorneSdkData.h"

namespace vorne {

// Called with true when the rewarded video was watched to the end.
using RewardedSucessCallback = std::function<void(bool rewarded)>;

// A banner or an MREC.
class VorneAdView {
 public:
  virtual ~VorneAdView() = default;
  virtual void Show(bool force) = 0;
  virtual void Hide() = 0;
  virtual void SetPosition(AdPosition position) = 0;
  virtual void Destroy() = 0;
  virtual bool IsDestroyed() const = 0;
};

class VorneInterstitialAd {
 public:
  virtual ~VorneInterstitialAd() = default;
  virtual void ShowInterstitial() = 0;
};

class VorneRewardedAd {
 public:
  virtual ~VorneRewardedAd() = default;
  virtual bool IsRewardedAdReady() const = 0;
  virtual void ShowRewarded(const std::string& placement, RewardedSucessCallback callback) = 0;
};

}  // namespace vorne
