/*
 * Runs the kit's single hub: it starts the bidding, mediation, analytics, attribution and remote
 * configuration services in a fixed chain, then routes static calls to the advert components.
 * Awake claims the instance; Initialize leads through an optional preference migration to the
 * mediation SDK, whose report starts analytics, whose ready step records the session, loads
 * adverts and raises OnInitialized. Later steps run from callbacks, so flags guard them against a
 * second run. Static calls go through instance_ and cope with its absence; banner or MREC requests
 * made too early wait in pendingView_. The interstitial cool-down rests on _lastInterstitialTime
 * and the remote capping.
 */
#include "services/VorneSdk.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/Automation.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "platform/Clock.h"
#include "platform/Sdk.h"
#include "services/Invariant.h"
#include "services/SharedPreferencesConverter.h"
#include "services/VorneAdjust.h"
#include "services/VorneBanner.h"
#include "services/VorneCrashlytics.h"
#include "services/VorneFirebase.h"
#include "services/VorneFirebaseRemoteConfig.h"
#include "services/VorneInterstitial.h"
#include "services/VorneMonetizationEvent.h"
#include "services/VorneRewarded.h"
#include "services/debugger/VorneDebuggerManager.h"
#include "services/debugger/VorneDebuggerTrigger.h"

namespace vorne {
namespace {

using engine::Debug::Log;
using engine::PlayerPrefs;

// Starts with a blank because callers put the bare feature name in front of it, as in "Banner" or
// "NoAds".
constexpr const char* kMissing = " Instance is null please check if the plugin is initialized";

// The first component of that type on an active object of the world, as a scene search finds it.
template <class T>
T* FindInWorld() {
  // Roots are tried in their stored order and the first match wins, so with two such components in
  // the world the one under the earlier root is used.
  for (const auto& root : engine::Runtime::Get().roots())
    if (T* t = root->GetComponentInChildren<T>()) return t;
  // Callers must handle null: the migration then adds its own converter, while a missing remote
  // configuration component is logged as an error.
  return nullptr;
}

}  // namespace

// Constructor and destructor are defined here, where the component headers are included, because
// destroying a unique_ptr needs the complete type of what it owns.
VorneSdk::VorneSdk() = default;
// Copies just the settings, the default tables and the debugger reference. Components, flags and a
// kept view request belong to one running hub, and the unique_ptr members could not be copied
// anyway.
VorneSdk::VorneSdk(const VorneSdk& o)
    : engine::BehaviourOf<VorneSdk>(o),
      vorneSdkData(o.vorneSdkData),
      vorneSdkRemoteConfigDefault(o.vorneSdkRemoteConfigDefault),
      _vorneDebuggerManager(o._vorneDebuggerManager) {}
VorneSdk::~VorneSdk() = default;

// Start-up steps 1 to 5: the single hub, the data store, the first-session listeners and
// the rating component.
void VorneSdk::Awake() {
  // A second hub removes its own object and leaves before it touches anything shared; otherwise
  // the static event would get its listeners twice and the first hub would lose its place.
  if (instance_ && instance_ != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  // Claimed before the listeners and the driver command are registered, since the static calls
  // they make find the hub through this pointer.
  instance_ = this;
  gameObject()->DontDestroyOnLoad();
  // Step 2: the whole log on standard error, and the platform's debug options package.
  if (vorneSdkData.ENABLE_SR_DEBUGGER) {
    engine::LogSink::SetEchoToStderr(true);
    engine::LogSink::SetEchoLevel(engine::LogLevel::Log);
    platform::Sdk::DebugOptions().Start();
  }
  _dataManager = std::make_unique<DataManagerImpl>(kDataFile);
  // These listeners capture no hub: ShowBanner looks up the current instance when the event is
  // raised. The unforced banner request follows the usual path, so it also hides the MREC.
  OnFirstSessionAdCooldownEnded.AddListener([] { Log("First session ad cooldown ended"); });
  OnFirstSessionAdCooldownEnded.AddListener([] { ShowBanner(false); });
  _vorneAppRating = std::make_unique<VorneAppRating>(this);
  engine::Automation::RegisterCommand("vorne", &DriverCommand);
}

// Step 6: the hub starts itself only when the settings say the game will not.
void VorneSdk::Start() {
  // A duplicate hub must not start the chain: Initialize acts on instance_, so its Start would
  // launch the real hub according to the duplicate's settings.
  if (instance_ != this) return;
  if (!vorneSdkData.INITIALYZE_MANUALLY) Initialize();
}

void VorneSdk::OnDestroy() {
  // The pointer is cleared only by the hub that holds it; a duplicate being destroyed leaves the
  // real hub in place.
  if (instance_ == this) instance_ = nullptr;
}

// Acts on the current hub, whoever calls. A call without a hub does not count as the one start-up,
// so it may be repeated once a hub has woken.
void VorneSdk::Initialize() {
  VorneSdk* sdk = instance_;
  if (!sdk) {
    engine::Debug::LogWarning("VorneSdk Initialize called without a hub in the scene");
    return;
  }
  if (initializeCalled_) {
    Log("VorneSdk initialization already started; this call is ignored");
    return;
  }
  // Set before the chain runs, so a call made from inside one of its steps is ignored too. The
  // flag is static and stays set until ResetStatics, even if the hub is destroyed meanwhile.
  initializeCalled_ = true;
  sdk->RunInitialize();
}

// Steps 7 to 11.
void VorneSdk::RunInitialize() {
  Log("Starting VorneSdk initialization");
  _hasNoAds = false;
  _isInitialized = false;
  // The static events can outlive the hub, so their listeners hold a Ref and test it before each
  // use instead of keeping a bare pointer.
  const engine::Ref<VorneSdk> self(this);
  // Subscribed in the order of their steps: this one handles a successful fetch, the next one runs
  // whatever the status.
  OnRemoteConfigFetched.AddListener([self](int status) {
    if (self) self->RemoteConfigFetched(status);
  });
  OnRemoteConfigFetched.AddListener([self](int status) {
    if (self) self->AfterRemoteConfigFetched(status);
  });
  InitializeAmazon();

  Log("Check Player Prefs");
  Log("PlayerPrefs Install T => " + BoolText(PlayerPrefs::HasKey("install_t")));
  Log("PlayerPrefs Session => " + BoolText(PlayerPrefs::HasKey("session")));
  // Comes before the check below and before SetUserSession, which reads install_t as milliseconds.
  // The rewrite keeps the key, so a converted installation still counts as having one.
  NormaliseInstallTime();

  // A stored install time shows that this installation already has its record, so the migration is
  // skipped. Without one the chain pauses here until OnSharedPrefsMigrationComplete resumes it.
  if (PlayerPrefs::HasKey("install_t")) {
    InitializeCirroPlugin();
    Log("No need to migrate shared prefs, initializing cirro plugin directly");
    return;
  }
  auto* converter = FindInWorld<SharedPreferencesConverter>();
  if (!converter) converter = gameObject()->AddComponent<SharedPreferencesConverter>();
  // Raised before the converter reads anything, so that a completion reported during
  // ReadSharedPreferences itself is accepted rather than dropped by the guard in
  // OnSharedPrefsMigrationComplete.
  migrating_ = true;
  Log("Initiating SharedPreferencesConverter");
  converter->Init();
  Log("Starting converion of SharedPreferences");
  converter->ReadSharedPreferences();
}

// Step 8.
void VorneSdk::InitializeAmazon() {
  platform::IBiddingSdk& amazon = platform::Sdk::Bidding();
  Log("Amazon Initializing SDK");
  amazon.Initialize(vorneSdkData.ANDROID_AMAZON_APP_ID);
  // The bidding test switch also turns on the mediation SDK's verbose log, so one setting governs
  // the diagnostics of both.
  platform::Sdk::Mediation().SetVerboseLogging(vorneSdkData.AMAZON_TEST_MODE_ENABLED);
  amazon.SetTestMode(vorneSdkData.AMAZON_TEST_MODE_ENABLED);
  amazon.EnableLogging(vorneSdkData.AMAZON_TEST_MODE_ENABLED);
  amazon.SetMediationNetwork("MAX");
  amazon.UseGeoLocation(true);
  Log("Amazon SDK Initialized => " + BoolText(amazon.IsInitialized()));
}

// Step 10: a legacy store kept the install time as whole seconds; it becomes milliseconds
// written as the float text older builds wrote (seven significant digits).
void VorneSdk::NormaliseInstallTime() {
  if (!PlayerPrefs::HasKey("install_t")) return;
  // Logs the same entry read as text, as an integer and as a float, because which reading makes
  // sense depends on how the entry was stored.
  auto show = [](const char* when) {
    Log(std::string(when) + PlayerPrefs::GetString("install_t"));
    Log(std::string(when) + std::to_string(PlayerPrefs::GetInt("install_t")));
    Log(std::string(when) + FloatText(PlayerPrefs::GetFloat("install_t")));
  };
  show("Before ");
  // A positive integer reading is taken as seconds; zero or less leaves the entry as it is. For
  // example 1700000000 becomes about 1.7e12. Seven digits of such a 13-digit number leave steps of
  // 1,000,000 ms, so the stored install time is exact to within roughly a quarter of an hour.
  const int seconds = PlayerPrefs::GetInt("install_t");
  if (seconds > 0) {
    PlayerPrefs::DeleteKey("install_t");
    Log("IOS Case => need to multiply by 1000");
    const float milliseconds = static_cast<float>(seconds) * 1000.f;
    const std::string text = FloatText(milliseconds);
    PlayerPrefs::SetString("install_t", text);
    Log("Install Stringified => " + std::to_string(seconds));
    Log("Install Stringified in milli=> " + text);
  }
  show("After ");
}

// Step 12.
void VorneSdk::OnSharedPrefsMigrationComplete() {
  // Accepts one completion per migration. A repeated or unexpected one would subscribe to the
  // mediation SDK again and start it a second time.
  if (!migrating_) return;
  migrating_ = false;
  Log("SharedPreferences migration complete");
  Log("Initializing VorneSDK");
  Log("Has key install_t => " + BoolText(PlayerPrefs::HasKey("install_t")));
  Log("Has key first_open_day => " + BoolText(PlayerPrefs::HasKey("first_open_day")));
  Log("Starting VorneSDK initialization");
  InitializeCirroPlugin();
}

// Step 13.
void VorneSdk::InitializeCirroPlugin() {
  platform::IMediationSdk& max = platform::Sdk::Mediation();
  const engine::Ref<VorneSdk> self(this);
  // Subscribed, and mediationStarted_ set, before InitializeSdk, so that a report delivered during
  // that call is neither missed nor shown wrongly by WaitingFor.
  max.OnSdkInitializedEvent.AddListener([self](const platform::SdkConfiguration& c) {
    if (self) self->OnMediationInitialized(c);
  });
  mediationStarted_ = true;
  max.InitializeSdk();
  Log("VorneSDK Start Initialization");
}

// Step 14: whether or not the mediation SDK succeeded.
void VorneSdk::OnMediationInitialized(const platform::SdkConfiguration& config) {
  // Only the first report counts; another would replace the analytics and attribution components
  // and subscribe revenue reporting afresh.
  if (mediationReported_) return;
  mediationReported_ = true;
  Log("AppLovin SDK is initialized => success => " + BoolText(config.isSuccessfullyInitialized) + " => TestMode => " +
      BoolText(config.isTestModeEnabled));
  if (vorneSdkData.SHOW_APPLOVIN_MEDATION_DEBUGGER) platform::Sdk::Mediation().ShowMediationDebugger();
  _vorneFirebase = std::make_unique<VorneFirebase>();
  // Created before InitFirebase, whose ready callback may run before that call returns:
  // FirebaseInitialized starts the attribution component and skips it if it does not exist yet.
  _vorneAdjust = std::make_unique<VorneAdjust>(this);
  const engine::Ref<VorneSdk> self(this);
  _vorneFirebase->InitFirebase([self] {
    if (self) self->FirebaseInitialized();
  });
  _vorneMonetizationEvent = std::make_unique<VorneMonetizationEvent>();
}

// Step 15: the ready step, once the analytics instance id is known.
void VorneSdk::FirebaseInitialized() {
  // The ready step runs once. A second pass would count another session and build the advert
  // components again.
  if (_isInitialized) return;
  // The order matters: the user id becomes a session parameter before attribution starts, and the
  // player info exists before the remote fetch can end, because AfterRemoteConfigFetched reads the
  // first-launch flag. Adverts come last, after remote configuration has been set up.
  SetUserID();
  if (_vorneAdjust) _vorneAdjust->InitializeAdjust();
  SetUserSession();
  InitFirebaseOthersProduct();
  LoadAds();
  // Set before the kept request is replayed. Should its component turn out to be missing,
  // KeepViewRequest then drops the request instead of storing it again for a moment that has
  // passed.
  _isInitialized = true;
  // Before OnInitialized, so that whatever its listeners ask for comes later and wins.
  if (const std::optional<ViewRequest> kept = std::exchange(pendingView_, std::nullopt)) {
    Log(std::string(kept->mrec ? "Mrec" : "Banner") + " request made before the start-up ended, showing it now");
    // The exchange above has already emptied the slot, so the hide and cancel calls that ShowMrec
    // or ShowBanner makes cannot disturb the request being replayed.
    if (kept->mrec) ShowMrec(kept->force);
    else ShowBanner(kept->force);
  }
  if (OnInitialized.Count() > 0) OnInitialized.Invoke();
  Log("<color=green>FirebaseInitialized, triggering OnInitialized event</color>");
}

void VorneSdk::SetUserID() {
  // Without an analytics component the id is empty, and the three SDKs are still given that empty
  // text.
  const std::string id = _vorneFirebase ? _vorneFirebase->FirebaseUserId() : "";
  Log("Setting user id => " + id);
  platform::Sdk::Mediation().SetUserId(id);
  platform::Sdk::Analytics().SetUserId(id);
  platform::Sdk::Attribution().AddSessionCallbackParameter("user_id", id);
}

void VorneSdk::SetUserSession() {
  Log("Setting user session");
  // Counts from 1: with nothing stored the default 0 gives session 1. The new count is stored at
  // once, whatever happens to the rest of start-up.
  const int session = PlayerPrefs::GetInt("session", 0) + 1;
  PlayerPrefs::SetInt("session", session);
  const std::int64_t now = platform::Clock::UtcNowMilliseconds();
  std::int64_t installTime = 0;
  std::string firstOpenDay;
  bool firstLaunch = false;
  float days = 0;
  // The presence of install_t, not the session count, decides whether this is a first launch.
  // Migrated preferences that bring the key along therefore make a returning player.
  if (PlayerPrefs::HasKey("install_t")) {
    const std::string text = PlayerPrefs::GetString("install_t", "0");
    Log("Trying to convert string to long using long.parse => " + text);
    // The text may be plain digits, as this method writes them, or the float text left by
    // NormaliseInstallTime, so it is read as a double first.
    const std::optional<double> parsed = ParseDoubleAnyStyle(text);
    // Truncated to a whole number; a value beyond the 64-bit range counts as unreadable.
    if (parsed && std::fabs(*parsed) < 9.2e18) {
      // The bound of 9.2e18 lies just under the largest 64-bit value, about 9.22e18, which keeps
      // this conversion defined.
      installTime = static_cast<std::int64_t>(*parsed);
    } else {
      // An unreadable text counts as the epoch and is left in the store. If no first open day is
      // stored either, that day becomes "19700101".
      installTime = 0;
      Log("Failed to parse install_t in long => ");
    }
    // A run with the clock far ahead must not pin the install there: a later time counts as
    // now (and its day with it), so days since install are never negative.
    if (installTime > now) {
      Log("install_t " + text + " is later than now; counted as now and stored again");
      installTime = now;
      PlayerPrefs::SetString("install_t", std::to_string(now));
    }
    const std::string today = MillisecondsToDateString(now);
    // Only a text of exactly eight digits is compared with today; a day stored in another form is
    // kept as it stands. With today "20250601", a stored "20310101" sorts later and is replaced.
    const std::string storedDay = PlayerPrefs::GetString("first_open_day");
    // "yyyyMMdd" texts compare as the dates do.
    const bool isDay = storedDay.size() == 8 && storedDay.find_first_not_of("0123456789") == std::string::npos;
    if (PlayerPrefs::HasKey("first_open_day") && isDay && storedDay > today) {
      Log("first_open_day " + storedDay + " is later than today; counted as today and stored again");
      PlayerPrefs::SetString("first_open_day", today);
    }
    if (PlayerPrefs::HasKey("first_open_day")) {
      firstOpenDay = PlayerPrefs::GetString("first_open_day");
    } else {
      // An installation with an install time but no recorded day gets the day from that time, not
      // from today, and keeps it from then on.
      firstOpenDay = MillisecondsToDateString(installTime);
      PlayerPrefs::SetString("first_open_day", firstOpenDay);
    }
    platform::Sdk::Analytics().SetUserProperty("cirro_first_open_day", firstOpenDay);
    firstLaunch = false;
    // The difference is taken in 64-bit whole numbers and only then turned into a float, so no
    // precision is lost beforehand. For example 129,600,000 ms divided by the 86,400,000 ms of a
    // day gives 1.5.
    days = static_cast<float>(now - installTime) / 86400000.f;
  } else {
    // First launch: the current time is stored as plain digits and serves as the install time, so
    // days since install start at 0.
    PlayerPrefs::SetString("install_t", std::to_string(now));
    firstOpenDay = MillisecondsToDateString(now);
    platform::Sdk::Analytics().SetUserProperty("cirro_first_open_day", firstOpenDay);
    PlayerPrefs::SetString("first_open_day", firstOpenDay);
    firstLaunch = true;
    installTime = now;
    days = 0;
  }
  // The install time is narrowed to a float here, which for present-day values moves in steps of
  // 131,072 ms, a little over two minutes. Exact arithmetic has to use the 64-bit value above.
  _vornePlayerInfo.emplace(days, static_cast<float>(installTime), session, firstLaunch, firstOpenDay);
}

// Step 16.
void VorneSdk::InitFirebaseOthersProduct() {
  // Both pointers refer to components owned by their scene objects; the hub neither creates nor
  // frees them, and either may be null.
  _vorneFirebaseRemoteConfig = FindInWorld<VorneFirebaseRemoteConfig>();
  _vorneCrashlytics = FindInWorld<VorneCrashlytics>();
  if (_vorneFirebaseRemoteConfig) _vorneFirebaseRemoteConfig->Init();
  else engine::Debug::LogError("RemoteConfig component missing from the scene; remote settings stay unknown");
  Log("Firebase Starting the initialization of Crashlytics");
}

// Builds a component for each format that has a unit id. An empty id leaves the slot null, and
// later calls for that format merely log that the instance is missing.
void VorneSdk::LoadAds() {
  // The classes are named in full: inside the hub their names are its accessors.
  const VorneSdkData& d = vorneSdkData;
  if (d.ANDROID_MREC_AD_UNIT_ID.empty()) {
    Log("Mrec ID is empty, banner won't be initialized");
  } else {
    auto mrec = std::make_unique<vorne::VorneMrec>(d);
    // The view is initialised before the hub takes it over, so during this call the hub's accessor
    // still reports no MREC. The banner below is handled the same way.
    mrec->InitializeMrecAd(d.MREC_POSITION);
    _vorneMrec = std::move(mrec);
  }
  if (d.ANDROID_BANNER_AD_UNIT_ID.empty()) {
    Log("Banner ID is empty, banner won't be initialized");
  } else {
    auto banner = std::make_unique<vorne::VorneBanner>(d);
    banner->InitializeBannerAd(d.BANNER_POSITION, d.BANNER_BACKGROUND_COLOR);
    _vorneBanner = std::move(banner);
  }
  const engine::Ref<VorneSdk> self(this);
  vorne::VorneInterstitial* interstitial = nullptr;
  if (d.ANDROID_INTERSTITIAL_AD_UNIT_ID.empty()) {
    Log("Interstitial Interstitial ID is empty, interstitial won't be initialized");
  } else {
    auto component = std::make_unique<vorne::VorneInterstitial>(d);
    // Keeps the concrete type for the set-up calls, while the hub's slot holds the base class.
    // Moving the unique_ptr does not move the object, so this pointer stays valid after ownership
    // has passed to the hub.
    interstitial = component.get();
    _vorneInterstitial = std::move(component);
    // The host must be set before the bidding step, which ends in the first load: delayed reloads
    // after a failed load run on it.
    interstitial->_mono = this;
    interstitial->InitializeAmazonInterstitial();
  }
  vorne::VorneRewarded* rewarded = nullptr;
  if (d.ANDROID_REWARDED_AD_UNIT_ID.empty()) {
    Log("Rewarded ID is empty, rewarded won't be initialized");
  } else {
    auto component = std::make_unique<vorne::VorneRewarded>(d);
    rewarded = component.get();
    _vorneRewarded = std::move(component);
    rewarded->_mono = this;
    rewarded->InitializeAmazonRewarded();
  }
  if (interstitial) {
    // The cool-down restarts when the advert is reported displayed, not when it was asked for, so
    // a request that shows nothing costs no waiting time.
    interstitial->SubscribeOnInterstitialShown([self] {
      if (!self) return;
      self->_lastInterstitialTime = engine::Time::time;
      Log("Updating last interstitial time => " + FloatText(self->_lastInterstitialTime));
    });
  }
  if (rewarded) {
    rewarded->SubscribeOnRewardedShown([self] {
      if (self) Log("Updating last interstitial time => " + FloatText(self->_lastInterstitialTime));
    });
  }
  // Full-screen adverts cover the game; whoever plays sound above the kit hears of it.
  std::vector<platform::AdFormat> fullScreen;
  if (interstitial) fullScreen.push_back(platform::AdFormat::Interstitial);
  if (rewarded) fullScreen.push_back(platform::AdFormat::Rewarded);
  // Only formats created above are watched. Listeners of OnFullScreenAd hear true when an advert
  // is displayed and false when it is hidden, and can pause and resume around that pair.
  for (platform::AdFormat f : fullScreen) {
    platform::AdEvents& events = platform::Sdk::Mediation().Events(f);
    events.OnAdDisplayedEvent.AddListener([self](const std::string&, const platform::AdInfo&) {
      if (self) OnFullScreenAd.Invoke(true);
    });
    events.OnAdHiddenEvent.AddListener([self](const std::string&, const platform::AdInfo&) {
      if (self) OnFullScreenAd.Invoke(false);
    });
  }
  // The first interstitial of a run comes no sooner than the cool-down after start-up.
  _lastInterstitialTime = engine::Time::time;
}

// Without remote configuration the delay is 0, so the cool-down does not hold anything back.
float VorneSdk::DelayBetweenInterstitials() const { return remoteConfigData ? remoteConfigData->Capping() : 0.f; }

bool VorneSdk::ShouldDisplayInterstitial() const {
  // Compares the capping with the game time since the last interstitial. With a capping of 30 and
  // 20 s elapsed, 10 s remain and the answer is false; at exactly 30 s it is true.
  const float capping = DelayBetweenInterstitials();
  const float elapsed = engine::Time::time - _lastInterstitialTime;
  if (capping > elapsed) {
    Log("Interstitial Time remaining between interstitials => " + FloatText(capping - elapsed));
    return false;
  }
  return true;
}

// Starts the full delay from now, as if an interstitial had just been displayed.
void VorneSdk::StartCooldownBetweenInterstitial() { _lastInterstitialTime = engine::Time::time; }

void VorneSdk::ResetCooldownBetweenInterstitial() {
  _lastInterstitialTime = 0;
  Log("Interstitial Resetting cooldown between interstitials, so the new ad is available right now");
}

// Step 17.
void VorneSdk::RemoteConfigFetched(int status) {
  // Status 0 is success. For another status neither the update check nor the level events are
  // handled here, though AfterRemoteConfigFetched still runs.
  if (status != 0) return;
  Log("RemoteConfig Remote config fetched successfully");
  // This switch holds back both calls: when it is set, the level events are not handed to
  // attribution from here either.
  if (!vorneSdkData.CHECK_FOR_UPDATE_MANUALLY) {
    Log("Checking for update");
    CheckForUpdate();
    CheckForAdjustLevelEvent();
  }
}

// Step 18, for every status.
void VorneSdk::AfterRemoteConfigFetched(int) {
  SetUpDebugger();
  // Only a first launch waits out the delay and raises OnFirstSessionAdCooldownEnded, which asks
  // for the banner through the listener added in Awake.
  if (_vornePlayerInfo && _vornePlayerInfo->_isFirstLaunch) StartCoroutine(FirstSessionAdDelay());
}

// The debugger is built once, with the values of the first fetch's end; its watcher runs on the
// hub for the rest of the process.
void VorneSdk::SetUpDebugger() {
  // The trigger doubles as the mark that set-up is done. It is created even when the window is
  // missing, so the warning below appears once and not at each fetch.
  if (_vorneDebuggerTrigger) return;
  if (VorneDebuggerManager* debugger = _vorneDebuggerManager.get()) {
    if (vorneSdkData.SHOW_VORNE_DEBUGGER) debugger->Init();
    debugger->SetupDebugger();
  } else {
    engine::Debug::LogWarning("VorneDebugger window missing from the hub's scene; the gesture opens nothing");
  }
  _vorneDebuggerTrigger = std::make_unique<VorneDebuggerTrigger>(this);
}

engine::Routine VorneSdk::FirstSessionAdDelay() {
  float timer = 0;
  // Read afresh on each pass, so a value changed during the wait takes effect at once. With no
  // configuration or a delay of 0 the loop is skipped and the event is raised immediately.
  auto delay = [] { return remoteConfigData ? remoteConfigData->AdDelayFirstSession() : 0.f; };
  Log("Starting first session ad delay coroutine => " + FloatText(delay()));
  while (timer < delay()) {
    // Sums frame times, so the wait ends on the first frame that reaches the delay and may
    // overshoot it by part of a frame: a delay of 1 s at 0.25 s a frame takes four passes.
    timer += engine::Time::deltaTime;
    co_await engine::NextFrame();
  }
  Log("First session ad delay ended Call event");
  OnFirstSessionAdCooldownEnded.Invoke();
}

std::string VorneSdk::MillisecondsToDateString(std::int64_t milliseconds) {
  Log("Milliseconds => " + std::to_string(milliseconds));
  using namespace std::chrono;
  // The calendar's range (years 1 to 9999); outside it the epoch's day stands in.
  constexpr std::int64_t kMin = -62135596800000, kMax = 253402300799999;
  // The range also keeps the year within four digits, so the result has eight characters, which
  // the text comparison in SetUserSession depends on.
  if (milliseconds < kMin || milliseconds > kMax) {
    engine::Debug::LogError("Milliseconds out of the calendar's range: " + std::to_string(milliseconds));
    milliseconds = 0;
  }
  // Rounds down to the UTC day, also before 1970: -1 falls on "19691231", where plain division
  // would give the epoch's own day. For example 1700000000000 gives "20231114".
  const sys_days day = floor<days>(sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(milliseconds)));
  const year_month_day ymd(day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

std::optional<std::int64_t> VorneSdk::ConvertStringToLong(const std::string& input) {
  // A comma is read as a decimal point, so "1,7e+12" is treated as "1.7e+12". It must not be used
  // for grouping thousands.
  std::string s = input;
  for (char& c : s)
    if (c == ',') c = '.';
  // Splits at a lower-case "e+" only; text without it goes straight to ParseLong. For "1.7e+12"
  // the value is 1.7 and the power 12.
  const auto at = s.find("e+");
  if (at != std::string::npos) {
    const std::string value = s.substr(0, at), power = s.substr(at + 2);
    Log("Power => " + power);
    const std::optional<float> p = ParseFloat(power);
    const std::optional<float> v = ParseFloat(value);
    if (!p || !v) {
      engine::Debug::LogError("ConvertStringToLong cannot read " + input);
      return std::nullopt;
    }
    Log("Parsed Power => " + FloatText(*p));
    Log("Parsed Value => " + FloatText(*v));
    // Computed in single precision, so the whole number carries about seven reliable digits.
    // "1.7e+12" comes out near 1,700,000,000,000, not necessarily at exactly that.
    const float product = *v * std::pow(10.f, *p);
    // Written as a whole number, so that the final reading sees digits, not another exponent.
    if (!std::isfinite(product) || std::fabs(product) >= 9.2e18f) {
      engine::Debug::LogError("ConvertStringToLong: " + input + " is beyond a 64-bit whole number");
      return std::nullopt;
    }
    s = std::to_string(static_cast<std::int64_t>(product));
    Log("Value after power => " + s);
  }
  const std::optional<std::int64_t> out = ParseLong(s);
  if (!out) engine::Debug::LogError("ConvertStringToLong cannot read " + input);
  return out;
}

void VorneSdk::KeepViewRequest(ViewRequest request) {
  if (_isInitialized) return;  // the component is missing for good (empty unit id, or switched off)
  // There is one slot for both formats, so a later request replaces an earlier one, just as
  // showing one view hides the other after start-up.
  pendingView_ = request;
  Log(std::string(request.mrec ? "Mrec" : "Banner") + " request kept until the start-up has ended");
}

void VorneSdk::CancelViewRequest(bool mrec) {
  // Withdraws the kept request only if it is for the same format: hiding the MREC must not cancel
  // a banner that is waiting.
  if (pendingView_ && pendingView_->mrec == mrec) pendingView_.reset();
}

void VorneSdk::ShowBanner(bool force) {
  VorneSdk* sdk = instance_;
  if (!sdk || !sdk->_vorneBanner || sdk->_vorneBanner->IsDestroyed()) {
    Log(std::string("Banner") + kMissing);
    // Kept before returning, and the MREC is left alone: the banner that would take its place is
    // not there. KeepViewRequest itself decides whether waiting still makes sense.
    if (sdk) sdk->KeepViewRequest({false, force});
    return;
  }
  sdk->_vorneBanner->Show(force);
  // Banner and MREC exclude each other, so the other view is hidden after this one has been asked
  // to show. The hide also withdraws a kept MREC request.
  HideMrec();
}

void VorneSdk::HideBanner() {
  VorneSdk* sdk = instance_;
  // Cancelled before the check for a component, so that hiding the banner during start-up also
  // takes back an earlier request to show it.
  if (sdk) sdk->CancelViewRequest(false);
  if (!sdk || !sdk->_vorneBanner || sdk->_vorneBanner->IsDestroyed()) return Log(std::string("Banner") + kMissing);
  sdk->_vorneBanner->Hide();
}

void VorneSdk::ShowMrec(bool force) {
  VorneSdk* sdk = instance_;
  if (!sdk || !sdk->_vorneMrec || sdk->_vorneMrec->IsDestroyed()) {
    Log(std::string("Mrec") + kMissing);
    if (sdk) sdk->KeepViewRequest({true, force});
    return;
  }
  // Mirrors ShowBanner. The two cannot call each other endlessly, since the hide methods never
  // show anything.
  sdk->_vorneMrec->Show(force);
  HideBanner();
}

void VorneSdk::HideMrec() {
  VorneSdk* sdk = instance_;
  if (sdk) sdk->CancelViewRequest(true);
  if (!sdk || !sdk->_vorneMrec || sdk->_vorneMrec->IsDestroyed()) return Log(std::string("Mrec") + kMissing);
  sdk->_vorneMrec->Hide();
}

void VorneSdk::SetBannerPosition(AdPosition position) {
  VorneSdk* sdk = instance_;
  if (!sdk || !sdk->_vorneBanner || sdk->_vorneBanner->IsDestroyed()) return Log(std::string("Banner") + kMissing);
  sdk->_vorneBanner->SetPosition(position);
}

void VorneSdk::ShowInterstitial() {
  VorneSdk* sdk = instance_;
  if (!sdk || !sdk->_vorneInterstitial) return Log(std::string("Interstitial") + kMissing);
  // The hub's cool-down is checked first, and the component then applies its own rules. A refused
  // request is not kept; the game has to ask again.
  if (!sdk->ShouldDisplayInterstitial()) return;
  sdk->_vorneInterstitial->ShowInterstitial();
}

void VorneSdk::ShowRewarded(const std::string& placement, RewardedSucessCallback callback) {
  VorneSdk* sdk = instance_;
  // Without a component the callback is dropped uncalled, so a caller must not block the game
  // until an answer arrives. No cool-down applies to rewarded videos here.
  if (!sdk || !sdk->_vorneRewarded) return Log(std::string("Rewarded") + kMissing);
  sdk->_vorneRewarded->ShowRewarded(placement, std::move(callback));
}

void VorneSdk::SetNoAds(bool hasNoAds) {
  VorneSdk* sdk = instance_;
  if (!sdk) return Log(std::string("NoAds") + kMissing);
  // A banner component is required: without one the call only logs, and the flag keeps its earlier
  // value.
  if (!sdk->_vorneBanner) return Log("NoAds CirroBanner is null please check if the plugin is initialized");
  sdk->_hasNoAds = hasNoAds;
  Log("NoAds Setting no ads => " + BoolText(hasNoAds));
  // Turning the flag off does not bring back views already destroyed; nothing here creates them
  // again.
  if (!hasNoAds) return;
  if (!sdk->_vorneBanner->IsDestroyed()) sdk->_vorneBanner->Destroy();
  if (sdk->_vorneMrec && !sdk->_vorneMrec->IsDestroyed()) sdk->_vorneMrec->Destroy();
}

void VorneSdk::IAP(const std::string& productID, std::int32_t microAmount, const std::string& currency,
                   const std::string& transactionId) {
  VorneSdk* sdk = instance_;
  if (!sdk || !sdk->_vorneAdjust) return;
  // The amount is widened to a double without scaling, so the attribution component receives it in
  // the same micro units.
  sdk->_vorneAdjust->OnIAP(productID, static_cast<double>(microAmount), currency, transactionId);
}

void VorneSdk::CheckForAdjustLevelEvent() {
  VorneSdk* sdk = instance_;
  // An empty list is treated like missing configuration: the attribution component is not called
  // and keeps whatever events it had.
  if (!remoteConfigData || remoteConfigData->LevelEventContainer.LevelEvents.empty()) {
    Log("Adjust No level events found");
    return;
  }
  if (sdk && sdk->_vorneAdjust) sdk->_vorneAdjust->SetLevelEvents(remoteConfigData->LevelEventContainer);
  Log("Adjust Level events found and set");
}

void VorneSdk::SendAdjustLevelEvent(std::int32_t levelID) {
  if (!remoteConfigData) return;
  for (const auto& e : remoteConfigData->LevelEventContainer.LevelEvents) {
    // The first entry with this level wins and the loop ends there, so duplicates send one event.
    // A level without an entry sends nothing.
    if (e.LevelID != levelID) continue;
    Log("Adjust Sending level event => " + e.EventToken + " for level => " + std::to_string(levelID));
    platform::AttributionEvent event;
    event.token = e.EventToken;
    platform::Sdk::Attribution().TrackEvent(event);
    return;
  }
}

float VorneSdk::GetTimeBeforeNextInterstitial() {
  if (!instance_ || !remoteConfigData) return 0;
  // Not clamped: with a capping of 30 and 45 s elapsed the result is -15, so zero or less means
  // the cool-down is over. Without a hub or configuration it is 0.
  return remoteConfigData->Capping() - (engine::Time::time - instance_->_lastInterstitialTime);
}

float VorneSdk::GetTimeBeforeNextInterstitialRatio01() {
  if (!instance_ || !remoteConfigData) return 0;
  const float capping = remoteConfigData->Capping();
  // No cool-down counts as complete, which also keeps the division below away from zero.
  if (capping <= 0) return 1;
  // Share of the cool-down already passed, held between 0 and 1: 15 s of 30 give 0.5, and 45 s
  // give 1.
  const float r = (engine::Time::time - instance_->_lastInterstitialTime) / capping;
  return r < 0 ? 0 : (r > 1 ? 1 : r);
}

// These accessors lend pointers and pass no ownership. They give null without a hub or before the
// start-up step that fills the slot, so callers should test the result and not keep it beyond the
// hub's life.
VorneAppRating* VorneSdk::VorneAppRatingComponent() { return instance_ ? instance_->_vorneAppRating.get() : nullptr; }
VorneAdjust* VorneSdk::VorneAdjustComponent() { return instance_ ? instance_->_vorneAdjust.get() : nullptr; }
VorneFirebase* VorneSdk::VorneFirebaseComponent() { return instance_ ? instance_->_vorneFirebase.get() : nullptr; }
VorneCrashlytics* VorneSdk::VorneCrashlyticsComponent() { return instance_ ? instance_->_vorneCrashlytics : nullptr; }
VorneFirebaseRemoteConfig* VorneSdk::VorneFirebaseRemoteConfigComponent() {
  return instance_ ? instance_->_vorneFirebaseRemoteConfig : nullptr;
}
VorneAdView* VorneSdk::VorneBanner() { return instance_ ? instance_->_vorneBanner.get() : nullptr; }
VorneAdView* VorneSdk::VorneMrec() { return instance_ ? instance_->_vorneMrec.get() : nullptr; }
VorneInterstitialAd* VorneSdk::VorneInterstitial() { return instance_ ? instance_->_vorneInterstitial.get() : nullptr; }
VorneRewardedAd* VorneSdk::VorneRewarded() { return instance_ ? instance_->_vorneRewarded.get() : nullptr; }
VorneMonetizationEvent* VorneSdk::VorneMonetizationEventComponent() {
  return instance_ ? instance_->_vorneMonetizationEvent.get() : nullptr;
}

void VorneSdk::SetAdComponents(std::unique_ptr<VorneAdView> banner, std::unique_ptr<VorneAdView> mrec,
                               std::unique_ptr<VorneInterstitialAd> interstitial, std::unique_ptr<VorneRewardedAd> rewarded) {
  // Takes ownership and replaces all four slots, destroying what they held; a null argument
  // empties its slot. No display listeners are attached here, unlike in LoadAds, so components set
  // this way do not restart the cool-down through the hub.
  _vorneBanner = std::move(banner);
  _vorneMrec = std::move(mrec);
  _vorneInterstitial = std::move(interstitial);
  _vorneRewarded = std::move(rewarded);
}

std::string VorneSdk::WaitingFor() const {
  // The checks follow the order of the start-up chain, and the first stage not yet passed gives
  // the answer. An empty text means that start-up has ended.
  if (_isInitialized) return "";
  if (!initializeCalled_) return "Initialize to be called";
  if (migrating_) return "the older installation's preferences (migration)";
  if (mediationStarted_ && !mediationReported_) return "the ad-mediation SDK to report its start";
  if (_vorneFirebase && _vorneFirebase->failed()) return "the analytics SDK, whose dependency check failed";
  if (_vorneFirebase && _vorneFirebase->waitingForId()) return "the analytics SDK (dependency check or instance id)";
  return "the service chain";
}

void VorneSdk::Inspect(engine::Fields& f) const {
  f.Add("isInitialized", _isInitialized);
  f.Add("hasNoAds", _hasNoAds);
  f.Add("waitingFor", WaitingFor());
  f.Add("lastInterstitialTime", _lastInterstitialTime);
  f.Add("firebaseUserId", _vorneFirebase ? _vorneFirebase->FirebaseUserId() : std::string());
  // The player values appear only once SetUserSession has built them in the ready step.
  if (_vornePlayerInfo) {
    f.Add("daySinceInstall", _vornePlayerInfo->_daySinceInstall);
    f.Add("installTime", _vornePlayerInfo->_installTime);
    f.Add("sessionCount", _vornePlayerInfo->_sessionCount);
    f.Add("isFirstLaunch", _vornePlayerInfo->_isFirstLaunch);
    f.Add("firstOpenDay", _vornePlayerInfo->_firstOpenDay);
  }
}

void VorneSdk::ResetStatics() {
  // Listeners must go along with the other statics, because the next hub's Awake and RunInitialize
  // add theirs again and leftovers would run beside them.
  OnInitialized.RemoveAllListeners();
  OnFirstSessionAdCooldownEnded.RemoveAllListeners();
  OnRemoteConfigFetched.RemoveAllListeners();
  OnFullScreenAd.RemoveAllListeners();
  remoteConfigData.reset();
  _checkerUpdate.reset();
  driverRewards_.clear();
  instance_ = nullptr;
  // Together with the cleared instance this lets a new hub claim the place and Initialize run
  // again. The old hub's object is not destroyed here.
  initializeCalled_ = false;
}

void VorneSdk::Show(nlohmann::json& out) {
  // These entries work without a hub; the ones that read its members are added only when there is
  // one.
  out = {{"instance", instance_ != nullptr},
         {"initializeCalled", initializeCalled_},
         {"isInitialized", IsInitialized()},
         {"hasNoAds", HasNoAds()},
         {"onInitializedListeners", OnInitialized.Count()},
         {"onRemoteConfigFetchedListeners", OnRemoteConfigFetched.Count()},
         {"waitingFor", instance_ ? instance_->WaitingFor() : std::string()}};
  if (instance_) {
    // A component that was never created gives null, while a destroyed one still reports its
    // state, so the two can be told apart.
    auto view = [](const VorneAdView* v) -> nlohmann::json {
      if (!v) return nullptr;
      return {{"shown", v->IsShown()}, {"destroyed", v->IsDestroyed()}};
    };
    out["lastInterstitialTime"] = instance_->_lastInterstitialTime;
    out["timeBeforeNextInterstitial"] = GetTimeBeforeNextInterstitial();
    out["banner"] = view(instance_->_vorneBanner.get());
    out["mrec"] = view(instance_->_vorneMrec.get());
    out["interstitial"] = instance_->_vorneInterstitial != nullptr;
    out["rewarded"] = instance_->_vorneRewarded ? nlohmann::json{{"ready", instance_->_vorneRewarded->IsRewardedAdReady()}}
                                                : nlohmann::json(nullptr);
    out["driverRewards"] = driverRewards_;
    const std::optional<ViewRequest>& kept = instance_->pendingView_;
    out["keptViewRequest"] = kept ? nlohmann::json{{"format", kept->mrec ? "mrec" : "banner"}, {"force", kept->force}}
                                  : nlohmann::json(nullptr);
  }
  if (instance_ && instance_->_vornePlayerInfo) {
    const VornePlayerInfo& p = *instance_->_vornePlayerInfo;
    out["playerInfo"] = {{"daySinceInstall", FloatText(p._daySinceInstall)},
                         {"installTime", FloatText(p._installTime)},
                         {"sessionCount", p._sessionCount},
                         {"isFirstLaunch", p._isFirstLaunch},
                         {"firstOpenDay", p._firstOpenDay}};
  }
  if (remoteConfigData) {
    nlohmann::json params = nlohmann::json::object();
    // The tables share one object, so a key present in several keeps the value written last, in
    // the order bool, float, string, integer.
    for (const auto& b : remoteConfigData->Parameters.BoolParameters) params[b.Key] = b.Value;
    for (const auto& x : remoteConfigData->Parameters.FloatParameters) params[x.Key] = x.Value;
    for (const auto& s : remoteConfigData->Parameters.StringParameters) params[s.Key] = s.Value;
    for (const auto& i : remoteConfigData->Parameters.IntParameters) params[i.Key] = i.Value;
    out["remoteConfig"] = params;
    out["levelEvents"] = remoteConfigData->LevelEventContainer.LevelEvents.size();
  }
}

nlohmann::json VorneSdk::DriverCommand(const nlohmann::json& cmd) {
  // A command without "call", or with one that is not text, throws here; an unknown name throws at
  // the end of the chain.
  const std::string call = cmd.at("call").get<std::string>();
  if (call == "ShowInterstitial") VorneSdk::ShowInterstitial();
  else if (call == "ShowRewarded")
    VorneSdk::ShowRewarded(cmd.value("placement", std::string("default_rewarded")), [](bool rewarded) {
      // The answer arrives when the video has ended, after this command has returned, so it is
      // collected in a static list that Show reports as driverRewards.
      VorneSdk::driverRewards_.push_back(rewarded);
    });
  else if (call == "ShowBanner") VorneSdk::ShowBanner(cmd.value("force", false));
  else if (call == "HideBanner") VorneSdk::HideBanner();
  else if (call == "ShowMrec") VorneSdk::ShowMrec(cmd.value("force", false));
  else if (call == "HideMrec") VorneSdk::HideMrec();
  else if (call == "SetNoAds") VorneSdk::SetNoAds(cmd.value("value", true));
  else if (call == "CheckForUpdate") VorneSdk::CheckForUpdate();
  else if (call == "ResetCooldown") {
    if (VorneSdk* sdk = VorneSdk::Instance()) sdk->ResetCooldownBetweenInterstitial();
  } else {
    throw std::runtime_error("no kit operation named " + call);
  }
  // Any recognised call returns the remaining cool-down, read after the call, so the effect of
  // ResetCooldown is already included.
  return {{"timeBeforeNextInterstitial", VorneSdk::GetTimeBeforeNextInterstitial()}};
}

}  // namespace vorne
