#pragma once
// The local stand-ins of the outside SDKs: each does what the real one would visibly do,
// answers on the main thread after its knob's delay, and records every call it receives in
// ServiceEvents.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "engine/Component.h"

#include "platform/AnalyticsSdk.h"
#include "platform/AttributionSdk.h"
#include "platform/BiddingSdk.h"
#include "platform/DebugOptions.h"
#include "platform/LegacyPrefsReader.h"
#include "platform/MediationSdk.h"
#include "platform/StandInAdLayer.h"
#include "platform/StandInKnobs.h"
#include "platform/StandInReviewSheet.h"
#include "platform/StoreSdk.h"

namespace platform {

// What the stand-ins report as their SDK version: no real SDK's number, so no screen mistakes one for it.
inline constexpr const char* kStandInSdkVersion = "1.0.0 (stand-in)";

// Keeps loaded adverts per unit, deals fill and failures by its knobs, draws what it shows on
// a StandInAdLayer and pauses the game clock while a full-screen advert is up, as a phone
// pauses the game under another activity. Every event it reports is recorded beside the calls.
class MediationStandIn final : public IMediationSdk {
 public:
  explicit MediationStandIn(StandInKnobs::Mediation knobs) : k_(std::move(knobs)) {}
  void SetVerboseLogging(bool on) override;
  void SetUserId(const std::string& userId) override;
  void InitializeSdk() override;
  bool IsInitialized() const override { return initialized_; }
  void ShowMediationDebugger() override;
  std::string SdkVersion() const override { return kStandInSdkVersion; }
  bool IsTablet() const override { return k_.tablet; }

  void LoadAd(AdFormat format, const std::string& adUnitId) override;
  bool IsAdReady(AdFormat format, const std::string& adUnitId) const override;
  void ShowAd(AdFormat format, const std::string& adUnitId, const std::string& placement,
              const std::string& customData) override;
  void SetLocalExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& name,
                              const BidObject& value) override;

  void CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) override;
  void SetBannerExtraParameter(const std::string& adUnitId, const std::string& name, const std::string& value) override;
  void ShowAdView(AdFormat format, const std::string& adUnitId) override;
  void HideAdView(AdFormat format, const std::string& adUnitId) override;
  void DestroyAdView(AdFormat format, const std::string& adUnitId) override;
  void UpdateBannerPosition(const std::string& adUnitId, AdViewPosition position) override;
  void StartAdViewAutoRefresh(AdFormat format, const std::string& adUnitId) override;
  void StopAdViewAutoRefresh(AdFormat format, const std::string& adUnitId) override;

  // The full-screen advert on screen, if any (tests and the driver).
  bool FullScreenShowing() const { return showing_.has_value(); }

 private:
  struct View {
    int id = 0;  // tells a view from a later one of the same unit
    AdFormat format = AdFormat::Banner;
    AdViewPosition position = AdViewPosition::BottomCenter;
    engine::Color background;
    bool visible = false, loaded = false, autoRefresh = true;
    bool impressionDue = false;  // the loaded creative has not been seen yet
    int refreshes = 0;           // bumped to cancel the pending refresh
    bool expanded = false;       // a tapped creative that expands, until it collapses
    AdInfo info;
  };
  struct Showing {
    AdFormat format;
    AdInfo info;
    float countdown = 0;
    bool rewardGranted = false;
    float savedTimeScale = 1;
  };

  AdFormatKnobs KnobsOf(AdFormat format) const { return k_.For(AdFormatName(format)); }
  // Whether the next load of the format fills, by the knobs: the first failures, then the share.
  bool NextLoadFills(AdFormat format);
  AdInfo InfoFor(AdFormat format, const std::string& adUnitId);
  void Report(AdFormat format, const char* event, const std::string& adUnitId, nlohmann::json args = nlohmann::json::object());
  StandInAdLayer& Layer();
  void LoadView(const std::string& adUnitId);
  void RefreshView(const std::string& adUnitId);
  void DrawView(const std::string& adUnitId);
  void ViewImpression(const std::string& adUnitId);
  void ScheduleRefresh(const std::string& adUnitId);
  void CloseFullScreen();
  void ReportReward(const AdInfo& info);
  void ClickView(const std::string& adUnitId);

  StandInKnobs::Mediation k_;
  bool initialized_ = false;
  std::map<std::pair<int, std::string>, AdInfo> ready_;
  std::map<int, int> loads_;  // loads asked for, per format
  std::map<std::string, View> views_;
  std::optional<Showing> showing_;
  engine::Ref<StandInAdLayer> layer_;
  int creatives_ = 0;
  int viewIds_ = 0;
};

class BiddingStandIn final : public IBiddingSdk {
 public:
  explicit BiddingStandIn(StandInKnobs::Bidding knobs) : k_(knobs) {}
  void Initialize(const std::string& appId) override;
  void SetTestMode(bool on) override;
  void EnableLogging(bool on) override;
  void SetMediationNetwork(const std::string& network) override;
  void UseGeoLocation(bool on) override;
  bool IsInitialized() const override { return initialized_; }
  std::shared_ptr<IBidRequest> CreateBidRequest(BidKind kind, int width, int height, const std::string& slotId) override;

 private:
  StandInKnobs::Bidding k_;
  bool initialized_ = false;
};

class AnalyticsStandIn final : public IAnalyticsSdk {
 public:
  AnalyticsStandIn(StandInKnobs::Analytics analytics, StandInKnobs::RemoteConfig remote)
      : a_(std::move(analytics)), r_(std::move(remote)) {}
  void SetLogLevelDebug() override;
  void CheckAndFixDependencies(Continuation<DependencyStatus> then) override;
  void SetAnalyticsCollectionEnabled(bool on) override;
  void GetAnalyticsInstanceId(Continuation<std::string> then) override;
  void SetUserId(const std::string& userId) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void LogEvent(const std::string& name, const std::vector<EventParameter>& parameters) override;
  void SetDefaults(const std::map<std::string, std::string>& defaults, Continuation<Unit> then) override;
  void FetchAsync(double cacheExpirationSeconds, Continuation<Unit> then) override;
  FetchInfo Info() const override { return info_; }
  void ActivateAsync(Continuation<bool> then) override;
  RemoteValue GetValue(const std::string& key) const override;
  void SetReportUncaughtExceptionsAsFatal(bool on) override;

 private:
  StandInKnobs::Analytics a_;
  StandInKnobs::RemoteConfig r_;
  FetchInfo info_;
  bool fetched_ = false;    // the server's values have arrived
  bool activated_ = false;  // and are the ones read
  std::map<std::string, std::string> defaults_;
};

class AttributionStandIn final : public IAttributionSdk {
 public:
  explicit AttributionStandIn(StandInKnobs::Attribution knobs) : k_(std::move(knobs)) {}
  void Start(const AttributionConfig& config) override;
  void AddSessionCallbackParameter(const std::string& name, const std::string& value) override;
  void TrackEvent(const AttributionEvent& event) override;
  void TrackAdRevenue(const AttributionAdRevenue& adRevenue) override;
  std::string SdkVersion() const override { return kStandInSdkVersion; }
  bool IsEnabled() const override { return started_; }

 private:
  StandInKnobs::Attribution k_;
  AttributionConfig config_;
  bool started_ = false;
};

// The store's review half hands out numbered requests, each good for one launch, and shows a
// StandInReviewSheet for a launch; the player's answer goes to the call record only.
class StoreStandIn final : public IStoreReview, public IStoreUpdate {
 public:
  explicit StoreStandIn(StandInKnobs::Store knobs) : k_(knobs) {}
  std::shared_ptr<ReviewOperation<ReviewRequest>> RequestReviewFlow() override;
  std::shared_ptr<ReviewOperation<Unit>> LaunchReviewFlow(const ReviewRequest& request) override;
  void GetAppUpdateInfo(Continuation<AppUpdateInfo> then) override;
  void StartUpdate(bool immediate, Continuation<Unit> then) override;

  // The rating sheet is up (tests and the driver).
  bool ReviewSheetShowing() const;

 private:
  StandInReviewSheet& Sheet();
  void EndLaunch(const std::shared_ptr<ReviewOperation<Unit>>& op, ReviewErrorCode error);

  StandInKnobs::Store k_;
  int requests_ = 0;             // requests handed out so far
  std::set<int> unlaunched_;     // handed out and not launched yet
  std::shared_ptr<ReviewOperation<Unit>> launch_;  // the launch whose sheet is up
  engine::Ref<StandInReviewSheet> sheet_;
};

// Started or not; it draws nothing (see DebugOptions.h).
class DebugOptionsStandIn final : public IDebugOptions {
 public:
  void Start() override;
  bool IsStarted() const override { return started_; }

 private:
  bool started_ = false;
};

// Reads an Android shared-preferences XML file (<map> of string, int, long, float and
// boolean entries) from the data folder with libxml2.
class LegacyPrefsStandIn final : public ILegacyPrefsReader {
 public:
  static constexpr const char* kClassName = "com.vornesdk.sharedprefsreader.sharedprefsreader";
  explicit LegacyPrefsStandIn(StandInKnobs::LegacyPrefs knobs) : k_(std::move(knobs)) {}
  bool Create(const std::string& className) override;
  void GetSharedPreferences(const std::string& receiverObjectName) override;

  struct Message {
    std::string method;
    std::string argument;
  };
  // The messages a file's text gives, completion last; `problem` is set when the text is no
  // preferences file (only the completion message then): not XML, larger than kMaxFileBytes,
  // or declaring a document type (whose entities could expand without end). An entry whose
  // key or value is beyond its limit is skipped and logged; the others are read.
  static constexpr std::size_t kMaxFileBytes = 256u << 10;
  static constexpr std::size_t kMaxKeyBytes = 256;
  static constexpr std::size_t kMaxValueBytes = 1024;
  static std::vector<Message> MessagesFor(const std::string& xml, std::string& problem);

 private:
  StandInKnobs::LegacyPrefs k_;
  bool created_ = false;
};

}  // namespace platform
