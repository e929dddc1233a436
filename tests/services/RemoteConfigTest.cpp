// Remote configuration: merging default tables, applying fetched values, and the ways a fetch
// ends.
#include "KitFixture.h"

namespace {

using vorne::VorneSdk;

// The hub started with these knobs and tables, its fetch ended.
class RemoteConfigTest : public KitTest {
 protected:
  // The knobs go in before the hub exists, and the listener is added before Initialize, so no
  // announcement can be missed. The ASSERT_TRUE here only returns from Start: when the hub never
  // initialises, the calling test records a fatal failure but carries on with its own checks.
  void Start(const platform::StandInKnobs& k, std::vector<vorne::VorneSdkRemoteConfigDefault> tables = {Table()}) {
    platform::Sdk::UseStandIns(k);
    BuildHub(TestData(), std::move(tables));
    VorneSdk::OnRemoteConfigFetched.AddListener([this](int status) { statuses.push_back(status); });
    VorneSdk::Initialize();
    ASSERT_TRUE(RunUntilInitialized());
    Frames(5);
  }
  static platform::StandInKnobs Values(std::map<std::string, std::string> values) {
    platform::StandInKnobs k;
    k.remoteConfig.values = std::move(values);
    return k;
  }
  // One entry for each announcement, in order. In these tests a fetch that succeeds gives 0, a
  // failed one 1 and a pending one 2. An empty list means that nothing was announced.
  std::vector<int> statuses;
};

TEST_F(RemoteConfigTest, TheFirstTableGivesTheDefaultAndARemoteValueUpdatesBoth) {
  engine::LogCapture log;
  Start(Values({}), {Table(30), Table(99)});
  // Both tables hold "capping", and the lookup answers with the first entry, so 30 wins over 99.
  EXPECT_EQ(VorneSdk::remoteConfigData->Capping(), 30.f);
  // Each table has four bools, two floats, one string and one int. Merging keeps repeated keys, so
  // two tables give 8, 4, 2 and 2 instead of 4, 2, 1 and 1.
  EXPECT_TRUE(log.Contains("8 4 2 2"));  // the four merged counts
  EXPECT_EQ(log.Count("Added Remote Config Data List"), 2u);
}

TEST_F(RemoteConfigTest, ARemoteValueUpdatesEveryEntryOfItsKey) {
  Start(Values({{"capping", "45"}}), {Table(30), Table(99)});
  const auto& floats = VorneSdk::remoteConfigData->Parameters.FloatParameters;
  // Each table lists the first-session delay before "capping", so the merged floats are delay,
  // capping, delay, capping, and the cappings sit at 1 and 3. A change to the order inside Table
  // moves these indexes.
  EXPECT_EQ(floats[1].Value, 45.f);
  EXPECT_EQ(floats[3].Value, 45.f);
  EXPECT_EQ(statuses, (std::vector<int>{0}));
}

// One remote text and what the parameter becomes, with the line written.
struct ApplyCase {
  // Becomes the last part of the test's name, so it must be unique in the list and hold only
  // characters that googletest takes in a name.
  const char* name;
  std::string key;
  std::string text;
  std::string line;  // empty: no update line at all
  // A plain function pointer, so the lambdas given here cannot capture anything.
  void (*check)(const vorne::RemoteConfigData&);
};
// PrintToStringParamName builds the test names from this output. Without it googletest would fall
// back on its own rendering of the struct, which does not make a valid name.
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class ApplyValueTest : public RemoteConfigTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyValueTest, BecomesAndLogs) {
  engine::LogCapture log;
  Start(Values({{GetParam().key, GetParam().text}}));
  GetParam().check(*VorneSdk::remoteConfigData);
  // Collects every update line of the whole start, so an update of another key, or the same one
  // written twice, fails the comparison as surely as a missing line.
  const auto updates = LinesWith(log, "Updated ");
  const std::vector<std::string> want = GetParam().line.empty() ? std::vector<std::string>{} : std::vector<std::string>{GetParam().line};
  EXPECT_EQ(updates, want);
}

// Whole numbers are cut toward zero: "3.9" gives 3 and "-3.9" gives -3, where rounding down would
// give -4. The logged value is the converted one, so the text "false" appears as "False". An empty
// remote text leaves the default 30 in place and writes no line.
INSTANTIATE_TEST_SUITE_P(
    Values, ApplyValueTest,
    ::testing::Values(
        ApplyCase{"CappingFortyFive", "capping", "45", "Updated Float Key With Remote: capping Value: 45",
                  [](const vorne::RemoteConfigData& d) { EXPECT_EQ(d.Capping(), 45.f); }},
        ApplyCase{"IntThreePointNineIsThree", "max_hints", "3.9", "Updated Int Key With Remote: max_hints Value: 3",
                  [](const vorne::RemoteConfigData& d) { EXPECT_EQ(d.GetIntParameter("max_hints"), 3); }},
        ApplyCase{"NegativeIntTowardZero", "max_hints", "-3.9", "Updated Int Key With Remote: max_hints Value: -3",
                  [](const vorne::RemoteConfigData& d) { EXPECT_EQ(d.GetIntParameter("max_hints"), -3); }},
        ApplyCase{"BoolWord", "show_banner", "false", "Updated Bool Key With Remote: show_banner Value: False",
                  [](const vorne::RemoteConfigData& d) { EXPECT_FALSE(d.ShowBanner()); }},
        ApplyCase{"Text", "force_update_info", "{\"v\":1}", "Updated String Key With Remote: force_update_info Value: {\"v\":1}",
                  [](const vorne::RemoteConfigData& d) { EXPECT_EQ(d.ForceUpdateInfo(), "{\"v\":1}"); }},
        ApplyCase{"EmptyKeepsTheDefault", "capping", "", "",
                  [](const vorne::RemoteConfigData& d) { EXPECT_EQ(d.Capping(), 30.f); }}),
    ::testing::PrintToStringParamName());

TEST_F(RemoteConfigTest, AFailedFetchWarnsKeepsDefaultsAndStillRunsTheSecondListener) {
  // A remote 45 is on offer, so reading 30 afterwards shows that the failed fetch applied nothing,
  // not that there was nothing to apply.
  platform::StandInKnobs k = Values({{"capping", "45"}});
  k.remoteConfig.fetch = platform::FetchOutcome::Failure;
  engine::LogCapture log;
  Start(k);
  EXPECT_TRUE(log.Contains("FetchComplete was unsuccessful\nLastFetchStatus: Failure"));
  EXPECT_EQ(VorneSdk::remoteConfigData->Capping(), 30.f);
  EXPECT_EQ(statuses, (std::vector<int>{1}));
  EXPECT_FALSE(log.Contains("RemoteConfig Remote config fetched successfully"));
  // The second listener: a first launch starts its first-session delay whatever the status.
  EXPECT_TRUE(log.Contains("Starting first session ad delay coroutine => 60"));
}

// Pending is still announced, as 2, unlike the unfinished fetch in the next test, which reaches no
// listener.
TEST_F(RemoteConfigTest, APendingFetchIsAnnouncedWithItsStatus) {
  platform::StandInKnobs k;
  k.remoteConfig.fetch = platform::FetchOutcome::Pending;
  Start(k);
  EXPECT_EQ(statuses, (std::vector<int>{2}));
}

// A continuation handed a fetch that has not finished: an error line, the defaults kept, and
// no announcement, so neither fetch listener runs (no debugger, no first-session delay).
TEST_F(RemoteConfigTest, AnUnfinishedFetchIsAnErrorAndAnnouncesNothing) {
  platform::StandInKnobs k = Values({{"capping", "45"}});
  k.remoteConfig.fetch = platform::FetchOutcome::Unfinished;
  engine::LogCapture log;
  Start(k);
  bool error = false;
  // Level and text are checked on the same line; a search by text alone would also accept the
  // message at a lower level.
  for (const auto& l : log.Lines()) error = error || (l.level == engine::LogLevel::Error && l.message == "Retrieval hasn't finished.");
  EXPECT_TRUE(error);
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(VorneSdk::remoteConfigData->Capping(), 30.f);
  EXPECT_EQ(platform::ServiceEvents::Count("remote_config", "ActivateAsync"), 0u);
  EXPECT_EQ(VorneSdk::Instance()->DebuggerTrigger(), nullptr);
  EXPECT_FALSE(log.Contains("Starting first session ad delay coroutine"));
}

TEST_F(RemoteConfigTest, AMalformedLevelEventListKeepsWhatWasAppliedAndAnnouncesNothing) {
  engine::LogCapture log;
  // The list text breaks off inside its first object, so parsing it fails. The failure is logged
  // as an exception and the hub still initialises, but "capping" has already been applied and the
  // announcement is never reached.
  Start(Values({{"capping", "45"}, {"adjust_level_event", "{\"LevelEvents\":[{"}}));
  EXPECT_EQ(VorneSdk::remoteConfigData->Capping(), 45.f);
  EXPECT_TRUE(VorneSdk::remoteConfigData->LevelEventContainer.LevelEvents.empty());
  EXPECT_TRUE(statuses.empty());
  bool exception = false;
  for (const auto& l : log.Lines()) exception = exception || l.level == engine::LogLevel::Exception;
  EXPECT_TRUE(exception);
}

TEST_F(RemoteConfigTest, LevelEventsArriveAndAreHandedToAttribution) {
  engine::LogCapture log;
  // The second entry has no token and carries an unknown member. Neither stops the parse, so two
  // events arrive.
  Start(Values({{"adjust_level_event", R"({"LevelEvents":[{"LevelID":5,"EventToken":"tok5"},{"LevelID":9,"Extra":1}]})"}}));
  const auto& events = VorneSdk::remoteConfigData->LevelEventContainer.LevelEvents;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].EventToken, "tok5");
  EXPECT_EQ(events[1].LevelID, 9);
  EXPECT_TRUE(log.Contains("Adjust Level events found and set"));
  VorneSdk::SendAdjustLevelEvent(5);
  VorneSdk::SendAdjustLevelEvent(6);
  const auto tracked = platform::ServiceEvents::Calls("attribution", "TrackEvent");
  // Level 5 has a token and is tracked; level 6 is in no entry, so it adds no call.
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0]["args"]["token"], "tok5");
}

TEST_F(RemoteConfigTest, AKeyInNoTableIsLoggedAndReadsAsZero) {
  Start(Values({}));
  // Opened after Start so that it holds only what the lookup itself writes.
  engine::LogCapture log;
  EXPECT_EQ(VorneSdk::remoteConfigData->GetFloatParameter("nowhere"), 0.f);
  EXPECT_TRUE(log.Contains("RemoteConfig no float parameter with key nowhere"));
}

TEST(RemoteConfigTables, ReadFromJsonOrRefused) {
  std::string problem;
  const auto tables = vorne::VorneSdkRemoteConfigDefault::TablesFromJson(
      R"({"tables":[{"name":"a","bool":[{"key":"show_banner","value":true}],"float":[{"key":"capping","value":45,"from_remote_string":true}]},{"name":"b","int":[{"key":"n","value":2}]}]})",
      problem);
  ASSERT_TRUE(tables) << problem;
  ASSERT_EQ(tables->size(), 2u);
  EXPECT_TRUE((*tables)[0]._configData.FloatParameters[0].FromRemoteStringToFloat);
  // The live copy carries key and value only.
  EXPECT_FALSE((*tables)[0].FethAllParameters().FloatParameters[0].FromRemoteStringToFloat);
  // Among them values a 32-bit parameter cannot hold and members of the wrong kind, which
  // must be refused rather than wrapped round, made infinite or thrown at the caller.
  for (const char* bad : {"[]", R"({"tables":[{"bool":[{"key":"x","value":"yes"}]}]})", R"({"tables":[{"int":[{"value":1}]}]})",
                          R"({"tables":[{"int":[{"key":"n","value":4294967297}]}]})",
                          R"({"tables":[{"int":[{"key":"n","value":-2147483649}]}]})",
                          R"({"tables":[{"float":[{"key":"capping","value":1e300}]}]})",
                          R"({"tables":[{"name":7}]})",
                          R"({"tables":[{"float":[{"key":"capping","value":1,"from_remote_string":"yes"}]}]})"}) {
    // Emptied on each pass, so a message left by the previous text cannot satisfy the check that a
    // reason was given.
    problem.clear();
    // Cut to 32 bits, 4294967297 would become 1 and -2147483649 would become 2147483647, both
    // believable values; 1e300 is beyond the range of a float.
    EXPECT_FALSE(vorne::VorneSdkRemoteConfigDefault::TablesFromJson(bad, problem)) << bad;
    EXPECT_FALSE(problem.empty());
  }
}

TEST(RemoteConfigTables, TheShippedTablesHoldEveryKeyTheKitReads) {
  engine::Assets::SetRoot(KAVO_ASSET_DIR);
  const auto tables = vorne::VorneSdkRemoteConfigDefault::LoadTablesAsset("config/remote_config_defaults.json");
  std::vector<vorne::RemoteConfigDataList> copies;
  for (const auto& t : tables) copies.push_back(t.FethAllParameters());
  const vorne::RemoteConfigData data(copies);
  // Opened after loading and merging, so it counts only lines from the reads below. A getter whose
  // key is missing writes a line, which is why an empty log proves that each key was found.
  engine::LogCapture log;
  data.ShowBanner();
  data.BannerFirstSession();
  data.AdDelayFirstSession();
  data.ShowInterstitial();
  data.InterstitialFirstSession();
  data.Capping();
  data.ForceUpdateInfo();
  // The first line is read only when the expectation fails, and then the log has at least one
  // line, so the index is valid.
  EXPECT_EQ(log.Lines().size(), 0u) << log.Lines()[0].message;
  EXPECT_NE(tables[0].name, "built-in");
}

}  // namespace
