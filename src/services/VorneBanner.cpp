#include "services/VorneBanner.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "platform/Sdk.h"
#include "services/VorneSdk.h"

namespace vorne {
namespace {

using engine::Debug::Log;
using engine::Debug::LogWarning;
using platform::AdFormat;

engine::Color ToColor(VorneColor c) { return {c.r, c.g, c.b, c.a}; }

// The six view events, each written as "<word> <What> =>" + unit + " " + network (or, for a
// failed load, the error code's name). An MREC's handlers do nothing.
void SubscribeViewEvents(AdFormat format, const std::weak_ptr<int>& life, bool write) {
  platform::AdEvents& events = platform::Sdk::Mediation().Events(format);
  auto line = [life, write](const char* what) {
    return [life, write, what](const std::string& unit, const platform::AdInfo& info) {
      if (!life.expired() && write) Log(std::string("Banner ") + what + " =>" + unit + " " + info.networkName);
    };
  };
  events.OnAdLoadedEvent.AddListener(line("Loaded"));
  events.OnAdLoadFailedEvent.AddListener([life, write](const std::string& unit, const platform::ErrorInfo& e) {
    if (!life.expired() && write) Log("Banner Failed to load =>" + unit + " " + platform::ErrorCodeName(e.code));
  });
  events.OnAdClickedEvent.AddListener(line("Clicked"));
  events.OnAdRevenuePaidEvent.AddListener(line("Revenue paid"));
  events.OnAdExpandedEvent.AddListener(line("Expanded"));
  events.OnAdCollapsedEvent.AddListener(line("Collapsed"));
}

}  // namespace

bool AdViewMayShow(bool force, const char* word) {
  const std::string w = word;
  const std::shared_ptr<RemoteConfigData>& remote = VorneSdk::remoteConfigData;
  const VorneSdk* sdk = VorneSdk::Instance();
  const bool firstLaunch = sdk && sdk->PlayerInfo() && sdk->PlayerInfo()->_isFirstLaunch;
  if (!force) {
    if (!remote || !remote->ShowBanner()) {
      Log(w + " disabled due to setting in remote config");
      return false;
    }
    if (!remote->BannerFirstSession() && firstLaunch) {
      Log(w + "  disabled for first session");
      return false;
    }
    if (firstLaunch && engine::Time::realtimeSinceStartup < remote->AdDelayFirstSession()) {
      Log(w + " Disabled because of first session delay");
      return false;
    }
  }
  if (VorneSdk::HasNoAds()) {
    Log(w + " No ads is bought, banner won't be shown, make sure to destroy the banner on max sdk to prevent background "
            "loading of ads that will never be shown");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- banner

VorneBanner::VorneBanner(const VorneSdkData& data)
    : _bannerAdUnitID(data.ANDROID_BANNER_AD_UNIT_ID),
      disableAdaptiveBanner_(data.DISABLE_ADAPTIVE_BANNER),
      _amazonBannerAdUnitId(data.AMAZON_ANDROID_BANNER_AD_UNIT_ID) {}

void VorneBanner::InitializeBannerAd(AdPosition bannerPosition, VorneColor bgColor) {
  const bool tablet = platform::Sdk::Mediation().IsTablet();
  InitializeAmazonBanner(tablet ? 728 : 320, tablet ? 90 : 50, bannerPosition, bgColor);
}

void VorneBanner::InitializeAmazonBanner(int width, int height, AdPosition bannerPosition, VorneColor bgColor) {
  if (_amazonBannerAdUnitId.empty()) {
    Log("Skipping Amazon banner initialization, no amazon banner id provided");
    InitializeMaxBanner(bannerPosition, bgColor);
    return;
  }
  Log("Banner Initializing amazon banner");
  bidRequest_ = platform::Sdk::Bidding().CreateBidRequest(platform::BidKind::Banner, width, height, _amazonBannerAdUnitId);
  const std::weak_ptr<int> alive = life_;
  bidRequest_->SetListeners(
      [this, alive, bannerPosition, bgColor](const platform::BidResponse& response) {
        if (alive.expired()) return;
        platform::Sdk::Mediation().SetLocalExtraParameter(AdFormat::Banner, _bannerAdUnitID, "amazon_ad_response", response);
        InitializeMaxBanner(bannerPosition, bgColor);
        bidRequest_->Dispose();
        Log("Banner Amazon banner initialized");
      },
      [this, alive, bannerPosition, bgColor](const platform::BidError& error) {
        if (alive.expired()) return;
        platform::Sdk::Mediation().SetLocalExtraParameter(AdFormat::Banner, _bannerAdUnitID, "amazon_ad_error", error);
        InitializeMaxBanner(bannerPosition, bgColor);
        bidRequest_->Dispose();
        LogWarning("Banner Amazon banner failed to initialize => " + error.message);
      });
  bidRequest_->LoadAd();
}

void VorneBanner::InitializeMaxBanner(AdPosition bannerPosition, VorneColor bgColor) {
  platform::IMediationSdk& max = platform::Sdk::Mediation();
  max.CreateAdView(AdFormat::Banner, _bannerAdUnitID, bannerPosition);
  max.SetBannerBackgroundColor(_bannerAdUnitID, ToColor(bgColor));
  SubscribeViewEvents(AdFormat::Banner, life_, true);
  if (disableAdaptiveBanner_) {
    max.SetBannerExtraParameter(_bannerAdUnitID, "adaptive_banner", "false");
    Log("Banner Adaptive banner disabled");
  }
  Log(std::string("Banner Creating banner with position =>") + AdPositionName(bannerPosition));
  _isBannerShown = false;
}

void VorneBanner::ShowBannerAd(bool force) {
  if (!AdViewMayShow(force, "Banner")) return;
  platform::Sdk::Mediation().ShowAdView(AdFormat::Banner, _bannerAdUnitID);
  _isBannerShown = true;
  Log("Banner Successfully shown");
}

void VorneBanner::HideBannerAd() {
  platform::Sdk::Mediation().HideAdView(AdFormat::Banner, _bannerAdUnitID);
  _isBannerShown = false;
  Log("Banner Successfully hidden");
}

void VorneBanner::DestroyBannerAd() {
  platform::Sdk::Mediation().DestroyAdView(AdFormat::Banner, _bannerAdUnitID);
  _isBannerShown = false;
  _isDestroyed = true;
  Log("Banner Successfully destroyed");
}

void VorneBanner::SetBannerPosition(AdPosition bannerPosition) {
  platform::Sdk::Mediation().UpdateBannerPosition(_bannerAdUnitID, bannerPosition);
  Log(std::string("Banner Position set to =>") + AdPositionName(bannerPosition));
}

void VorneBanner::ToggleBannerAutoRefresh(bool state) {
  if (state) {
    platform::Sdk::Mediation().StartAdViewAutoRefresh(AdFormat::Banner, _bannerAdUnitID);
    Log("Banner Auto refresh enabled");
  } else {
    platform::Sdk::Mediation().StopAdViewAutoRefresh(AdFormat::Banner, _bannerAdUnitID);
    Log("Banner Auto refresh disabled,banner ads should be loaded by hand");
  }
}

// ---------------------------------------------------------------- MREC

VorneMrec::VorneMrec(const VorneSdkData& data)
    : _MrecAdUnitID(data.ANDROID_MREC_AD_UNIT_ID), _MrecAmazonAdUnitId(data.AMAZON_ANDROID_MREC_AD_UNIT_ID) {}

void VorneMrec::InitializeMrecAd(AdPosition mrecPosition) { InitializeAmazonMrec(300, 250, mrecPosition); }

void VorneMrec::InitializeAmazonMrec(int width, int height, AdPosition mrecPosition) {
  if (_MrecAmazonAdUnitId.empty()) {
    LogWarning("Amazon Mrec Ad Unit Id is empty, can't initialize amazon mrec");
    InitializeMaxMrec(mrecPosition);
    return;
  }
  Log("Initializing amazon Mrec");
  bidRequest_ = platform::Sdk::Bidding().CreateBidRequest(platform::BidKind::Banner, width, height, _MrecAmazonAdUnitId);
  const std::weak_ptr<int> alive = life_;
  bidRequest_->SetListeners(
      [this, alive, mrecPosition](const platform::BidResponse& response) {
        if (alive.expired()) return;
        platform::Sdk::Mediation().SetLocalExtraParameter(AdFormat::Mrec, _MrecAdUnitID, "amazon_ad_response", response);
        InitializeMaxMrec(mrecPosition);
        bidRequest_->Dispose();
        Log("Amazon Mrec initialized");
      },
      [this, alive, mrecPosition](const platform::BidError& error) {
        if (alive.expired()) return;
        platform::Sdk::Mediation().SetLocalExtraParameter(AdFormat::Mrec, _MrecAdUnitID, "amazon_ad_error", error);
        InitializeMaxMrec(mrecPosition);
        bidRequest_->Dispose();
        LogWarning("Amazon Mrec failed to initialize => " + error.message);
      });
  bidRequest_->LoadAd();
}

void VorneMrec::InitializeMaxMrec(AdPosition mrecPosition) {
  platform::Sdk::Mediation().CreateAdView(AdFormat::Mrec, _MrecAdUnitID, mrecPosition);
  SubscribeViewEvents(AdFormat::Mrec, life_, false);
  Log(std::string("Creating mrec with position =>") + AdPositionName(mrecPosition));
  _isMrecShown = false;
  _isDestroyed = false;
}

void VorneMrec::ShowMrecAd(bool force) {
  if (!AdViewMayShow(force, "Mrec")) return;
  platform::Sdk::Mediation().ShowAdView(AdFormat::Mrec, _MrecAdUnitID);
  _isMrecShown = true;
  Log("mrec Successfully shown");
}

void VorneMrec::HideMrecAd() {
  platform::Sdk::Mediation().HideAdView(AdFormat::Mrec, _MrecAdUnitID);
  _isMrecShown = false;
  Log("Mrec Successfully hidden");
}

void VorneMrec::DestroyMrecAd() {
  platform::Sdk::Mediation().DestroyAdView(AdFormat::Mrec, _MrecAdUnitID);
  _isMrecShown = false;
  _isDestroyed = true;
  Log("Mrec Successfully destroyed");
}

void VorneMrec::ToggleBannerAutoRefresh(bool state) {
  if (state) {
    platform::Sdk::Mediation().StartAdViewAutoRefresh(AdFormat::Mrec, _MrecAdUnitID);
    Log("Mrec Auto refresh enabled");
  } else {
    platform::Sdk::Mediation().StopAdViewAutoRefresh(AdFormat::Mrec, _MrecAdUnitID);
    Log("Mrec Auto refresh disabled,banner ads should be loaded by hand");
  }
}

}  // namespace vorne
