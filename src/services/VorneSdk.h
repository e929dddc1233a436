#pragma once
// The publisher's service hub: one lasting object of the start-up scene that starts every
// outside service in a fixed chain (bidding network, install-time normalisation, the older
// installation's preferences, mediation, analytics, user id, attribution, launch count,
// remote configuration, advert components) and announces the end with OnInitialized. The
// game reaches the services only through its static operations; each writes "<Word> Instance
// is null please check if the plugin is initialized" while its component is missing.
//
// Initialize runs the chain once per process: a second call (the start-up scene's, when the
// settings also let the hub start itself) is logged and ignored, so no SDK is started twice.
//
// The hub also paces interstitials: none within "capping" seconds of the game clock after the
// last one was displayed, after the end of start-up, or after a rewarded video closed with its
// reward. While a full-screen advert is up it raises OnFullScreenAd(true), and (false) when it
// closes, so the floors above can mute what a phone would silence.
//
// A banner or MREC asked for while start-up has not finished (the start-up scene went on
// after its time-out) writes its "Instance is null" line and is kept: the latest such request
// is made once the advert components exist, unless a hide of that view came after it.
//
// After every successful remote fetch (unless CHECK_FOR_UPDATE_MANUALLY) it runs the update
// check: "force_update_info" says which versions should update, the store confirms, optional
// prompts are paced by days in the data store, and the update window opens.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/ProcessState.h"
#include <nlohmann/json_fwd.hpp>
#include "platform/MediationSdk.h"
#include "services/CheckerUpdate.h"
#include "services/DataManagerImpl.h"
#include "services/RemoteConfigData.h"
#include "services/UpdateInfo.h"
#include "services/VorneAdSlots.h"
#include "services/VorneAppRating.h"
#include "services/VornePlayerInfo.h"
#include "services/VorneSdkData.h"

namespace vorne {

class VorneAdjust;
class VorneMonetizationEvent;
class VorneFirebase;
class VorneFirebaseRemoteConfig;
class VorneCrashlytics;
class VorneDebuggerManager;
class VorneDebuggerTrigger;
class VorneUpdateInfoWindow;

class VorneSdk : public engine::BehaviourOf<VorneSdk> {
 public:
  static constexpr const char* kTypeName = "VorneSdk";
  // The data file of the hub, in the data folder.
  static constexpr const char* kDataFile = "vorne_sdk_saved_data";

  VorneSdk();
  // A copy (Instantiate) carries the authored settings; its working state starts afresh.
  VorneSdk(const VorneSdk& o);
  ~VorneSdk() override;

  // Authored.
  VorneSdkData vorneSdkData;
  std::vector<VorneSdkRemoteConfigDefault> vorneSdkRemoteConfigDefault;
  // The service debugger window of the hub's scene (set up after the first remote fetch).
  engine::Ref<VorneDebuggerManager> _vorneDebuggerManager;

  // Raised once, on the main thread, when start-up has finished (never inside Initialize).
  static inline engine::Event<> OnInitialized;
  static inline engine::Event<> OnFirstSessionAdCooldownEnded;
  // The fetch status of the remote configuration: 0 success, 1 failure, 2 pending.
  static inline engine::Event<int> OnRemoteConfigFetched;
  // True when an interstitial or a rewarded video has been displayed, false when it has closed.
  static inline engine::Event<bool> OnFullScreenAd;
  // The merged remote parameters; set when the remote configuration component starts.
  static inline std::shared_ptr<RemoteConfigData> remoteConfigData;

  static VorneSdk* Instance() { return instance_; }
  static bool IsInitialized() { return instance_ && instance_->_isInitialized; }
  static bool HasNoAds() { return instance_ && instance_->_hasNoAds; }

  static void Initialize();
  static void ShowBanner(bool force = false);
  static void HideBanner();
  static void ShowMrec(bool force = false);
  static void HideMrec();
  static void SetBannerPosition(AdPosition position);
  static void ShowInterstitial();
  static void ShowRewarded(const std::string& placement, RewardedSucessCallback callback);
  static void SetNoAds(bool hasNoAds);
  static void IAP(const std::string& productID, std::int32_t microAmount, const std::string& currency,
                  const std::string& transactionId);
  static void CheckForAdjustLevelEvent();
  static void SendAdjustLevelEvent(std::int32_t levelID);
  static float GetTimeBeforeNextInterstitial();
  static float GetTimeBeforeNextInterstitialRatio01();

  // The update check: a new store checker, then the check as a sequence on the hub.
  static void CheckForUpdate();
  // The store checker of the latest update check.
  static inline std::shared_ptr<CheckerUpdate> _checkerUpdate;
  // A dotted version as the number the data store keeps (dots dropped: 1.10.0 is 1100), with
  // its two log lines; nothing (logged) when the text is not digits and dots or too long.
  static std::optional<std::int32_t> GetVersionNumber(const std::string& version);
  // The update window the latest check opened, while it exists.
  static VorneUpdateInfoWindow* UpdateWindow();
  static constexpr const char* kLastUpdateAskedVersion = "last_update_asked_version";
  static constexpr const char* kLastUpdatePopupDate = "last_update_popup_date";

  // Components, through Instance (null while missing).
  static VorneAppRating* VorneAppRatingComponent();
  static VorneAdjust* VorneAdjustComponent();
  static VorneFirebase* VorneFirebaseComponent();
  static VorneCrashlytics* VorneCrashlyticsComponent();
  static VorneFirebaseRemoteConfig* VorneFirebaseRemoteConfigComponent();
  static VorneAdView* VorneBanner();
  static VorneAdView* VorneMrec();
  static VorneInterstitialAd* VorneInterstitial();
  static VorneRewardedAd* VorneRewarded();
  static VorneMonetizationEvent* VorneMonetizationEventComponent();

  // Pacing of interstitials.
  float DelayBetweenInterstitials() const;
  // True once "capping" seconds have passed since the cool-down started (an elapsed time equal
  // to it passes); otherwise writes the time remaining.
  bool ShouldDisplayInterstitial() const;
  void StartCooldownBetweenInterstitial();
  void ResetCooldownBetweenInterstitial();

  const VorneSdkData& VorneSdkDataRecord() const { return vorneSdkData; }
  const std::optional<VornePlayerInfo>& PlayerInfo() const { return _vornePlayerInfo; }
  DataManagerImpl* DataManager() const { return _dataManager.get(); }
  float LastInterstitialTime() const { return _lastInterstitialTime; }
  // The debugger's gesture watcher, once the first remote fetch has ended.
  VorneDebuggerTrigger* DebuggerTrigger() const { return _vorneDebuggerTrigger.get(); }
  // What start-up waits for now, for the log of a start-up that gives up ("" once done).
  std::string WaitingFor() const;

  // Steps of the chain that the components call back into.
  void OnSharedPrefsMigrationComplete();
  void FirebaseInitialized();

  // Helpers of the chain, public for their own tests.
  static std::string MillisecondsToDateString(std::int64_t milliseconds);
  // Nothing (logged) when the text does not read as a whole number.
  static std::optional<std::int64_t> ConvertStringToLong(const std::string& text);

  // The advert components of the formats, as LoadAds creates them; tests put fakes here.
  void SetAdComponents(std::unique_ptr<VorneAdView> banner, std::unique_ptr<VorneAdView> mrec,
                       std::unique_ptr<VorneInterstitialAd> interstitial, std::unique_ptr<VorneRewardedAd> rewarded);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Inspect(engine::Fields& f) const override;

  static void ResetStatics();
  static void Show(nlohmann::json& out);
  static inline const bool registered_ = engine::ProcessState::Register("VorneSdk", &ResetStatics, &Show);

 private:
  void RunInitialize();
  void InitializeAmazon();
  void NormaliseInstallTime();
  void InitializeCirroPlugin();
  void OnMediationInitialized(const platform::SdkConfiguration& config);
  void SetUserID();
  void SetUserSession();
  void InitFirebaseOthersProduct();
  void LoadAds();
  void RemoteConfigFetched(int status);
  void AfterRemoteConfigFetched(int status);
  void SetUpDebugger();
  engine::Routine FirstSessionAdDelay();
  engine::Routine CheckForUpdateCrtn(std::shared_ptr<CheckerUpdate> checker);
  void RemoveUpdatePopupDate();
  void RecordUpdatePrompt(std::int32_t newest, const std::string& message);
  void OpenUpdateWindow(const AppVersionInfo& entry, const std::string& storeLink);
  // The driver's way to the static operations, as the ad test scene offers them on screen:
  // {"cmd":"vorne","call":"ShowInterstitial"}, "ShowRewarded" (with "placement"), "ShowBanner"
  // and "ShowMrec" (with "force"), "HideBanner", "HideMrec", "SetNoAds" (with "value"),
  // "ResetCooldown". A rewarded video's answer is kept for the "VorneSdk" state.
  static nlohmann::json DriverCommand(const nlohmann::json& cmd);

  static inline VorneSdk* instance_ = nullptr;
  static inline bool initializeCalled_ = false;
  // What the driver's rewarded videos answered, in order.
  static inline std::vector<bool> driverRewards_;

  std::unique_ptr<VorneAdView> _vorneBanner, _vorneMrec;
  std::unique_ptr<VorneInterstitialAd> _vorneInterstitial;
  std::unique_ptr<VorneRewardedAd> _vorneRewarded;
  std::unique_ptr<VorneAdjust> _vorneAdjust;
  std::unique_ptr<VorneMonetizationEvent> _vorneMonetizationEvent;
  std::unique_ptr<VorneFirebase> _vorneFirebase;
  VorneFirebaseRemoteConfig* _vorneFirebaseRemoteConfig = nullptr;
  VorneCrashlytics* _vorneCrashlytics = nullptr;
  std::optional<VornePlayerInfo> _vornePlayerInfo;
  std::unique_ptr<VorneAppRating> _vorneAppRating;
  std::unique_ptr<VorneDebuggerTrigger> _vorneDebuggerTrigger;
  float _lastInterstitialTime = 0;
  bool _hasNoAds = false;
  bool _isInitialized = false;
  std::unique_ptr<DataManagerImpl> _dataManager;
  engine::Ref<VorneUpdateInfoWindow> updateWindow_;

  // A view request made before start-up ended, made again once it has.
  struct ViewRequest {
    bool mrec = false;
    bool force = false;
  };
  void KeepViewRequest(ViewRequest request);
  void CancelViewRequest(bool mrec);
  std::optional<ViewRequest> pendingView_;

  // Where the chain stands, for WaitingFor.
  bool migrating_ = false;
  bool mediationStarted_ = false;
  bool mediationReported_ = false;
};

}  // namespace vorne
