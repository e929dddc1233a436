// The update check after a remote fetch: which versions are concerned, the store's word, the
// pacing of optional prompts by days across starts, the compulsory prompt at every start, the
// version order, and remote texts that are damaged.
#include <nlohmann/json.hpp>

#include "KitFixture.h"
#include "engine/Application.h"
#include "platform/Clock.h"
#include "services/Invariant.h"
#include "services/UpdateInfo.h"
#include "services/windows/VorneUpdateInfoWindow.h"

namespace {

using nlohmann::json;
using vorne::ForceUpdateType;
using vorne::VorneSdk;

constexpr std::int64_t kDay = 86400000;
constexpr std::int64_t kStart = 1700000000000;  // 2023-11-14 22:13:20 UTC

// Builds the remote text's record from the newest version and pairs of version and update type: 0
// None, 1 ForceUpdate, 2 OptionalUpdate. The type is a plain int so that a test can also write a
// value outside the enum, such as 7. The member names must keep their spelling, because the reader
// looks them up by it.
json Info(const std::string& newest, std::vector<std::pair<std::string, int>> versions, int interval = 3) {
  json list = json::array();
  for (const auto& [v, type] : versions) list.push_back({{"Version", v}, {"ForceUpdateType", type}});
  return {{"UpdateInfoAndroid",
           {{"NewerVersionAvailable", newest},
            {"StoreLink", "https://play.example.com/store/apps/details?id=com.kavo.puzzle"},
            {"OptionnalUpdateRepeatDayInterval", interval},
            {"AndroidVersionInfos", list}}}};
}

// The store's answer by its availability number: 1 is logged as UpdateNotAvailable, 2 as
// UpdateAvailable and 3 as DeveloperTriggeredUpdateInProgress. The version code and the staleness
// are fixed values that the tests look for in the log.
platform::StandInKnobs::Store StoreSays(int availability) {
  platform::StandInKnobs::Store s;
  s.updateAvailability = availability;
  s.availableVersionCode = 150;
  s.clientVersionStalenessDays = 2;
  return s;
}

// Plays several starts of the app inside one test. Each StartApp clears the process state but
// keeps the data folder, so what one start saved is what the next one reads, and the order of the
// calls matters.
class UpdateCheck : public KitTest {
 protected:
  // The lines are copied because the capture ends with StartApp. The window is a borrowed pointer
  // into the running state, which the next StartApp resets, so look at it before starting again.
  struct Start {
    std::vector<std::string> lines;  // the whole log of the start
    const vorne::VorneUpdateInfoWindow* window = nullptr;
    // Compares whole lines, unlike LogCapture::Contains, which takes a fragment.
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  };

  // StartApp overwrites the static version, so the value it had before the test is put back for
  // the tests that follow.
  void TearDown() override {
    engine::Application::version = version_;
    KitTest::TearDown();
  }

  // One start of the app at `version`, `at` on the wall clock, in the same data folder as the
  // starts before it, until the check has had time to end.
  Start StartApp(const std::string& version, const std::string& info, std::int64_t at,
                 platform::StandInKnobs::Store store = StoreSays(2)) {
    // The reset comes first, because it would undo what follows. The folder and the preferences
    // are then opened again, and the version, clock, remote text and store answer are in place
    // before Initialize, since the check runs as part of the start.
    engine::ProcessState::ResetAll();
    engine::Application::SetPersistentDataPath(dir_);
    engine::PlayerPrefs::Open(dir_ + "/prefs.json");
    engine::Application::version = version;
    platform::StandInKnobs k;
    k.clockStartUtcMs = at;
    // The text goes in as it is, with no parsing here, so that damaged texts reach the check
    // unchanged.
    k.remoteConfig.values["force_update_info"] = info;
    k.store = store;
    platform::Sdk::UseStandIns(k);
    BuildHub();
    engine::LogCapture log;
    VorneSdk::Initialize();
    // An ASSERT can't be used in a function that returns a value, so a failed start is recorded
    // and the function goes on.
    EXPECT_TRUE(RunUntilInitialized());
    // The store answers after a request, so the check may still be waiting when initialization
    // ends. These frames let it finish before the log and the window are read.
    Frames(20);
    Start s;
    for (const auto& l : log.Lines()) s.lines.push_back(l.message);
    s.window = VorneSdk::UpdateWindow();
    return s;
  }
  // For a well-formed record. A std::string argument matches the other overload exactly and is
  // passed on without being written out as JSON.
  Start StartApp(const std::string& version, const json& info, std::int64_t at, platform::StandInKnobs::Store store = StoreSays(2)) {
    return StartApp(version, info.dump(), at, store);
  }
  // The hub's data file as the next start reads it.
  json DataFile() const {
    std::ifstream in(dir_ + "/" + std::string(VorneSdk::kDataFile) + ".data");
    // Parsing without exceptions: a file that is absent or damaged gives a discarded value, for
    // which contains() is false, so the test fails on its own check and not on a throw.
    return json::parse(in, nullptr, false);
  }

  // Taken when the fixture is built, before a StartApp can change the version.
  std::string version_ = engine::Application::version;
};

TEST_F(UpdateCheck, AnOptionalUpdateComesBackAfterItsIntervalAndAtOnceForANewerVersion) {
  // Two versions are listed with different types. The check must use the entry of the running
  // version 1.4.0, which is optional, and not the first entry, which is compulsory.
  const json info150 = Info("1.5.0", {{"1.3.0", 1}, {"1.4.0", 2}});
  struct Case {
    const char* when;
    std::int64_t at;
    json info;
    bool opens;
    const char* line;  // written by that start, when not empty
  };
  // The rows are one history and can't be reordered. The first start stores version 150 and its
  // time; one day is less than 3, so nothing opens; four days is enough, and the stored time moves
  // on. An hour later 160 differs from the stored 150, so the interval is not waited for. The last
  // row comes 23 hours after that prompt and stays closed.
  const Case cases[] = {
      {"first start", kStart, info150, true, "No last update asked version found"},
      {"a day later", kStart + kDay, info150, false, "<color=cyan>Last update popup was shown less than 3 days ago</color>"},
      {"four days later", kStart + 4 * kDay, info150, true, "<color=cyan>Last update popup was shown more than 3 days ago</color>"},
      {"an hour later, 1.6.0 out", kStart + 4 * kDay + 3600000, Info("1.6.0", {{"1.4.0", 2}}), true, ""},
      {"the next day, 1.6.0 still newest", kStart + 5 * kDay, Info("1.6.0", {{"1.4.0", 2}}), false,
       "<color=cyan>Last update popup was shown less than 3 days ago</color>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    const Start s = StartApp("1.4.0", c.info, c.at);
    // The logged number is the version with its dots taken out: 1.4.0 gives 140, and 1.6.0 gives
    // 160.
    EXPECT_TRUE(s.Has("Current version => 140 New version => " + std::to_string(c.info == info150 ? 150 : 160)));
    if (*c.line) {
      EXPECT_TRUE(s.Has(c.line));
    }
    // An ASSERT, because the window is dereferenced below when one is expected.
    ASSERT_EQ(s.window != nullptr, c.opens);
    // This line is written for an optional prompt too, so the layout below is what tells the two
    // kinds apart.
    EXPECT_EQ(s.Has("ForceUpdate Force update needed"), c.opens);
    if (c.opens) {
      EXPECT_EQ(s.window->VisibilityStatus(), vorne::WindowVisibilityStatus::Opened);
      EXPECT_EQ(s.window->layout(), ForceUpdateType::OptionalUpdate);
      EXPECT_EQ(s.window->storeLink(), "https://play.example.com/store/apps/details?id=com.kavo.puzzle");
    }
  }
  // The last prompt is what the file keeps: 1.6.0, four days and an hour after the first start.
  const json data = DataFile();
  // The version is stored as its dotless number. The fifth start opened nothing, and the date is
  // still that of the fourth.
  EXPECT_EQ(data["last_update_asked_version"], 160);
  EXPECT_EQ(vorne::ParseDateTime(data["last_update_popup_date"].get<std::string>()), kStart + 4 * kDay + 3600000);
}

TEST_F(UpdateCheck, ACompulsoryUpdateOpensAtEveryStart) {
  for (int day = 0; day < 3; ++day) {
    SCOPED_TRACE(day);
    // The starts are one hour apart, far inside the interval of 3 days that would hold back an
    // optional prompt, and the window opens each time.
    const Start s = StartApp("1.4.0", Info("1.5.0", {{"1.4.0", 1}}), kStart + day * 3600000);
    // Has compares whole lines, so this is a different line from the "ForceUpdate Force update
    // needed" of the optional prompt.
    EXPECT_TRUE(s.Has("Force update needed"));
    ASSERT_NE(s.window, nullptr);
    EXPECT_EQ(s.window->layout(), ForceUpdateType::ForceUpdate);
  }
  // Asked again in the same run (as a game checking by hand would): one window, the newer one.
  const vorne::VorneUpdateInfoWindow* first = VorneSdk::UpdateWindow();
  // A second check while the first window is still open must replace it. Two windows would lie on
  // top of each other, and a compulsory one has no way to be closed.
  VorneSdk::CheckForUpdate();
  Frames(10);
  ASSERT_NE(VorneSdk::UpdateWindow(), nullptr);
  EXPECT_NE(VorneSdk::UpdateWindow(), first);
  int windows = 0;
  // Each comparison adds 0 or 1, which counts the root objects bearing the window's name. A new
  // pointer alone would not show that the former window is gone.
  for (const auto& root : engine::Runtime::Get().roots()) windows += root->name == vorne::VorneUpdateInfoWindow::kObjectName;
  EXPECT_EQ(windows, 1);
}

TEST_F(UpdateCheck, NoWindowWhenTheVersionIsNotConcernedAndNoneOrANewerVersionForgetsTheDate) {
  StartApp("1.4.0", Info("1.5.0", {{"1.4.0", 2}}), kStart);  // a prompt: the date is stored
  struct Case {
    const char* what;
    std::string version;
    json info;
    const char* line;
    bool dateKept;  // in memory, after the check
  };
  // A version counts as concerned when it is listed with a type other than None and is lower than
  // the newest. 2.0.0 is not lower than 1.10.0, although 200 is less than 1100, and 1.5 equals
  // 1.5.0 because absent parts count as zero. The last two rows are listed as compulsory and still
  // open nothing.
  const Case cases[] = {
      {"listed as None", "1.4.0", Info("1.5.0", {{"1.4.0", 0}}), "ForceUpdate No update needed", false},
      {"not listed", "1.4.1", Info("1.5.0", {{"1.4.0", 2}}),
       "Current version is not in the list of version that need to be updated", true},
      {"already the newest", "1.5.0", Info("1.5.0", {{"1.5.0", 2}}), "ForceUpdate Current version is higher or equal to new version",
       false},
      {"newer by its parts, older by its number: 2.0.0 (200) and 1.10.0 (1100)", "2.0.0", Info("1.10.0", {{"2.0.0", 1}}),
       "ForceUpdate Current version is higher or equal to new version", false},
      {"the same version written with more parts", "1.5", Info("1.5.0", {{"1.5.0.0", 1}}),
       "ForceUpdate Current version is higher or equal to new version", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row needs a stored date to begin with. A compulsory prompt opens whatever was stored
    // before, so it is a reliable way to write one.
    StartApp("1.4.0", Info("1.5.0", {{"1.4.0", 1}}), kStart);  // a compulsory prompt stores the date again
    const Start s = StartApp(c.version, c.info, kStart + kDay);
    EXPECT_TRUE(s.Has(c.line));
    EXPECT_EQ(s.window, nullptr);
    // This looks at the data in memory, while the check below it reads the file. Where the date
    // was removed the two differ, and a later start would find the old date again until something
    // saves the data.
    EXPECT_EQ(VorneSdk::Instance()->DataManager()->HasData(VorneSdk::kLastUpdatePopupDate), c.dateKept);
    // Removing the date is not saved on its own.
    EXPECT_TRUE(DataFile().contains("last_update_popup_date"));
  }
}

TEST_F(UpdateCheck, VersionsAreOrderedPartByPart) {
  struct Case {
    std::string ours, newest;
    std::int32_t ourNumber, newestNumber;
    bool proposed;
  };
  // The dotless number is logged but does not decide. 1.9.0 is below 1.10.0 since 9 is below 10;
  // 2.0.0 is above 1.10.0 although 200 is below 1100; 1.1.0 and 11.0 both give 110, yet the first
  // is lower, since 1 is below 11.
  const Case cases[] = {
      {"1.4.0", "1.5.0", 140, 150, true},
      {"1.9.0", "1.10.0", 190, 1100, true},
      {"2.0.0", "1.10.0", 200, 1100, false},
      {"1.10.0", "1.9.9", 1100, 199, false},
      {"1.1.0", "11.0", 110, 110, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ours + " against " + c.newest);
    // Each version is listed as compulsory, so the pacing of optional prompts can't hide a wrong
    // order, even though the rows share one folder and one start time.
    const Start s = StartApp(c.ours, Info(c.newest, {{c.ours, 1}}), kStart);
    EXPECT_TRUE(s.Has("Version (string) => " + c.ours));
    EXPECT_TRUE(s.Has("Version (int) => " + std::to_string(c.ourNumber)));
    EXPECT_TRUE(s.Has("Current version => " + std::to_string(c.ourNumber) + " New version => " + std::to_string(c.newestNumber)));
    EXPECT_EQ(s.window != nullptr, c.proposed);
  }
}

TEST_F(UpdateCheck, TheStoreHasTheLastWord) {
  struct Case {
    const char* what;
    platform::StandInKnobs::Store store;
    std::vector<std::string> lines;
    bool opens;
  };
  platform::StandInKnobs::Store failing = StoreSays(2);
  // The availability stays at 2, so the error alone must be what stops the prompt.
  failing.updateError = "ERROR_API_NOT_AVAILABLE";
  platform::StandInKnobs::Store noStaleness = StoreSays(2);
  // With no value the line ends after the colon, and the prompt still opens: staleness is logged
  // but not required.
  noStaleness.clientVersionStalenessDays.reset();
  const Case cases[] = {
      {"available",
       StoreSays(2),
       {"<color=cyan>Update availability: UpdateAvailable</color>", "<color=cyan>Available version code: 150</color>",
        "<color=cyan>ClientVersionStalenessDays: 2</color>"},
       true},
      {"staleness unknown", noStaleness, {"<color=cyan>ClientVersionStalenessDays: </color>"}, true},
      {"not available", StoreSays(1), {"<color=cyan>Update availability: UpdateNotAvailable</color>"}, false},
      {"an update already under way", StoreSays(3), {"<color=cyan>Update availability: DeveloperTriggeredUpdateInProgress</color>"},
       false},
      {"the request fails", failing, {"<color=red>Failed to get AppUpdateInfo: ERROR_API_NOT_AVAILABLE</color>"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartApp("1.4.0", Info("1.5.0", {{"1.4.0", 1}}), kStart);  // a stored date for the refusal to remove
    const Start s = StartApp("1.4.0", Info("1.5.0", {{"1.4.0", 1}}), kStart + kDay, c.store);
    for (const auto& l : c.lines) EXPECT_TRUE(s.Has(l)) << l;
    EXPECT_EQ(s.window != nullptr, c.opens);
    // A refusal by the store removes the stored date from memory, while a prompt that opens leaves
    // one there.
    EXPECT_EQ(VorneSdk::Instance()->DataManager()->HasData(VorneSdk::kLastUpdatePopupDate), c.opens);
    // Two starts ran for this row, so a count of one shows both that the counts begin again with
    // each start and that one check sends a single request.
    EXPECT_EQ(platform::ServiceEvents::Count("store", "GetAppUpdateInfo"), 1u);
    EXPECT_EQ(platform::ServiceEvents::Count("store", "OnAppUpdateInfo"), 1u);
  }
}

TEST_F(UpdateCheck, DamagedRemoteTextsEndTheCheckWithALineAndNoWindow) {
  struct Case {
    const char* what;
    std::string info;
    std::string line;  // a fragment of what is written
    bool storeAsked;
  };
  // One bad entry ends the whole check, even when it is not the entry of the running version:
  // 1.4.0-beta is refused while 1.4.0 runs. 99999.99999 without its dot is 9999999999, above the
  // 32-bit limit of 2147483647. Type 7 is a whole number, so it passes as to kind and is refused
  // by value.
  const Case cases[] = {
      {"empty", "", "ForceUpdate No force update info found", false},
      {"not JSON", "{\"UpdateInfoAndroid\": ", "ForceUpdate force_update_info is not JSON", false},
      {"JSON but no record", "[1, 2]", "ForceUpdate Update info is not in the right format", false},
      {"a version of letters", Info("1.5.0", {{"1.4.0-beta", 1}}).dump(), "ForceUpdate Version is not a number of digits and dots", false},
      {"a newest version of letters", Info("latest", {{"1.4.0", 1}}).dump(), "ForceUpdate Version is not a number of digits and dots", false},
      {"a version beyond a 32-bit number", Info("1.5.0", {{"99999.99999", 1}}).dump(), "ForceUpdate Version is not a number", false},
      {"an unknown update type", Info("1.5.0", {{"1.4.0", 7}}).dump(), "ForceUpdate Unknown update type 7", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Start s = StartApp("1.4.0", c.info, kStart);
    // The length in bytes is logged before the text is judged, so it appears for damaged texts as
    // well.
    EXPECT_TRUE(s.Has("Force update info => " + std::to_string(c.info.size())));
    bool found = false;
    for (const auto& l : s.lines) found = found || l.find(c.line) != std::string::npos;
    EXPECT_TRUE(found) << c.line;
    EXPECT_EQ(s.window, nullptr);
    // The text is read and judged before the store is asked, so none of these rows leads to a
    // request.
    EXPECT_EQ(platform::ServiceEvents::Count("store", "GetAppUpdateInfo") > 0, c.storeAsked);
  }
}

TEST_F(UpdateCheck, MembersOfTheWrongKindKeepTheirDefaultsAndAreNamed) {
  const vorne::UpdateInfoReading r = vorne::UpdateInfo::Read(R"({"UpdateInfoAndroid": {
      "NewerVersionAvailable": 150, "StoreLink": "https://s.example.com", "OptionnalUpdateRepeatDayInterval": "3",
      "AndroidVersionInfos": [{"Version": "1.4.0", "ForceUpdateType": "2"}, 5, {"Version": "1.3.0", "ForceUpdateType": 1}]},
      "UpdateInfoIOS": [], "Unknown": true})");
  ASSERT_TRUE(r.info);
  const vorne::UpdateInfoAndroid& a = r.info->UpdateInfoAndroid;
  EXPECT_EQ(a.NewerVersionAvailable, "");
  EXPECT_EQ(a.StoreLink, "https://s.example.com");
  EXPECT_EQ(a.OptionnalUpdateRepeatDayInterval, 0);
  ASSERT_EQ(a.AndroidVersionInfos.size(), 2u);
  EXPECT_EQ(a.AndroidVersionInfos[0].ForceUpdateType, ForceUpdateType::None);
  EXPECT_EQ(a.AndroidVersionInfos[1].ForceUpdateType, ForceUpdateType::ForceUpdate);
  EXPECT_EQ(r.problems, (std::vector<std::string>{
                            "UpdateInfoAndroid.NewerVersionAvailable should be a text",
                            "UpdateInfoAndroid.OptionnalUpdateRepeatDayInterval should be a whole number",
                            "UpdateInfoAndroid.AndroidVersionInfos[0].ForceUpdateType should be a whole number (0 None, 1 ForceUpdate, 2 OptionalUpdate)",
                            "UpdateInfoAndroid.AndroidVersionInfos[1] should be an object (left out)",
                            "UpdateInfoIOS should be an object",
                        }));
}

TEST_F(UpdateCheck, KeysWrittenByAnOlderRunReadBack) {
  // As an older build left them: the dotless newest version and the general date-time text.
  WriteFile(std::string(VorneSdk::kDataFile) + ".data",
            R"({"last_update_asked_version":150,"last_update_popup_date":"11/14/2023 22:13:20"})");
  // Two days after the stored date, so the interval of 3 is not over.
  const Start soon = StartApp("1.4.0", Info("1.5.0", {{"1.4.0", 2}}), kStart + 2 * kDay);
  EXPECT_TRUE(soon.Has("<color=cyan>Last update popup was shown less than 3 days ago</color>"));
  EXPECT_EQ(soon.window, nullptr);
  // Exactly three days later the prompt opens, so the limit is inclusive, although the line says
  // "more than".
  const Start later = StartApp("1.4.0", Info("1.5.0", {{"1.4.0", 2}}), kStart + 3 * kDay);
  EXPECT_TRUE(later.Has("<color=cyan>Last update popup was shown more than 3 days ago</color>"));
  EXPECT_NE(later.window, nullptr);
  EXPECT_EQ(DataFile()["last_update_popup_date"], "11/17/2023 22:13:20");

  // A date that is no date shows the prompt and is written afresh.
  WriteFile(std::string(VorneSdk::kDataFile) + ".data", R"({"last_update_asked_version":150,"last_update_popup_date":"soon"})");
  // The version is the stored 150 again, so without the unreadable date the pacing would apply.
  // The new date replaces the bad text in the file.
  const Start damaged = StartApp("1.4.0", Info("1.5.0", {{"1.4.0", 2}}), kStart);
  EXPECT_NE(damaged.window, nullptr);
  EXPECT_EQ(DataFile()["last_update_popup_date"], "11/14/2023 22:13:20");
}

// One start with the clock in 2099 once held the optional prompt back until 2099. A stored
// prompt date later than now counts as now and is written again, so the interval runs from the
// first start with the right time.
TEST_F(UpdateCheck, APromptDateAheadOfTheClockCountsAsNow) {
  const json info = Info("1.5.0", {{"1.4.0", 2}});
  const std::int64_t in2099 = 4076049600000;  // 2099-03-01 12:00:00 UTC
  EXPECT_NE(StartApp("1.4.0", info, in2099).window, nullptr);
  EXPECT_EQ(DataFile()["last_update_popup_date"], "03/01/2099 12:00:00");

  const Start back = StartApp("1.4.0", info, kStart);
  EXPECT_TRUE(back.Has("ForceUpdate last_update_popup_date \"03/01/2099 12:00:00\" is later than now; counted as now and "
                       "stored again"));
  EXPECT_TRUE(back.Has("<color=cyan>Last update popup was shown less than 3 days ago</color>"));
  EXPECT_EQ(back.window, nullptr);
  EXPECT_EQ(DataFile()["last_update_popup_date"], "11/14/2023 22:13:20");

  const Start later = StartApp("1.4.0", info, kStart + 4 * kDay);
  EXPECT_TRUE(later.Has("<color=cyan>Last update popup was shown more than 3 days ago</color>"));
  EXPECT_NE(later.window, nullptr);
}

TEST(UpdateDates, TheGeneralDateTimeFormReadsBackAndRefusesWhatIsNoDate) {
  EXPECT_EQ(vorne::DateTimeText(kStart), "11/14/2023 22:13:20");
  // The text stops at seconds, so up to 999 ms are lost when a time is written and read back.
  EXPECT_EQ(vorne::DateTimeText(kStart + 999), "11/14/2023 22:13:20");
  EXPECT_EQ(vorne::DateTimeText(0), "01/01/1970 00:00:00");
  struct Case {
    const char* text;
    std::optional<std::int64_t> ms;
  };
  // The month comes first: 1/2/2024 is 2 January. Leading zeros, the seconds and the whole time
  // may be absent, and absent parts count as zero, so 1/2/2024 3:04 is midnight plus 11040
  // seconds. Day, month and hour are checked against the calendar: 2023 has no 29 February, and
  // hour 24 is refused. Text after the time is refused too.
  const Case cases[] = {
      {"11/14/2023 22:13:20", kStart},
      {" 1/2/2024 3:04:05 ", 1704164645000},
      {"1/2/2024 3:04", 1704164640000},
      {"1/2/2024", 1704153600000},
      {"02/29/2023 00:00:00", std::nullopt},
      {"13/01/2023 00:00:00", std::nullopt},
      {"11/14/2023 24:00:00", std::nullopt},
      {"2023-11-14 22:13:20", std::nullopt},
      {"11/14/2023 22:13:20 PM", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(vorne::ParseDateTime(c.text), c.ms) << c.text;
}

}  // namespace
