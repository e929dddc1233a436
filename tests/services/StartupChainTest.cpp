// The hub's start-up chain: the order of its steps and SDK calls, install time, launch count
// and first open day, identity, and the ways start-up stops or goes on.
#include <algorithm>

#include "KitFixture.h"
#include "engine/PlayerPrefs.h"
#include "platform/Clock.h"
#include "services/Invariant.h"
#include "services/VorneFirebase.h"

namespace {

using engine::PlayerPrefs;
using vorne::VorneSdk;

// Tests that pin the clock start it here. The UTC day has 1 h 46 min 40 s left at this moment, so
// the few frames of a start-up cannot carry it past midnight and the expected first open day stays
// "20231114".
constexpr std::int64_t kNoon = 1700000000000;  // 2023-11-14 22:13:20 UTC

// Compares first occurrences only, so later repeats of a name do not matter. A name that is absent
// from the list gives false, which makes a call that was never made fail the order check instead
// of passing it unnoticed.
bool Before(const std::vector<std::string>& seq, const std::string& a, const std::string& b) {
  const auto ia = std::find(seq.begin(), seq.end(), a), ib = std::find(seq.begin(), seq.end(), b);
  return ia != seq.end() && ib != seq.end() && ia < ib;
}

TEST_F(KitTest, FreshInstallMigratesFirstThenCountsTheFirstLaunch) {
  platform::StandInKnobs k;
  k.clockStartUtcMs = kNoon;
  platform::Sdk::UseStandIns(k);
  BuildHub();
  engine::LogCapture log;
  int raised = 0;
  // The listener is in place before Initialize, so an event raised inside that call would be
  // counted. The count must still be 0 when Initialize returns and exactly 1 once the frames have
  // run.
  VorneSdk::OnInitialized.AddListener([&] { ++raised; });
  VorneSdk::Initialize();
  EXPECT_EQ(raised, 0) << "raised inside Initialize";
  ASSERT_TRUE(RunUntilInitialized());
  EXPECT_EQ(raised, 1);

  const auto& info = *VorneSdk::Instance()->PlayerInfo();
  EXPECT_EQ(info._sessionCount, 1);
  EXPECT_TRUE(info._isFirstLaunch);
  EXPECT_EQ(info._daySinceInstall, 0.f);
  EXPECT_EQ(info._firstOpenDay, "20231114");
  EXPECT_EQ(PlayerPrefs::GetInt("session"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("first_open_day"), "20231114");
  // The clock moved on by the frames the chain took.
  const std::int64_t stored = std::stoll(PlayerPrefs::GetString("install_t"));
  // One second of room is about sixty frames of 1/60 s. A time stored in whole seconds would be a
  // thousand times too small, so the lower bound also fixes the unit as milliseconds.
  EXPECT_GE(stored, kNoon);
  EXPECT_LT(stored, kNoon + 1000);
  EXPECT_EQ(PlayerPrefs::GetString("firebase_user_id"), platform::StandInKnobs{}.analytics.instanceIdValue);

  // Whole messages in the order they must appear. The Player Info line joins days since install,
  // install time, session count, first-launch flag and first open day. Its install time passes
  // through a float, so the expected text is built from the stored value in the same way.
  const std::vector<std::string> steps = {
      "Starting VorneSdk initialization",
      "Amazon Initializing SDK",
      "Amazon SDK Initialized => True",
      "Check Player Prefs",
      "PlayerPrefs Install T => False",
      "PlayerPrefs Session => False",
      "Initiating SharedPreferencesConverter",
      "Plugin instance created successfully",
      "Starting converion of SharedPreferences",
      "SharedPreference Migration Complete",
      "SharedPreferences migration complete",
      "Initializing VorneSDK",
      "Has key install_t => False",
      "Has key first_open_day => False",
      "Starting VorneSDK initialization",
      "VorneSDK Start Initialization",
      "AppLovin SDK is initialized => success => True => TestMode => False",
      "Firebase Initialized has firebase id => False",
      "Firebase Initialized with new id => " + platform::StandInKnobs{}.analytics.instanceIdValue,
      "Setting user id => " + platform::StandInKnobs{}.analytics.instanceIdValue,
      "Setting user session",
      "Player Info => 0 " + vorne::FloatText(static_cast<float>(stored)) + " 1 True 20231114",
      "Constructing Remote Config Data...",
      "Firebase Starting the initialization of Crashlytics",
      "<color=green>FirebaseInitialized, triggering OnInitialized event</color>",
  };
  // Keeps just the log lines that equal one of the steps. Other lines may come in between without
  // harm, but a step that is missing, repeated or out of place makes the two lists differ.
  std::vector<std::string> seen;
  for (const auto& l : log.Lines())
    if (std::find(steps.begin(), steps.end(), l.message) != steps.end()) seen.push_back(l.message);
  EXPECT_EQ(seen, steps);

  const std::vector<std::string> calls = CallNames();
  const std::vector<std::string> order = {
      "bidding.Initialize",          "legacy_prefs.GetSharedPreferences", "mediation.InitializeSdk",
      "analytics.CheckAndFixDependencies", "analytics.GetAnalyticsInstanceId", "mediation.SetUserId",
      "analytics.SetUserId",         "attribution.AddSessionCallbackParameter", "attribution.Start",
      "analytics.SetUserProperty",   "remote_config.FetchAsync"};
  // Checks neighbouring pairs, which is enough to fix the order of the whole list while still
  // allowing other calls in between. The index starts at 1 because each round looks back one
  // entry.
  for (std::size_t i = 1; i < order.size(); ++i) EXPECT_TRUE(Before(calls, order[i - 1], order[i])) << order[i - 1] << " then " << order[i];

  // The first fetch of a first launch starts the first-session advert delay.
  Frames(3);
  EXPECT_EQ(LinesWith(log, "Starting first session ad delay coroutine => 60").size(), 1u);
}

// The install time is stored here as a whole number of seconds. 1609459200 s is 1609459200000 ms,
// and seven significant digits of that give the text 1.609459E+12.
TEST_F(KitTest, LegacyWholeSecondsBecomeTheFloatTextAndSkipTheMigration) {
  PlayerPrefs::SetInt("install_t", 1609459200);
  PlayerPrefs::SetInt("session", 4);
  BuildHub();
  engine::LogCapture log;
  VorneSdk::Initialize();
  // Read straight after Initialize with no frame run, so the conversion has to happen inside that
  // call and not in a later step of the chain.
  EXPECT_EQ(PlayerPrefs::GetString("install_t"), "1.609459E+12");
  // The key is logged as three readings. Before the conversion the second one holds the number and
  // the text is empty; afterwards the text holds the value and the other two read 0.
  EXPECT_EQ(LinesWith(log, "Before "), (std::vector<std::string>{"Before ", "Before 1609459200", "Before 0"}));
  EXPECT_EQ(LinesWith(log, "After "), (std::vector<std::string>{"After 1.609459E+12", "After 0", "After 0"}));
  EXPECT_EQ(LinesWith(log, "Install Stringified in milli=> 1.609459E+12").size(), 1u);
  EXPECT_EQ(LinesWith(log, "No need to migrate shared prefs").size(), 1u);
  ASSERT_TRUE(RunUntilInitialized());
  EXPECT_EQ(platform::ServiceEvents::Count("legacy_prefs", "GetSharedPreferences"), 0u);
  const auto& info = *VorneSdk::Instance()->PlayerInfo();
  // The stored 4 plus this launch. Because earlier launches were counted, this is not a first
  // launch.
  EXPECT_EQ(info._sessionCount, 5);
  EXPECT_FALSE(info._isFirstLaunch);
  // Seven digits keep 1609459000000 ms: 200 s before the new year.
  EXPECT_EQ(info._firstOpenDay, "20201231");
}

TEST_F(KitTest, ATextInstallTimeTwelveHoursOldGivesHalfADay) {
  platform::StandInKnobs k;
  k.clockStartUtcMs = kNoon;
  platform::Sdk::UseStandIns(k);
  // Twelve hours before the clock will read when the ready step runs (the chain takes a few
  // frames of 1/60 s; the pinned clock counts them).
  PlayerPrefs::SetString("install_t", std::to_string(kNoon - 12 * 3600 * 1000));
  // Twelve hours before 22:13:20 is 10:13:20 on the same UTC day, so the stored day agrees with
  // the install time.
  PlayerPrefs::SetString("first_open_day", "20231114");
  PlayerPrefs::SetInt("session", 2);
  BuildHub();
  VorneSdk::Initialize();
  ASSERT_TRUE(RunUntilInitialized());
  const auto& info = *VorneSdk::Instance()->PlayerInfo();
  // The tolerance of 0.0005 day is 43.2 s, far more than the frames of the chain take.
  EXPECT_NEAR(info._daySinceInstall, 0.5f, 0.0005f);
  EXPECT_FALSE(info._isFirstLaunch);
  EXPECT_EQ(info._sessionCount, 3);
  EXPECT_EQ(info._firstOpenDay, "20231114");
}

// Dates stored by a run with the clock far ahead count as now and are stored again, so the
// day count is never negative (a run in 2099 once left -26,450 days since install).
struct DatesCase {
  const char* name;
  std::string installT;
  std::string firstOpenDay;
  bool installRewritten;
  const char* day;  // first_open_day afterwards
};
void PrintTo(const DatesCase& c, std::ostream* os) { *os << c.name; }

class StoredDatesTest : public KitTest, public ::testing::WithParamInterface<DatesCase> {};

TEST_P(StoredDatesTest, StoredDatesAheadOfTheClockCountAsNow) {
  const DatesCase& c = GetParam();
  platform::StandInKnobs k;
  k.clockStartUtcMs = kNoon;
  platform::Sdk::UseStandIns(k);
  PlayerPrefs::SetString("install_t", c.installT);
  PlayerPrefs::SetString("first_open_day", c.firstOpenDay);
  BuildHub();
  engine::LogCapture log;
  VorneSdk::Initialize();
  ASSERT_TRUE(RunUntilInitialized());
  const auto& info = *VorneSdk::Instance()->PlayerInfo();
  EXPECT_GE(info._daySinceInstall, 0.f);
  EXPECT_LT(info._daySinceInstall, 1.01f);
  EXPECT_EQ(info._firstOpenDay, c.day);
  EXPECT_EQ(PlayerPrefs::GetString("first_open_day"), c.day);
  EXPECT_EQ(log.Contains("is later than now; counted as now and stored again"), c.installRewritten);
  if (c.installRewritten) {
    const std::int64_t stored = std::stoll(PlayerPrefs::GetString("install_t"));
    EXPECT_GE(stored, kNoon);
    EXPECT_LT(stored, kNoon + 1000);
  } else {
    EXPECT_EQ(PlayerPrefs::GetString("install_t"), c.installT);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dates, StoredDatesTest,
    ::testing::Values(DatesCase{"BothIn2099", "4076011200000", "20990301", true, "20231114"},
                      DatesCase{"ALegacyFloatIn2099", "4.076011E+12", "20990301", true, "20231114"},
                      DatesCase{"OnlyTheDayAhead", std::to_string(kNoon - 86400000), "20991231", false, "20231114"},
                      DatesCase{"BothInThePast", std::to_string(kNoon - 86400000), "20231113", false, "20231113"},
                      DatesCase{"ADayThatIsNoDate", std::to_string(kNoon - 86400000), "someday", false, "someday"}),
    ::testing::PrintToStringParamName());

TEST_F(KitTest, TheStoredIdIsReusedWithoutAsking) {
  PlayerPrefs::SetString("install_t", "1700000000000");
  PlayerPrefs::SetString("firebase_user_id", "stored-instance-id");
  BuildHub();
  engine::LogCapture log;
  VorneSdk::Initialize();
  ASSERT_TRUE(RunUntilInitialized());
  // A stored id replaces the request altogether, and the same id must still reach analytics, once.
  EXPECT_EQ(platform::ServiceEvents::Count("analytics", "GetAnalyticsInstanceId"), 0u);
  EXPECT_EQ(LinesWith(log, "FirebaseInitialized with existing id => stored-instance-id").size(), 1u);
  const auto ids = platform::ServiceEvents::Calls("analytics", "SetUserId");
  // Stops the test when the list is empty, since the next line reads its first element.
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0]["args"]["user_id"], "stored-instance-id");
}

// How the instance id request ends: the id used this run, what is stored, the line written.
struct IdCase {
  const char* name;
  platform::Outcome outcome;
  std::string value;
  // What FirebaseUserId() returns after start-up. It is empty when the answer was refused and
  // "not_set" when the request failed.
  std::string used;
  bool stored;
  std::string line;
};
void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }

class InstanceIdTest : public KitTest, public ::testing::WithParamInterface<IdCase> {};

// Start-up must finish in every case here, so a bad or missing id does not hold up the chain.
// Nothing is stored unless the id was accepted, which leaves no unusable id for a later start to
// pick up.
TEST_P(InstanceIdTest, UsesStoresAndLogs) {
  const IdCase& c = GetParam();
  platform::StandInKnobs k;
  k.analytics.instanceId = c.outcome;
  k.analytics.instanceIdValue = c.value;
  platform::Sdk::UseStandIns(k);
  BuildHub();
  engine::LogCapture log;
  VorneSdk::Initialize();
  ASSERT_TRUE(RunUntilInitialized());
  EXPECT_EQ(vorne::VorneSdk::VorneFirebaseComponent()->FirebaseUserId(), c.used);
  EXPECT_EQ(PlayerPrefs::HasKey("firebase_user_id"), c.stored);
  EXPECT_EQ(LinesWith(log, c.line).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, InstanceIdTest,
    ::testing::Values(IdCase{"Received", platform::Outcome::Success, "abcd", "abcd", true, "ADJUST_SESSION => abcd"},
                      IdCase{"TooShort", platform::Outcome::Success, "abc", "", false,
                             "Firebase Failed to get firebase user id"},
                      IdCase{"Failed", platform::Outcome::Failure, "", "not_set", false,
                             "Firebase Task failed to get firebase user id, setting _firebaseUserId to not_set"}),
    ::testing::PrintToStringParamName());

// A property is given as an array of name and value. The last value sent is kept in the
// preferences under "up_" plus the name, and a call with that same value sends nothing.
TEST_F(KitTest, TheUserPropertyIsSentOnceForOneValue) {
  BuildHub();
  VorneSdk::Initialize();
  ASSERT_TRUE(RunUntilInitialized());
  vorne::VorneFirebase* firebase = VorneSdk::VorneFirebaseComponent();
  // Start-up sends user properties of its own, so the checks below count from this point and not
  // from zero.
  const auto before = platform::ServiceEvents::Count("analytics", "SetUserProperty");
  firebase->SetUserProperty(nlohmann::json::array({"unityads", "summer_sale"}));
  firebase->SetUserProperty(nlohmann::json::array({"unityads", "summer_sale"}));
  firebase->SetUserProperty(nlohmann::json::array({"unityads", "summer_sale", "x"}));  // three elements: nothing
  EXPECT_EQ(platform::ServiceEvents::Count("analytics", "SetUserProperty"), before + 1);
  EXPECT_EQ(PlayerPrefs::GetString("up_unityads"), "summer_sale");
  // A different value for the same name is sent again, which brings the total to two above the
  // starting count.
  firebase->SetUserProperty(nlohmann::json::array({"unityads", "winter"}));
  EXPECT_EQ(platform::ServiceEvents::Count("analytics", "SetUserProperty"), before + 2);
}

// No preference is set beforehand, so the chain takes the migration path. The file holds one entry
// of each of five types to show how each is carried over.
TEST_F(KitTest, AnOldStoreWithALongInstallTimeAndSevenSessionsIsMigrated) {
  WriteFile("shared_prefs.xml", R"(<?xml version='1.0' encoding='utf-8' standalone='yes' ?>
<map>
    <long name="install_t" value="1650000000000" />
    <int name="session" value="7" />
    <string name="first_open_day">20220415</string>
    <boolean name="nosound" value="true" />
    <float name="volume" value="0.5" />
</map>
)");
  BuildHub();
  engine::LogCapture log;
  VorneSdk::Initialize();
  ASSERT_TRUE(RunUntilInitialized());
  // The long arrives as text, keeping all thirteen digits, and the boolean arrives as the integer
  // 1.
  EXPECT_EQ(PlayerPrefs::GetString("install_t"), "1650000000000");
  EXPECT_EQ(PlayerPrefs::GetInt("nosound"), 1);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
  const auto& info = *VorneSdk::Instance()->PlayerInfo();
  // The migrated 7 plus this launch, so the migration has to finish before the launch is counted.
  EXPECT_EQ(info._sessionCount, 8);
  EXPECT_FALSE(info._isFirstLaunch);
  EXPECT_EQ(info._firstOpenDay, "20220415");
  EXPECT_EQ(LinesWith(log, "Migrating Session: 7").size(), 1u);
  EXPECT_EQ(LinesWith(log, "Set PlayerPrefs Long: install_t = 1650000000000").size(), 1u);
  EXPECT_EQ(LinesWith(log, "Set PlayerPrefs Bool: nosound = 1").size(), 1u);
  EXPECT_EQ(LinesWith(log, "Has key install_t => True").size(), 1u);
}

// The file breaks off inside its first entry. The 7 is not taken over, and start-up goes on as for
// a new player with session 1.
TEST_F(KitTest, ADamagedOldStoreEndsTheMigrationAndIsLogged) {
  WriteFile("shared_prefs.xml", "<map><int name=\"session\" value=\"7\"");
  BuildHub();
  engine::LogCapture log;
  VorneSdk::Initialize();
  ASSERT_TRUE(RunUntilInitialized());
  EXPECT_EQ(LinesWith(log, "is damaged").size(), 1u);
  EXPECT_EQ(VorneSdk::Instance()->PlayerInfo()->_sessionCount, 1);
  EXPECT_TRUE(VorneSdk::Instance()->PlayerInfo()->_isFirstLaunch);
}

// Start-ups that never finish: what the hub says it waits for.
struct StuckCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything. Each one
  // changes a single knob of a default set.
  void (*knobs)(platform::StandInKnobs&);
  // Empty when there is no line to look for.
  std::string line;     // written on the way
  std::string waiting;  // part of WaitingFor()
};
void PrintTo(const StuckCase& c, std::ostream* os) { *os << c.name; }

class StuckStartupTest : public KitTest, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(StuckStartupTest, NeverRaisesAndSaysWhy) {
  platform::StandInKnobs k;
  GetParam().knobs(k);
  platform::Sdk::UseStandIns(k);
  BuildHub();
  engine::LogCapture log;
  int raised = 0;
  VorneSdk::OnInitialized.AddListener([&] { ++raised; });
  VorneSdk::Initialize();
  EXPECT_FALSE(RunUntilInitialized(60));
  EXPECT_EQ(raised, 0);
  // An empty text is skipped because it would be found in every line, and the count would not be
  // one.
  if (!GetParam().line.empty()) {
    EXPECT_EQ(LinesWith(log, GetParam().line).size(), 1u);
  }
  EXPECT_NE(VorneSdk::Instance()->WaitingFor().find(GetParam().waiting), std::string::npos) << VorneSdk::Instance()->WaitingFor();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StuckStartupTest,
    ::testing::Values(
        StuckCase{"DependencyCheckFails", [](platform::StandInKnobs& k) { k.analytics.dependencyCheck = platform::Outcome::Failure; },
                  "FirebaseError initializing Firebase: Firebase dependencies are not available", "dependency check failed"},
        StuckCase{"MediationNeverAnswers", [](platform::StandInKnobs& k) { k.mediation.init = platform::Outcome::Never; }, "",
                  "ad-mediation SDK"},
        StuckCase{"NoPreferencesReader", [](platform::StandInKnobs& k) { k.legacyPrefs.readerAvailable = false; },
                  "Failed to create plugin instance", "migration"}),
    ::testing::PrintToStringParamName());

// The chain needs an answer from mediation, not a good one. The failure shows up in the log line
// alone and the event is still raised.
TEST_F(KitTest, AFailedMediationStartGoesOnAsASuccessDoes) {
  platform::StandInKnobs k;
  k.mediation.init = platform::Outcome::Failure;
  platform::Sdk::UseStandIns(k);
  BuildHub();
  engine::LogCapture log;
  VorneSdk::Initialize();
  ASSERT_TRUE(RunUntilInitialized());
  EXPECT_EQ(LinesWith(log, "AppLovin SDK is initialized => success => False").size(), 1u);
}

// Both calls come before any frame, so the second one meets a chain that has begun but not
// finished.
TEST_F(KitTest, ASecondInitializeStartsNothingAgain) {
  BuildHub();
  VorneSdk::Initialize();
  VorneSdk::Initialize();
  ASSERT_TRUE(RunUntilInitialized());
  EXPECT_EQ(platform::ServiceEvents::Count("bidding", "Initialize"), 1u);
  EXPECT_EQ(platform::ServiceEvents::Count("mediation", "InitializeSdk"), 1u);
  EXPECT_EQ(VorneSdk::OnRemoteConfigFetched.Count(), 2u);
}

TEST_F(KitTest, TheHubStartsItselfOnlyWhenTheGameWillNot) {
  vorne::VorneSdkData d = TestData();
  // With the flag off, the hub starts the chain in its first frame. The explicit call that follows
  // finds it running and must not start the SDKs a second time.
  d.INITIALYZE_MANUALLY = false;
  BuildHub(d);
  Frames(1);  // the hub's first frame
  EXPECT_EQ(platform::ServiceEvents::Count("bidding", "Initialize"), 1u);
  VorneSdk::Initialize();  // the start-up scene's call
  EXPECT_EQ(platform::ServiceEvents::Count("bidding", "Initialize"), 1u);
  EXPECT_TRUE(RunUntilInitialized());
}

TEST_F(KitTest, ALaterHubRemovesItself) {
  vorne::VorneSdk* first = BuildHub();
  BuildHub();
  Frames(1);
  EXPECT_EQ(VorneSdk::Instance(), first);
  int hubs = 0;
  // Counting the hubs among the roots shows that the later one is really gone. The Instance check
  // alone would also pass if it were still there, idle.
  for (const auto& r : engine::Runtime::Get().roots()) hubs += r->GetComponent<vorne::VorneSdk>() ? 1 : 0;
  EXPECT_EQ(hubs, 1);
}

TEST_F(KitTest, LoadAdsNamesEveryEmptyUnitId) {
  vorne::VorneSdkData d = TestData();
  d.ANDROID_REWARDED_AD_UNIT_ID.clear();
  d.ANDROID_MREC_AD_UNIT_ID.clear();
  BuildHub(d);
  engine::LogCapture log;
  VorneSdk::Initialize();
  ASSERT_TRUE(RunUntilInitialized());
  // Both empty ids are reported in one start, MREC before rewarded, and neither stops the chain.
  // The rewarded component is then not created, so its accessor gives null.
  EXPECT_EQ(LinesWith(log, "ID is empty"), (std::vector<std::string>{"Mrec ID is empty, banner won't be initialized",
                                                                    "Rewarded ID is empty, rewarded won't be initialized"}));
  EXPECT_EQ(VorneSdk::VorneRewarded(), nullptr);
}

// ENABLE_SR_DEBUGGER starts the platform's debug options package when the hub wakes, before the
// chain; without it the package is never started.
class DebugOptionsTest : public KitTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DebugOptionsTest, StartsThePackageOnlyWhenAsked) {
  vorne::VorneSdkData d = TestData();
  d.ENABLE_SR_DEBUGGER = GetParam();
  // Built as the start-up scene is, so the hub wakes with its settings in place.
  engine::Runtime::Get().RegisterScene("Startup", [this, d] { BuildHub(d); });
  engine::SceneManager::LoadScene("Startup");
  Frames(1);
  ASSERT_NE(VorneSdk::Instance(), nullptr);
  EXPECT_EQ(platform::Sdk::DebugOptions().IsStarted(), GetParam());
  VorneSdk::Initialize();
  ASSERT_TRUE(RunUntilInitialized());
  const std::vector<std::string> calls = CallNames();
  const auto start = std::find(calls.begin(), calls.end(), "debug_options.Start");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "debug_options.Start"), GetParam() ? 1 : 0);
  if (GetParam()) {
    EXPECT_EQ(start, calls.begin()) << "before the first call of the chain";
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, DebugOptionsTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Enabled" : "Disabled"); });

}  // namespace
