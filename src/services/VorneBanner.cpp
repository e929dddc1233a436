/*
 * Drives the two view formats, banner and MREC, through the same path: an Amazon bid step first,
 * then creation of the view in the mediation SDK as its continuation. Showing and hiding may be
 * asked for before the view exists; the shown flag then holds the wish, and creation carries it
 * out. AdViewMayShow decides for both formats whether a show request is granted. Destroying sets a
 * flag that stops a creation still to come.
 */
#include "services/VorneBanner.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "platform/Sdk.h"
#include "services/BidStep.h"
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
  // Builds a handler for the events that share one signature. `what` is kept as a bare pointer, so
  // it must be a string literal or otherwise outlive the subscription.
  auto line = [life, write](const char* what) {
    return [life, write, what](const std::string& unit, const platform::AdInfo& info) {
      // The handlers stay subscribed with the mediation SDK, so each checks that its owner is
      // still alive. With `write` false they stay silent.
      if (!life.expired() && write) Log(std::string("Banner ") + what + " =>" + unit + " " + info.networkName);
    };
  };
  events.OnAdLoadedEvent.AddListener(line("Loaded"));
  // Written apart from the others because a failed load brings an error record instead of advert
  // details.
  events.OnAdLoadFailedEvent.AddListener([life, write](const std::string& unit, const platform::ErrorInfo& e) {
    if (!life.expired() && write) Log("Banner Failed to load =>" + unit + " " + platform::ErrorCodeName(e.code));
  });
  events.OnAdClickedEvent.AddListener(line("Clicked"));
  events.OnAdRevenuePaidEvent.AddListener(line("Revenue paid"));
  events.OnAdExpandedEvent.AddListener(line("Expanded"));
  events.OnAdCollapsedEvent.AddListener(line("Collapsed"));
}

}  // namespace

// Decides whether a banner or MREC may show, logging the reason for a refusal under `word`.
// `force` passes over the remote settings and the first session rules, but not the no-adverts
// purchase, which is tested last for both kinds of request.
bool AdViewMayShow(bool force, const char* word) {
  const std::string w = word;
  const std::shared_ptr<RemoteConfigData>& remote = VorneSdk::remoteConfigData;
  const VorneSdk* sdk = VorneSdk::Instance();
  // Without a hub or player record the launch does not count as the first, so the first session
  // rules do not apply.
  const bool firstLaunch = sdk && sdk->PlayerInfo() && sdk->PlayerInfo()->_isFirstLaunch;
  if (!force) {
    // A remote configuration that has not been set refuses an unforced show just as a switched-off
    // banner does.
    if (!remote || !remote->ShowBanner()) {
      Log(w + " disabled due to setting in remote config");
      return false;
    }
    if (!remote->BannerFirstSession() && firstLaunch) {
      Log(w + "  disabled for first session");
      return false;
    }
    // Applies to the first launch only: with a delay of 60, a request 45 s after start-up is
    // refused and one at 60 s passes.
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
  // The bid is asked for at the size of the device's banner: 728x90 on a tablet, 320x50 otherwise.
  InitializeAmazonBanner(tablet ? 728 : 320, tablet ? 90 : 50, bannerPosition, bgColor);
}

void VorneBanner::InitializeAmazonBanner(int width, int height, AdPosition bannerPosition, VorneColor bgColor) {
  BidStep step;
  step.format = AdFormat::Banner;
  step.kind = platform::BidKind::Banner;
  step.width = width;
  step.height = height;
  step.adUnitId = _bannerAdUnitID;
  step.bidUnitId = _amazonBannerAdUnitId;
  step.skipped = "Skipping Amazon banner initialization, no amazon banner id provided";
  step.starting = "Banner Initializing amazon banner";
  step.succeeded = "Banner Amazon banner initialized";
  step.failedPrefix = "Banner Amazon banner failed to initialize => ";
  step.warnOnFailure = true;
  step.disposeWhenAnswered = true;
  // Creation of the view is handed over as the continuation, with position and colour copied into
  // it because these parameters end with this call. life_ goes along since the continuation uses
  // `this`.
  bidRequest_ = RunBidStep(step, life_, [this, bannerPosition, bgColor] { InitializeMaxBanner(bannerPosition, bgColor); });
}

void VorneBanner::InitializeMaxBanner(AdPosition bannerPosition, VorneColor bgColor) {
  if (_isDestroyed) return;  // adverts were switched off while the bid was out
  platform::IMediationSdk& max = platform::Sdk::Mediation();
  // A show request made before this point could only set the flag. It is remembered here, the flag
  // is cleared for the new view, and the view is shown at the end if it was wanted.
  const bool showNow = _isBannerShown;
  max.CreateAdView(AdFormat::Banner, _bannerAdUnitID, bannerPosition);
  // From here on show, hide, move and destroy reach the mediation SDK; before it they must not
  // name a view that does not exist.
  created_ = true;
  max.SetBannerBackgroundColor(_bannerAdUnitID, ToColor(bgColor));
  SubscribeViewEvents(AdFormat::Banner, life_, true);
  // Set before the view is first shown below; without the switch the SDK's own setting for
  // adaptive banners stands.
  if (disableAdaptiveBanner_) {
    max.SetBannerExtraParameter(_bannerAdUnitID, "adaptive_banner", "false");
    Log("Banner Adaptive banner disabled");
  }
  Log(std::string("Banner Creating banner with position =>") + AdPositionName(bannerPosition));
  _isBannerShown = false;
  if (showNow) {
    max.ShowAdView(AdFormat::Banner, _bannerAdUnitID);
    _isBannerShown = true;
  }
}

void VorneBanner::ShowBannerAd(bool force) {
  if (!AdViewMayShow(force, "Banner")) return;
  // Before creation this only records the wish in the flag below, which InitializeMaxBanner reads.
  // A granted request is therefore logged as shown even when the view is still to come.
  if (created_) platform::Sdk::Mediation().ShowAdView(AdFormat::Banner, _bannerAdUnitID);
  _isBannerShown = true;
  Log("Banner Successfully shown");
}

void VorneBanner::HideBannerAd() {
  if (created_) platform::Sdk::Mediation().HideAdView(AdFormat::Banner, _bannerAdUnitID);
  // Clearing the flag also withdraws a show request still waiting for the view to be created.
  _isBannerShown = false;
  Log("Banner Successfully hidden");
}

void VorneBanner::DestroyBannerAd() {
  if (created_) platform::Sdk::Mediation().DestroyAdView(AdFormat::Banner, _bannerAdUnitID);
  _isBannerShown = false;
  // Set even when no view exists yet, so that a continuation arriving later returns at once
  // instead of creating a banner nobody wants.
  _isDestroyed = true;
  Log("Banner Successfully destroyed");
}

void VorneBanner::SetBannerPosition(AdPosition bannerPosition) {
  if (created_) platform::Sdk::Mediation().UpdateBannerPosition(_bannerAdUnitID, bannerPosition);
  Log(std::string("Banner Position set to =>") + AdPositionName(bannerPosition));
}

void VorneBanner::ToggleBannerAutoRefresh(bool state) {
  if (state) {
    // Refresh is switched by format and ad unit, so the MREC's own refresh is not touched.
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

// An MREC has one size, 300x250, so unlike the banner it needs no tablet check.
void VorneMrec::InitializeMrecAd(AdPosition mrecPosition) { InitializeAmazonMrec(300, 250, mrecPosition); }

void VorneMrec::InitializeAmazonMrec(int width, int height, AdPosition mrecPosition) {
  BidStep step;
  step.format = AdFormat::Mrec;
  // The MREC bids as a banner kind and is told apart by its format and size.
  step.kind = platform::BidKind::Banner;
  step.width = width;
  step.height = height;
  step.adUnitId = _MrecAdUnitID;
  step.bidUnitId = _MrecAmazonAdUnitId;
  step.skipped = "Amazon Mrec Ad Unit Id is empty, can't initialize amazon mrec";
  step.starting = "Initializing amazon Mrec";
  step.succeeded = "Amazon Mrec initialized";
  step.failedPrefix = "Amazon Mrec failed to initialize => ";
  // Unlike the banner's step, this one also asks for a warning when no Amazon id is set.
  step.warnWhenSkipped = true;
  step.warnOnFailure = true;
  step.disposeWhenAnswered = true;
  bidRequest_ = RunBidStep(step, life_, [this, mrecPosition] { InitializeMaxMrec(mrecPosition); });
}

void VorneMrec::InitializeMaxMrec(AdPosition mrecPosition) {
  if (_isDestroyed) return;  // adverts were switched off while the bid was out
  // As with the banner, a show request made while the view did not exist is kept here and carried
  // out once it does.
  const bool showNow = _isMrecShown;
  platform::Sdk::Mediation().CreateAdView(AdFormat::Mrec, _MrecAdUnitID, mrecPosition);
  created_ = true;
  // Subscribed with writing off, so MREC events leave no lines in the log.
  SubscribeViewEvents(AdFormat::Mrec, life_, false);
  Log(std::string("Creating mrec with position =>") + AdPositionName(mrecPosition));
  _isMrecShown = false;
  _isDestroyed = false;
  if (showNow) {
    platform::Sdk::Mediation().ShowAdView(AdFormat::Mrec, _MrecAdUnitID);
    _isMrecShown = true;
  }
}

void VorneMrec::ShowMrecAd(bool force) {
  // Held to the same rules as the banner, including the remote ShowBanner switch; the word only
  // changes the log text.
  if (!AdViewMayShow(force, "Mrec")) return;
  if (created_) platform::Sdk::Mediation().ShowAdView(AdFormat::Mrec, _MrecAdUnitID);
  // Set with or without a view, so InitializeMaxMrec can show it later.
  _isMrecShown = true;
  Log("mrec Successfully shown");
}

void VorneMrec::HideMrecAd() {
  if (created_) platform::Sdk::Mediation().HideAdView(AdFormat::Mrec, _MrecAdUnitID);
  _isMrecShown = false;
  Log("Mrec Successfully hidden");
}

void VorneMrec::DestroyMrecAd() {
  if (created_) platform::Sdk::Mediation().DestroyAdView(AdFormat::Mrec, _MrecAdUnitID);
  _isMrecShown = false;
  // Stops InitializeMaxMrec if its bid is still out, as the first check there returns on this
  // flag.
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
