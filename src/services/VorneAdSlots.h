#pragma once
// What the hub asks of its advert components, so its static operations (show, hide, switch
// adverts off, the banner / MREC exclusion) stand apart from how each format is loaded and
// paced; tests put fakes in these slots. Also the delayed call the components' reloads use.
#include <functional>
#include <string>

#include "services/VorneSdkData.h"

namespace engine {
class Behaviour;
}

namespace vorne {

// Called with true when the rewarded video was watched to the end.
using RewardedSucessCallback = std::function<void(bool success)>;

// A banner or an MREC.
class VorneAdView {
 public:
  virtual ~VorneAdView() = default;
  virtual void Show(bool force) = 0;
  virtual void Hide() = 0;
  virtual void SetPosition(AdPosition position) = 0;
  virtual void Destroy() = 0;
  virtual bool IsDestroyed() const = 0;
  virtual bool IsShown() const = 0;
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

// Runs `call` once `seconds` of the game clock have passed, as a timed sequence of `host`: it
// dies with the host, so no call outlives the component that asked for it.
void RunLater(engine::Behaviour* host, float seconds, std::function<void()> call);

// 2, 4, 8, 16, 32, then 64 s: the wait before the next load after `failures` failed loads.
float RetryDelay(int failures);

}  // namespace vorne
