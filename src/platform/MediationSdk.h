#pragma once
// The ad-mediation SDK as the kit uses it: verbose logging, the user id, its start (answered
// by an event whether or not it succeeded), its own debugger, and the advert formats.
//
// Full-screen formats (interstitial, rewarded video) are loaded by unit id, tested for
// readiness and shown; view formats (banner, MREC) are created once at a position and then
// shown, hidden, moved or destroyed, the SDK loading and refreshing a created view by itself.
// Each format has its own set of events (loaded, load failed, displayed, display failed,
// clicked, hidden, revenue paid, reward received, expanded, collapsed), delivered on the main
// thread, never inside the call that caused them.
#include <array>
#include <string>

#include "engine/Event.h"
#include "engine/Math.h"
#include "platform/BiddingSdk.h"

namespace platform {

struct SdkConfiguration {
  bool isSuccessfullyInitialized = false;
  bool isTestModeEnabled = false;
  std::string countryCode;
};

enum class AdFormat { Banner, Mrec, Interstitial, Rewarded, RewardedInterstitial };
inline constexpr int kAdFormatCount = 5;
const char* AdFormatName(AdFormat format);   // "banner", "mrec", "interstitial", "rewarded", "rewarded_interstitial"
const char* AdFormatLabel(AdFormat format);  // as the SDK names it in AdInfo: "BANNER", "MREC", "INTER", "REWARDED", "REWARDED_INTER"

enum class AdViewPosition { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };
const char* AdViewPositionName(AdViewPosition position);

// The SDK's description of one advert.
struct AdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;  // AdFormatLabel
  std::string networkName;
  std::string networkPlacement;
  std::string placement;
  std::string creativeIdentifier;
  double revenue = 0;  // US dollars; -1 when unknown
  std::string revenuePrecision;
};

struct ErrorInfo {
  int code = 0;
  std::string message;
};
// The SDK's name of an error code ("NoFill" for 204, ...; "Unspecified" for one it has no name for).
std::string ErrorCodeName(int code);
inline constexpr int kErrorNoFill = 204;
inline constexpr int kErrorFullscreenAdAlreadyShowing = -23;
inline constexpr int kErrorFullscreenAdNotReady = -24;
inline constexpr int kErrorAdDisplayFailed = -4205;

struct Reward {
  std::string label;
  int amount = 0;
};

struct AdEvents {
  engine::Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
  engine::Event<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;
  engine::Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
  engine::Event<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
  engine::Event<const std::string&, const AdInfo&> OnAdClickedEvent;
  engine::Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
  engine::Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
  engine::Event<const std::string&, const Reward&, const AdInfo&> OnAdReceivedRewardEvent;
  engine::Event<const std::string&, const AdInfo&> OnAdExpandedEvent;
  engine::Event<const std::string&, const AdInfo&> OnAdCollapsedEvent;
};

class IMediationSdk {
 public:
  virtual ~IMediationSdk() = default;
  virtual void SetVerboseLogging(bool on) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  // Starts the SDK; OnSdkInitializedEvent follows on the main thread.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ShowMediationDebugger() = 0;
  // The SDK's own version, as its debugging screens show it.
  virtual std::string SdkVersion() const = 0;
  virtual bool IsTablet() const = 0;

  // Full-screen formats.
  virtual void LoadAd(AdFormat format, const std::string& adUnitId) = 0;
  virtual bool IsAdReady(AdFormat format, const std::string& adUnitId) const = 0;
  virtual void ShowAd(AdFormat format, const std::string& adUnitId, const std::string& placement = "",
                      const std::string& customData = "") = 0;
  virtual void SetLocalExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& name,
                                      const BidObject& value) = 0;

  // View formats (banner, MREC).
  virtual void CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) = 0;
  virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& name, const std::string& value) = 0;
  virtual void ShowAdView(AdFormat format, const std::string& adUnitId) = 0;
  virtual void HideAdView(AdFormat format, const std::string& adUnitId) = 0;
  virtual void DestroyAdView(AdFormat format, const std::string& adUnitId) = 0;
  virtual void UpdateBannerPosition(const std::string& adUnitId, AdViewPosition position) = 0;
  virtual void StartAdViewAutoRefresh(AdFormat format, const std::string& adUnitId) = 0;
  virtual void StopAdViewAutoRefresh(AdFormat format, const std::string& adUnitId) = 0;

  AdEvents& Events(AdFormat format) { return events_[static_cast<std::size_t>(format)]; }
  engine::Event<const SdkConfiguration&> OnSdkInitializedEvent;

 private:
  std::array<AdEvents, kAdFormatCount> events_;
};

}  // namespace platform
