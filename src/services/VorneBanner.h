#pragma once
// The banner and the MREC: each is created once at start-up (after a bid from the second
// network when a slot id is set), then shown or hidden on request by the remote switches and
// first-launch rules, and destroyed for good when adverts are switched off. The mediation SDK
// loads and refreshes a created view by itself; the kit never asks a view to load.
#include <memory>
#include <string>

#include "platform/BiddingSdk.h"
#include "platform/MediationSdk.h"
#include "services/VorneAdSlots.h"

namespace vorne {

class VorneBanner : public VorneAdView {
 public:
  explicit VorneBanner(const VorneSdkData& data);

  // 728 x 90 on a tablet, else 320 x 50; then the bidding step and the mediation banner.
  void InitializeBannerAd(AdPosition bannerPosition, VorneColor bgColor);
  void InitializeAmazonBanner(int width, int height, AdPosition bannerPosition, VorneColor bgColor);
  void InitializeMaxBanner(AdPosition bannerPosition, VorneColor bgColor);
  void ShowBannerAd(bool force = false);
  void HideBannerAd();
  void DestroyBannerAd();
  void SetBannerPosition(AdPosition bannerPosition);
  void ToggleBannerAutoRefresh(bool state);

  bool IsBannerShown() const { return _isBannerShown; }
  bool IsDestroyed() const override { return _isDestroyed; }
  bool IsShown() const override { return _isBannerShown; }
  void Show(bool force) override { ShowBannerAd(force); }
  void Hide() override { HideBannerAd(); }
  void SetPosition(AdPosition position) override { SetBannerPosition(position); }
  void Destroy() override { DestroyBannerAd(); }
  const std::string& AdUnitId() const { return _bannerAdUnitID; }

 private:
  std::string _bannerAdUnitID;
  bool disableAdaptiveBanner_ = false;
  std::string _amazonBannerAdUnitId;
  bool _isBannerShown = false;
  bool _isDestroyed = false;
  std::shared_ptr<platform::IBidRequest> bidRequest_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

class VorneMrec : public VorneAdView {
 public:
  explicit VorneMrec(const VorneSdkData& data);

  void InitializeMrecAd(AdPosition mrecPosition);
  void InitializeAmazonMrec(int width, int height, AdPosition mrecPosition);
  void InitializeMaxMrec(AdPosition mrecPosition);
  void ShowMrecAd(bool force = false);
  void HideMrecAd();
  void DestroyMrecAd();
  void ToggleBannerAutoRefresh(bool state);

  bool IsMrecShown() const { return _isMrecShown; }
  bool IsDestroyed() const override { return _isDestroyed; }
  bool IsShown() const override { return _isMrecShown; }
  void Show(bool force) override { ShowMrecAd(force); }
  void Hide() override { HideMrecAd(); }
  // An MREC stays where it was created.
  void SetPosition(AdPosition) override {}
  void Destroy() override { DestroyMrecAd(); }
  const std::string& AdUnitId() const { return _MrecAdUnitID; }

 private:
  std::string _MrecAdUnitID;
  std::string _MrecAmazonAdUnitId;
  bool _isMrecShown = false;
  bool _isDestroyed = false;
  std::shared_ptr<platform::IBidRequest> bidRequest_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// The show rules both views share; true when the view may show. `word` starts the messages
// ("Banner" or "Mrec").
bool AdViewMayShow(bool force, const char* word);

}  // namespace vorne
