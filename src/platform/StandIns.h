#pragma once
// The local stand-ins of the outside SDKs: each does what the real one would visibly do,
// answers on the main thread after its knob's delay, and records every call it receives in
// ServiceEvents.
#include <map>
#include <set>
#include <string>

#include "platform/AnalyticsSdk.h"
#include "platform/AttributionSdk.h"
#include "platform/BiddingSdk.h"
#include "platform/LegacyPrefsReader.h"
#include "platform/MediationSdk.h"
#include "platform/StandInKnobs.h"
#include "platform/StoreSdk.h"

namespace platform {

class MediationStandIn final : public IMediationSdk {
 public:
  explicit MediationStandIn(StandInKnobs::Mediation knobs) : k_(std::move(knobs)) {}
  void SetVerboseLogging(bool on) override;
  void SetUserId(const std::string& userId) override;
  void InitializeSdk() override;
  bool IsInitialized() const override { return initialized_; }
  void ShowMediationDebugger() override;
  void LoadAd(AdFormat format, const std::string& adUnitId) override;
  bool IsAdReady(AdFormat format, const std::string& adUnitId) const override;

 private:
  StandInKnobs::Mediation k_;
  bool initialized_ = false;
  std::set<std::pair<int, std::string>> ready_;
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

 private:
  StandInKnobs::Attribution k_;
  AttributionConfig config_;
  bool started_ = false;
};

class StoreStandIn final : public IStoreReview, public IStoreUpdate {
 public:
  explicit StoreStandIn(StandInKnobs::Store knobs) : k_(knobs) {}
  void RequestReviewFlow(Continuation<bool> then) override;
  void LaunchReviewFlow(Continuation<Unit> then) override;
  void GetAppUpdateInfo(Continuation<AppUpdateInfo> then) override;
  void StartUpdate(bool immediate, Continuation<Unit> then) override;

 private:
  StandInKnobs::Store k_;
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
  // preferences file (only the completion message then).
  static std::vector<Message> MessagesFor(const std::string& xml, std::string& problem);

 private:
  StandInKnobs::LegacyPrefs k_;
  bool created_ = false;
};

}  // namespace platform
