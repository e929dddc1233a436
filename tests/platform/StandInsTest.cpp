// The stand-in SDKs: their knobs, answers on later frames of the game clock, the call record
// and the driver's "events" command, remote values, the older preferences file, messages by
// name and crash records.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Application.h"
#include "engine/Automation.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "platform/Clock.h"
#include "platform/CrashRecorder.h"
#include "platform/MainThread.h"
#include "platform/Messages.h"
#include "platform/Sdk.h"
#include "platform/ServiceEvents.h"
#include "platform/StandIns.h"

namespace {

using nlohmann::json;
using platform::Sdk;
using platform::ServiceEvents;

// Gives a test a reset process and an empty data directory of its own, and steps the game clock by
// hand. The tests built on it mostly follow one path: pick answers with Sdk::UseStandIns, call a
// service, check that nothing has come back yet, run Frames, then look at what the callback caught
// or what ServiceEvents recorded. The process-wide state is shared between tests, so it is reset
// on both sides. Tests that only turn text into values use plain TEST instead and need none of
// this.
class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ProcessState::ResetAll();
    // The process id keeps test processes running side by side out of each other's files. Tests
    // within one process share the name, which is why the directory is removed before it is
    // created again.
    dir_ = (std::filesystem::temp_directory_path() / ("kavo-platform-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Application::SetPersistentDataPath(dir_);
  }
  void TearDown() override {
    engine::ProcessState::ResetAll();
    engine::Application::SetPersistentDataPath("");
    std::filesystem::remove_all(dir_);
  }
  // Steps the game clock by n sixtieths of a second, so a delay of 0.1 s falls due around the
  // sixth frame. Tests check well to either side of that, for example after 4 and after 8 frames
  // (0.067 s and 0.133 s), so that rounding in the sum cannot decide the result.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Runtime::Get().Frame(1.f / 60.f);
  }
  std::string dir_;
};

TEST(Knobs, MissingMembersKeepDefaultsAndWrongKindsAreNamed) {
  std::string problems;
  // One text mixes good members with two of the wrong kind. Reading must go on past a bad member,
  // since the values after it are checked too.
  const auto k = platform::StandInKnobs::FromJson(
      R"({"clock":{"utc_start_ms":1700000000000},
          "mediation":{"init_delay":0.5,"init":"never","formats":{"banner":{"fill":false,"load_error_code":-1}}},
          "analytics":{"instance_id":"failure","instance_id_value":"ab","dependency_delay":"soon"},
          "remote_config":{"fetch":"pending","values":{"capping":"45","show_banner":false,"n":3}},
          "legacy_prefs":{"reader_available":false},
          "attribution":"none"})",
      problems);
  // The value does not fit 32 bits, so this also shows that the start time is carried as a 64-bit
  // number.
  EXPECT_EQ(k.clockStartUtcMs, 1700000000000);
  EXPECT_EQ(k.mediation.initDelay, 0.5f);
  EXPECT_EQ(k.mediation.init, platform::Outcome::Never);
  EXPECT_FALSE(k.mediation.formats.at("banner").fill);
  EXPECT_EQ(k.mediation.formats.at("banner").loadErrorCode, -1);
  EXPECT_EQ(k.analytics.instanceId, platform::Outcome::Failure);
  EXPECT_EQ(k.analytics.instanceIdValue, "ab");
  // "soon" is not a number: the delay stays at 0 and the problem is named by its full dotted path,
  // checked below.
  EXPECT_EQ(k.analytics.dependencyDelay, 0.f);
  EXPECT_EQ(k.remoteConfig.fetch, platform::FetchOutcome::Pending);
  EXPECT_EQ(k.remoteConfig.values.at("capping"), "45");
  // Remote values are kept as text whatever their JSON kind, so false becomes "false" and 3
  // becomes "3". The readings into a boolean or a number happen later, in RemoteValue.
  EXPECT_EQ(k.remoteConfig.values.at("show_banner"), "false");
  EXPECT_EQ(k.remoteConfig.values.at("n"), "3");
  EXPECT_FALSE(k.legacyPrefs.readerAvailable);
  EXPECT_NE(problems.find("analytics.dependency_delay should be a number"), std::string::npos) << problems;
  EXPECT_NE(problems.find("attribution should be an object"), std::string::npos) << problems;
  // Emptied because the next check compares the whole text, not a fragment of it.
  problems.clear();
  platform::StandInKnobs::FromJson("[", problems);
  EXPECT_EQ(problems, "not a JSON object");
}

// The knobs of the rarer answers: an unfinished fetch, a reward told after the close, a view
// that expands when tapped and attribution events that fail; a wrong kind is named.
TEST(Knobs, TheRarerAnswersReadAndWrongKindsAreNamed) {
  std::string problems;
  auto k = platform::StandInKnobs::FromJson(
      R"({"remote_config":{"fetch":"unfinished"},
          "mediation":{"formats":{"rewarded":{"reward_after_close":true},"banner":{"expand_seconds":2.5}}},
          "attribution":{"event_failure":"Event rejected"}})",
      problems);
  EXPECT_EQ(problems, "");
  EXPECT_EQ(k.remoteConfig.fetch, platform::FetchOutcome::Unfinished);
  EXPECT_TRUE(k.mediation.For("rewarded").rewardAfterClose);
  // "interstitial" is not in the text at all. For still answers, with the defaults, so a caller
  // need not check whether a format was listed.
  EXPECT_FALSE(k.mediation.For("interstitial").rewardAfterClose);
  EXPECT_EQ(k.mediation.For("banner").expandSeconds, 2.5f);
  EXPECT_EQ(k.mediation.For("mrec").expandSeconds, 0.f);
  EXPECT_EQ(k.attribution.eventFailure, "Event rejected");
  // The same knobs with a wrong kind or an unknown word. The number 1 is not taken for true, true
  // is not taken for a text, and "later" is no known outcome, so the fetch stays at its default,
  // Success.
  k = platform::StandInKnobs::FromJson(
      R"({"remote_config":{"fetch":"later"},"mediation":{"formats":{"rewarded":{"reward_after_close":1}}},
          "attribution":{"event_failure":true}})",
      problems);
  EXPECT_EQ(k.remoteConfig.fetch, platform::FetchOutcome::Success);
  EXPECT_FALSE(k.mediation.For("rewarded").rewardAfterClose);
  EXPECT_EQ(k.attribution.eventFailure, "");
  for (const char* named : {"remote_config.fetch should be", "mediation.formats.rewarded.reward_after_close should be true or false",
                            "attribution.event_failure should be a text"})
    EXPECT_NE(problems.find(named), std::string::npos) << problems;
}

// A number the knob cannot hold is named and the default kept, never wrapped round or made
// infinite; a file nested deeper than the limit is refused; a format is found by its whole name.
TEST(Knobs, NumbersOutOfRangeAreNamedAndKeepTheirDefaults) {
  // Each number lies just or far outside its knob. 4294967296 is 2^32 and would wrap to 0 in 32
  // bits, -2147483649 would wrap to 2147483647, and 3000000000 is above the largest 32-bit int.
  // 18446744073709551615 would become -1 as a signed 64-bit number, and 1e300 would become
  // infinity as a float.
  const struct {
    const char* json;
    const char* problem;
  } cases[] = {
      {R"({"store":{"available_version_code":4294967296}})", "store.available_version_code should be a whole number"},
      {R"({"store":{"available_version_code":-2147483649}})", "store.available_version_code should be a whole number"},
      {R"({"mediation":{"formats":{"banner":{"load_failures":3000000000}}}})",
       "mediation.formats.banner.load_failures should be a whole number"},
      {R"({"clock":{"utc_start_ms":18446744073709551615}})", "clock.utc_start_ms should be a whole number or null"},
      {R"({"store":{"delay":1e300}})", "store.delay should be a number"},
  };
  for (const auto& c : cases) {
    std::string problems;
    const auto k = platform::StandInKnobs::FromJson(c.json, problems);
    // The whole text is compared, so a case gives exactly one problem. This matters most for
    // 4294967296, where a wrapped 0 would look the same as the kept default and only the message
    // tells them apart.
    EXPECT_EQ(problems, c.problem) << c.json;
    EXPECT_EQ(k.store.availableVersionCode, 0) << c.json;
    EXPECT_EQ(k.store.delay, 0.f) << c.json;
    EXPECT_FALSE(k.clockStartUtcMs) << c.json;
    EXPECT_EQ(k.mediation.For("banner").loadFailures, 0) << c.json;
  }
  std::string problems;
  // The brackets are balanced and the text is well-formed JSON, so depth alone is the reason for
  // the refusal. The answer is the same as for text that cannot be parsed.
  const std::string deep(100000, '[');
  platform::StandInKnobs::FromJson(R"({"remote_config":{"values":{"k":)" + deep + std::string(100000, ']') + "}}}", problems);
  EXPECT_EQ(problems, "not a JSON object");
  problems.clear();
  const auto k = platform::StandInKnobs::FromJson(
      R"({"mediation":{"formats":{"banner":{"countdown":1},"banner\u0000x":{"countdown":2}}}})", problems);
  EXPECT_EQ(problems, "");
  EXPECT_EQ(k.mediation.For("banner").countdown, 1.f);
  // The length 8 has to be given: six letters, the zero byte and the x. Built from the bare
  // literal, the string would stop at the zero byte and ask for "banner", which has the countdown
  // 1 instead of 2.
  EXPECT_EQ(k.mediation.For(std::string("banner\0x", 8)).countdown, 2.f);
}

TEST(Knobs, TheShippedFileReadsCleanly) {
  engine::LogCapture log;
  const auto k = platform::StandInKnobs::Load(std::string(KAVO_ASSET_DIR) + "/config/services.json");
  // Lines()[0] is evaluated only when the check fails, and then there is at least one line. On
  // success the streamed part is skipped, so the empty list is not indexed.
  EXPECT_EQ(log.Lines().size(), 0u) << log.Lines()[0].message;
  EXPECT_EQ(k.mediation.formats.size(), 4u);
  // The shipped file leaves the clock unpinned, so UtcNowMilliseconds follows real time unless a
  // test or another knobs file sets a start.
  EXPECT_FALSE(k.clockStartUtcMs);
  engine::LogCapture missing;
  platform::StandInKnobs::Load("/nonexistent/services.json");
  EXPECT_TRUE(missing.Contains("no knobs file"));
}

TEST_F(StandInTest, AnswersComeOnLaterFramesInTheOrderAsked) {
  std::vector<int> seen;
  // Asked first but due last: the delay decides before the order of asking does. The two calls
  // with delay 0 fall due together and keep the order in which they were made.
  platform::MainThread::Later(0.1f, [&] { seen.push_back(3); });
  platform::MainThread::Later(0, [&] { seen.push_back(1); });
  platform::MainThread::Later(0, [&] { seen.push_back(2); });
  // Even a delay of 0 waits for the next frame. Callers may therefore finish their own set-up
  // after the call without the answer arriving in the middle of it.
  EXPECT_TRUE(seen.empty());
  Frames(1);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  Frames(3);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  Frames(4);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(StandInTest, MediationAnswersItsStartAndLoadsByFill) {
  platform::StandInKnobs k;
  k.mediation.initDelay = 0.1f;
  // A failed start still raises OnSdkInitializedEvent, with isSuccessfullyInitialized false. Code
  // that waits for the event is not left hanging by a failure.
  k.mediation.init = platform::Outcome::Failure;
  k.mediation.formats["interstitial"].fill = 0;
  Sdk::UseStandIns(k);
  std::optional<platform::SdkConfiguration> got;
  Sdk::Mediation().OnSdkInitializedEvent.AddListener([&](const platform::SdkConfiguration& c) { got = c; });
  Sdk::Mediation().InitializeSdk();
  // Three frames are 0.05 s, short of the 0.1 s delay; the five after them bring the clock to
  // about 0.133 s.
  Frames(3);
  EXPECT_FALSE(got);
  Frames(5);
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->isSuccessfullyInitialized);
  // failed adds up the error codes instead of counting, so the 204 expected below covers both the
  // code and the fact that it came once. The listeners sit on both formats, so an answer sent to
  // the wrong one would also show.
  int loaded = 0, failed = 0;
  for (auto f : {platform::AdFormat::Rewarded, platform::AdFormat::Interstitial}) {
    Sdk::Mediation().Events(f).OnAdLoadedEvent.AddListener([&](const std::string&, const platform::AdInfo&) { ++loaded; });
    Sdk::Mediation().Events(f).OnAdLoadFailedEvent.AddListener(
        [&](const std::string&, const platform::ErrorInfo& e) { failed += e.code; });
  }
  Sdk::Mediation().LoadAd(platform::AdFormat::Rewarded, "r");
  Sdk::Mediation().LoadAd(platform::AdFormat::Interstitial, "i");
  Frames(1);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(failed, 204);
  EXPECT_TRUE(Sdk::Mediation().IsAdReady(platform::AdFormat::Rewarded, "r"));
  EXPECT_FALSE(Sdk::Mediation().IsAdReady(platform::AdFormat::Interstitial, "i"));
}

TEST_F(StandInTest, EveryCallIsRecordedInTheFileAndReadThroughTheDriver) {
  const std::string file = dir_ + "/services.jsonl";
  // Opened before the first call so that the file and the record in memory start with the same
  // event; they are compared below.
  ServiceEvents::Open(file);
  Sdk::Analytics().SetUserId("u1");
  Frames(2);
  Sdk::Analytics().SetUserProperty("p", "v");
  engine::Automation driver({});
  // since is a position in the record, and next is the position to ask from the next time. With
  // two events, since 0 returns both and next is 2; asking again from 2 returns nothing until
  // another call is recorded.
  json r = driver.Handle({{"cmd", "events"}, {"since", 0}});
  ASSERT_TRUE(r["ok"].get<bool>()) << r;
  ASSERT_EQ(r["events"].size(), 2u);
  EXPECT_EQ(r["events"][0]["call"], "SetUserId");
  // The event carries the frame on which the call was made. Two frames ran between the calls, so
  // the second one says 2.
  EXPECT_EQ(r["events"][1]["frame"], 2);
  EXPECT_EQ(r["next"], 2);
  EXPECT_EQ(driver.Handle({{"cmd", "events"}, {"since", 2}})["events"].size(), 0u);

  // Read back without closing the record first, so the lines must reach the file as the calls are
  // made and not at the end of the run.
  std::ifstream in(file);
  std::vector<json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], ServiceEvents::All()[0]);
  EXPECT_EQ(lines[1]["args"], (json{{"name", "p"}, {"value", "v"}}));
  // The name "log" cannot be registered: RegisterCommand says so by returning false, and the
  // handler passed here is not put in place.
  EXPECT_FALSE(engine::Automation::RegisterCommand("log", [](const json&) { return json{}; }));
}

// A full disk for a while, then room again, as a file-size limit on this process makes it:
// writes fail, some part way through a line.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    // Going over the file-size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with an error instead, much as it does on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &before_);
    rlimit limit = before_;
    // Only the soft limit is lowered. The hard limit keeps its value, which is what lets Free
    // raise the soft one again without special rights. The limit holds for each file the process
    // writes, not for their sum.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Lifts the limit when a test leaves the scope early, so that later tests can write. After an
  // explicit Free it sets the same saved limit once more, which changes nothing.
  ~FullDisk() { Free(); }
  void Free() { setrlimit(RLIMIT_FSIZE, &before_); }

 private:
  rlimit before_{};
};

// Reads the file whole before splitting it, because getline alone would hide a missing newline at
// the end: a last line cut short would look like a complete one. The check is an EXPECT since an
// ASSERT cannot be used in a function that returns a value.
std::vector<std::string> FileLines(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  EXPECT_TRUE(all.empty() || all.back() == '\n') << "the file ends inside a line";
  std::vector<std::string> lines;
  std::istringstream split(all);
  for (std::string line; std::getline(split, line);) lines.push_back(line);
  return lines;
}

// One full-disk error used to leave the log and the record of service calls silent for the
// rest of the run. Both go on once there is room, with whole lines only: nothing of a line
// cut short stays, the log says how many lines it lost, the record stays one event a line.
TEST_F(StandInTest, TheLogAndTheServiceRecordResumeAfterAFullDisk) {
  const std::string logFile = dir_ + "/kavo-puzzle.log", events = dir_ + "/services.jsonl";
  engine::LogSink::SetEchoToStderr(false);
  engine::LogSink::SetFile(logFile);
  ServiceEvents::Open(events);
  engine::Debug::Log("before the disk filled");
  Sdk::Analytics().SetUserId("before");
  {
    // Measured after both files hold their first line, so the limit can be placed relative to what
    // is already there.
    const auto logSize = std::filesystem::file_size(logFile), eventsSize = std::filesystem::file_size(events);
    // Room for part of one more line in the smaller file, none in the other.
    FullDisk full(std::min(logSize, eventsSize) + 20);
    // Three rounds, so that a write is also tried after an earlier one has failed. The texts are
    // longer than the 20 bytes of room, so not even the first fits whole.
    for (int i = 0; i < 3; ++i) {
      engine::Debug::Log("lost while the disk was full, a line long enough to be cut " + std::to_string(i));
      Sdk::Analytics().SetUserId("lost " + std::to_string(i));
    }
    // Lifted before the two "after" calls, which are the ones that must find room. Leaving it to
    // the destructor would come too late for them.
    full.Free();
    engine::Debug::Log("after room came back");
    Sdk::Analytics().SetUserId("after");
  }
  // Detaches the log from the file before it is read, and gives later tests their output on stderr
  // back.
  engine::LogSink::SetFile("");
  engine::LogSink::SetEchoToStderr(true);

  const auto logLines = FileLines(logFile);
  const auto after = std::find(logLines.begin(), logLines.end(), "after room came back");
  ASSERT_NE(after, logLines.end());
  // Needed before after[-1] is read: if the line were the first in the file, there would be
  // nothing in front of it.
  ASSERT_NE(after, logLines.begin());
  EXPECT_EQ(logLines.front(), "before the disk filled");
  // The note about lost lines stands directly before the first line that could be written again,
  // so a reader sees the gap where it happened.
  EXPECT_NE(after[-1].find("lines could not be written here"), std::string::npos) << after[-1];
  // If the log was the smaller file, the 20 bytes of room held "lost while the disk ", enough for
  // this search to find a leftover piece. Such a piece must have been removed.
  for (const auto& line : logLines) EXPECT_EQ(line.find("lost while"), std::string::npos) << line;
  EXPECT_NE(std::find_if(after, logLines.end(), [](const std::string& l) { return l.find("appended to") != std::string::npos &&
                                                                                  l.find("again") != std::string::npos; }),
            logLines.end());

  std::vector<std::string> ids;
  for (const auto& line : FileLines(events)) {
    // Parsed with exceptions off: a damaged line gives a value that is not an object, and the
    // check below then prints the line instead of the test ending in a parse error.
    const json e = json::parse(line, nullptr, false);
    ASSERT_TRUE(e.is_object()) << line;
    if (e["call"] == "SetUserId") ids.push_back(e["args"]["user_id"].get<std::string>());
  }
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.front(), "before");
  EXPECT_EQ(ids.back(), "after");
  // Events from the full-disk time are dropped, not kept and written later; only the calls before
  // and after it are in the file.
  EXPECT_EQ(ids.size(), 2u) << "events written while the disk was full";
}

TEST(RemoteValues, ReadingsOfTheText) {
  using platform::RemoteValue;
  // The words are read without regard to case, as "TRUE" shows. A text outside both lists throws
  // instead of counting as false, so a caller must be ready for std::invalid_argument.
  for (const char* yes : {"true", "TRUE", "1", "yes", "on"}) EXPECT_TRUE(RemoteValue{yes}.BooleanValue()) << yes;
  for (const char* no : {"false", "0", "no", "off"}) EXPECT_FALSE(RemoteValue{no}.BooleanValue()) << no;
  EXPECT_THROW(RemoteValue{"maybe"}.BooleanValue(), std::invalid_argument);
  EXPECT_EQ(RemoteValue{"3.9"}.DoubleValue(), 3.9);
  EXPECT_EQ(RemoteValue{"45"}.DoubleValue(), 45);
  // The whole text must be a decimal number. A leading digit is not enough, and "0x10" is refused
  // although the C library's strtod would read it as 16.
  EXPECT_THROW(RemoteValue{"4five"}.DoubleValue(), std::invalid_argument);
  EXPECT_THROW(RemoteValue{"0x10"}.DoubleValue(), std::invalid_argument);
}

TEST_F(StandInTest, RemoteValuesAreReadOnlyOnceActivated) {
  platform::StandInKnobs k;
  k.remoteConfig.values = {{"capping", "45"}};
  Sdk::UseStandIns(k);
  platform::IAnalyticsSdk& rc = Sdk::Analytics();
  EXPECT_EQ(rc.Info().lastFetchStatus, platform::LastFetchStatus::Pending);
  // The callback may be null when the caller does not wait for the fetch; the result can still be
  // seen in Info.
  rc.FetchAsync(0, nullptr);
  Frames(1);
  EXPECT_EQ(rc.Info().lastFetchStatus, platform::LastFetchStatus::Success);
  // Fetched but not yet activated: the fetch has succeeded, yet the value is still the empty text.
  // Only ActivateAsync makes 45 visible, so code that reads right after a fetch gets no value.
  EXPECT_EQ(rc.GetValue("capping").text, "");
  bool activated = false;
  rc.ActivateAsync([&](const platform::TaskResult<bool>& t) { activated = t.result; });
  Frames(1);
  EXPECT_TRUE(activated);
  EXPECT_EQ(rc.GetValue("capping").text, "45");
  EXPECT_EQ(rc.GetValue("missing").text, "");
}

// The older installation's preferences file and the messages it gives.
struct PrefsCase {
  const char* name;
  std::string xml;
  std::vector<std::string> messages;  // "Method(argument)"
  // True when MessagesFor must describe a problem. Entries that are merely skipped do not count as
  // damage.
  bool damaged;
};
// Prints a case by its name and not its text, which can run to the size of a whole file.
// PrintToStringParamName builds the test names from this too, so the names must be unique and made
// of letters, digits or underscores.
void PrintTo(const PrefsCase& c, std::ostream* os) { *os << c.name; }

class LegacyPrefsTest : public ::testing::TestWithParam<PrefsCase> {};

// The completion message comes last for a damaged file as well, so whoever waits for it can go on.
// Damage drops the entries as a whole: in NestedTenThousandDeep the valid session entry comes
// first and is still not sent.
TEST_P(LegacyPrefsTest, MessagesInFileOrderCompletionLast) {
  std::string problem;
  std::vector<std::string> got;
  for (const auto& m : platform::LegacyPrefsStandIn::MessagesFor(GetParam().xml, problem))
    got.push_back(m.method + "(" + m.argument + ")");
  EXPECT_EQ(got, GetParam().messages);
  EXPECT_EQ(!problem.empty(), GetParam().damaged) << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LegacyPrefsTest,
    ::testing::Values(
        PrefsCase{"EveryKind",
                  R"(<?xml version='1.0' encoding='utf-8' standalone='yes' ?>
<map>
  <long name="install_t" value="1650000000000" />
  <int name="session" value="7" />
  <string name="first_open_day">20220415</string>
  <float name="volume" value="0.5" />
  <boolean name="nomusic" value="true" />
  <boolean name="rated" value="false" />
  <set name="ignored"><string>x</string></set>
</map>)",
                  {"OnSharedPrefLong(install_t:1650000000000)", "OnSharedPrefInt(session:7)",
                   "OnSharedPrefString(first_open_day:20220415)", "OnSharedPrefFloat(volume:0.5)", "OnSharedPrefBool(nomusic:1)",
                   "OnSharedPrefBool(rated:0)", "SharedPreferenceMigrationComplete()"},
                  false},
        PrefsCase{"Empty", "<map />", {"SharedPreferenceMigrationComplete()"}, false},
        PrefsCase{"EscapedText", "<map><string name=\"s\">a &amp; b</string></map>",
                  {"OnSharedPrefString(s:a & b)", "SharedPreferenceMigrationComplete()"}, false},
        PrefsCase{"ColonsThatTheConverterWouldMisreadAreSkipped",
                  "<map><boolean name=\"x:1\" value=\"false\"/><string name=\"first_open_day:2\">20220415</string>"
                  "<int name=\"session\" value=\"1:2\"/><string name=\"url\">https://a.b</string></map>",
                  {"OnSharedPrefString(url:https://a.b)", "SharedPreferenceMigrationComplete()"}, false},
        PrefsCase{"Truncated", "<map><int name=\"session\" value=\"7\"", {"SharedPreferenceMigrationComplete()"}, true},
        PrefsCase{"WrongRoot", "<prefs><int name=\"session\" value=\"7\"/></prefs>", {"SharedPreferenceMigrationComplete()"}, true},
        PrefsCase{"NotXml", "session=7", {"SharedPreferenceMigrationComplete()"}, true},
        // Hostile files: entities that expand without end, nesting past the parser's depth,
        // a file or a value beyond any real one. Nothing of such an entry reaches the store.
        PrefsCase{"EntityBombInAnAttribute",
                  "<?xml version=\"1.0\"?><!DOCTYPE map [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                  "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                  "<map><long name=\"install_t\" value=\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"/></map>",
                  {"SharedPreferenceMigrationComplete()"}, true},
        PrefsCase{"EntityBombInText",
                  "<!DOCTYPE map [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                  "<map><string name=\"first_open_day\">&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;</string></map>",
                  {"SharedPreferenceMigrationComplete()"}, true},
        PrefsCase{"AnExternalEntity",
                  "<!DOCTYPE map [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><map><string name=\"first_open_day\">&x;</string></map>",
                  {"SharedPreferenceMigrationComplete()"}, true},
        PrefsCase{"AnUndeclaredEntity", "<map><string name=\"first_open_day\">&x;</string></map>",
                  {"SharedPreferenceMigrationComplete()"}, true},
        PrefsCase{"NestedTenThousandDeep",
                  "<map><int name=\"session\" value=\"7\"/><string name=\"first_open_day\">" + [] {
                    // Built in place because the tags have to be balanced: with all ten thousand
                    // closed again the XML is well formed, and only its depth can be what is
                    // refused.
                    std::string deep;
                    for (int i = 0; i < 10000; ++i) deep += "<a>";
                    for (int i = 0; i < 10000; ++i) deep += "</a>";
                    return deep;
                  }() + "</string></map>",
                  {"SharedPreferenceMigrationComplete()"}, true},
        PrefsCase{"AFileLargerThanAnyRealOne",
                  "<map><int name=\"session\" value=\"7\"/>" +
                      std::string(platform::LegacyPrefsStandIn::kMaxFileBytes, ' ') + "</map>",
                  {"SharedPreferenceMigrationComplete()"}, true},
        PrefsCase{"OversizedEntriesAreSkippedTheOthersRead",
                  "<map><long name=\"install_t\" value=\"" + std::string(20000, '7') +
                      "\"/><string name=\"first_open_day\">" + std::string(2000, 'd') + "</string><int name=\"" +
                      std::string(300, 'k') + "\" value=\"1\"/><int name=\"session\" value=\"7\"/></map>",
                  {"OnSharedPrefInt(session:7)", "SharedPreferenceMigrationComplete()"}, false}),
    ::testing::PrintToStringParamName());

// Records the messages it receives.
class Receiver : public engine::BehaviourOf<Receiver>, public platform::MessageReceiver {
 public:
  static constexpr const char* kTypeName = "Receiver";
  std::vector<std::string> got;
  bool ReceiveMessage(const std::string& method, const std::string& argument) override {
    // One method is turned down, so that a send can fail at a receiver that does exist and not
    // just for want of one.
    if (method == "Unknown") return false;
    got.push_back(method + "(" + argument + ")");
    return true;
  }
};

TEST_F(StandInTest, TheReaderAnswersByNameOneMessageAFrame) {
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the reader opens it.
  std::ofstream(dir_ + "/shared_prefs.xml") << R"(<map><int name="session" value="7" /><int name="x" value="1" /></map>)";
  auto* r = engine::GameObject::Create("Hub")->AddComponent<Receiver>();
  platform::ILegacyPrefsReader& reader = Sdk::LegacyPrefs();
  // The reader is made by class name, and another name is refused. Create comes before
  // GetSharedPreferences, as with the real class it stands for.
  EXPECT_FALSE(reader.Create("com.other.reader"));
  ASSERT_TRUE(reader.Create(platform::LegacyPrefsStandIn::kClassName));
  reader.GetSharedPreferences("Hub");
  // Nothing arrives during the call itself. Two entries and the completion then take three frames,
  // one message each, so the receiver can see frames pass between them.
  EXPECT_TRUE(r->got.empty());
  Frames(1);
  EXPECT_EQ(r->got.size(), 1u);
  Frames(2);
  EXPECT_EQ(r->got, (std::vector<std::string>{"OnSharedPrefInt(session:7)", "OnSharedPrefInt(x:1)",
                                              "SharedPreferenceMigrationComplete()"}));
  // Captured only from here, so the two lines counted below belong to the two sends: one to a
  // method the receiver turns down, one to an object that does not exist. Both return false and
  // log a line.
  engine::LogCapture log;
  EXPECT_FALSE(platform::Messages::Send("Hub", "Unknown", ""));
  EXPECT_FALSE(platform::Messages::Send("Nobody", "OnSharedPrefInt", "a:1"));
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(StandInTest, AMissingFileOnlyCompletes) {
  auto* r = engine::GameObject::Create("Hub")->AddComponent<Receiver>();
  ASSERT_TRUE(Sdk::LegacyPrefs().Create(platform::LegacyPrefsStandIn::kClassName));
  engine::LogCapture log;
  Sdk::LegacyPrefs().GetSharedPreferences("Hub");
  // The completion needs one frame; the second shows that nothing follows it.
  Frames(2);
  EXPECT_EQ(r->got, (std::vector<std::string>{"SharedPreferenceMigrationComplete()"}));
  EXPECT_TRUE(log.Contains("no older preferences"));
}

TEST_F(StandInTest, APinnedClockMovesWithTheGameClock) {
  platform::StandInKnobs k;
  k.clockStartUtcMs = 1000;
  Sdk::UseStandIns(k);
  EXPECT_EQ(platform::Clock::UtcNowMilliseconds(), 1000);
  // Sixty frames of a sixtieth make one second, so the pinned 1000 ms becomes exactly 2000. Real
  // time plays no part, which makes results that depend on the date repeatable.
  Frames(60);
  EXPECT_EQ(platform::Clock::UtcNowMilliseconds(), 2000);
  // Knobs without a start time remove the pin, and the clock goes back to real time, far beyond
  // the pinned values.
  Sdk::UseStandIns({});
  EXPECT_GT(platform::Clock::UtcNowMilliseconds(), 1600000000000);
}

TEST_F(StandInTest, ACrashRecordLeftBehindIsReadOnceAndParsed) {
  const std::string path = dir_ + "/crash_record.txt";
  // No record is the ordinary case after a clean exit: the result is empty, not an error.
  EXPECT_FALSE(platform::CrashRecorder::TakeLeftRecord(path));
  std::ofstream(path) << "reason: fatal signal SIGSEGV (segmentation fault)\nbacktrace:\n./kavo(+0x1)\n./kavo(+0x2)\nlog:\nline one\nline two\nend\n";
  const auto record = platform::CrashRecorder::TakeLeftRecord(path);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->reason, "fatal signal SIGSEGV (segmentation fault)");
  EXPECT_EQ(record->backtrace.size(), 2u);
  EXPECT_EQ(record->log, (std::vector<std::string>{"line one", "line two"}));
  // Taking the record deletes the file, so one crash is not reported again at the next start.
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A record far larger than the recorder writes (80 MB) is read only up to the cap: the report
// is that head, cut where the cap falls, and the file is gone all the same.
TEST_F(StandInTest, AHugeCrashRecordIsReadOnlyUpToItsCap) {
  const std::string path = dir_ + "/crash_record.txt";
  {
    std::ofstream out(path, std::ios::binary);
    // The reason alone is 40 MB, longer than the cap, so the cut falls inside it. What is left is
    // the cap less the 8 characters of "reason: ", and the backtrace after it is not reached.
    out << "reason: " << std::string(40u << 20, 'r') << "\nbacktrace:\n./k(+0x1)\nlog:\n";
    for (int i = 0; i < 400000; ++i) out << "a log line of about a hundred bytes, over and over, to make the record long: " << i << "\n";
    out << "end\n";
  }
  engine::LogCapture log;
  const auto record = platform::CrashRecorder::TakeLeftRecord(path);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->reason.size(), platform::CrashRecorder::kMaxRecordBytes - 8);
  EXPECT_TRUE(record->backtrace.empty());
  EXPECT_TRUE(log.Contains("only its first"));
  EXPECT_FALSE(std::filesystem::exists(path));
  // The report recorded for the services holds the head only, not the 80 MB.
  std::ofstream(path, std::ios::binary) << "reason: boom\nbacktrace:\nlog:\n" << std::string(90u << 20, 'x') << "\nend\n";
  // Turning the switch on takes the record left in the data directory and reports it within the
  // call, without waiting for a frame. Here the long part is the log, so the short reason in front
  // of it survives the cut.
  Sdk::Analytics().SetReportUncaughtExceptionsAsFatal(true);
  const auto reports = ServiceEvents::Calls("crash", "ReportCrash");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["args"]["reason"], "boom");
  // The letter x needs no escaping in JSON, so the report is about as long as the text it holds;
  // the extra 1000 leaves room for the member names and quotes.
  EXPECT_LE(reports[0].dump().size(), platform::CrashRecorder::kMaxRecordBytes + 1000);
}

// The last log lines are the game's own words: one that looks like a marker of the record is
// still a log line, and the log runs to the record's last "end".
TEST(CrashRecords, LogLinesThatLookLikeMarkersStayLogLines) {
  // What decides is the last line that reads "end". In the first case the earlier "end" is
  // therefore a log line; in the second the text behind the last one is dropped; in the third
  // there is none, and the half-written line is kept. In the fourth it stands before "log:", so
  // the log is empty. A second reason replaces the first, but after "backtrace:" a line that
  // starts with "reason:" is a frame.
  const struct {
    const char* text;
    const char* reason;
    std::vector<std::string> backtrace, log;
  } cases[] = {
      {"reason: r\nbacktrace:\n./k(+0x1) [0x1]\nlog:\nreason: shown\nbacktrace:\nlog:\nend\nlast\nend\n", "r",
       {"./k(+0x1) [0x1]"}, {"reason: shown", "backtrace:", "log:", "end", "last"}},
      {"reason: r\nbacktrace:\nlog:\na\nend\nleft after the record\n", "r", {}, {"a"}},
      {"reason: cut\nbacktrace:\nlog:\nhalf a li", "cut", {}, {"half a li"}},
      {"reason: first\nreason: second\nbacktrace:\nreason: not a frame(+0x2) [0x2]\nend\nlog:\nx\n", "second",
       {"reason: not a frame(+0x2) [0x2]"}, {}},
  };
  for (const auto& c : cases) {
    const platform::CrashRecord r = platform::CrashRecorder::Parse(c.text);
    EXPECT_EQ(r.reason, c.reason) << c.text;
    EXPECT_EQ(r.backtrace, c.backtrace) << c.text;
    EXPECT_EQ(r.log, c.log) << c.text;
  }
}

TEST_F(StandInTest, TheCrashSwitchSendsTheLeftRecord) {
  std::ofstream(dir_ + "/crash_record.txt") << "reason: uncaught exception: boom\nbacktrace:\nlog:\nend\n";
  Sdk::Analytics().SetReportUncaughtExceptionsAsFatal(true);
  const auto reports = ServiceEvents::Calls("crash", "ReportCrash");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["args"]["reason"], "uncaught exception: boom");
  // The same switch also puts the recorder in place, so that a crash in this run leaves a record
  // for the next.
  EXPECT_TRUE(platform::CrashRecorder::Installed());
}

TEST_F(StandInTest, AttributionReportsItsAnswerAfterStart) {
  platform::StandInKnobs k;
  k.attribution.network = "Unity Ads";
  k.attribution.campaign = "Summer_Sale (123)";
  Sdk::UseStandIns(k);
  std::optional<platform::Attribution> got;
  platform::AttributionConfig c;
  c.appToken = "t";
  // Set before Start, which is handed the whole configuration. The answer comes through this
  // callback on a later frame.
  c.attributionChanged = [&](const platform::Attribution& a) { got = a; };
  Sdk::Attribution().Start(c);
  Frames(1);
  ASSERT_TRUE(got);
  // The space, underscore and parentheses arrive as they were set: the campaign name is passed on
  // without being changed or split.
  EXPECT_EQ(got->campaign, "Summer_Sale (123)");
  EXPECT_EQ(ServiceEvents::Calls("attribution", "Start")[0]["args"]["app_token"], "t");
}

TEST(Knobs, TheStoreUpdateAnswerReadsByNumberOrSwitch) {
  struct Case {
    const char* store;
    int availability;
    std::optional<int> staleness;
    std::string error;
    const char* problem;  // a fragment of the problems, when not empty
  };
  // update_available is a short form: true gives availability 2, and without it the value is 1. An
  // explicit update_availability wins over it, as the third case shows with 3. A staleness of null
  // means the same as leaving it out, while a text is named as a problem and also leaves it
  // without a value.
  const Case cases[] = {
      {R"({})", 1, std::nullopt, "", ""},
      {R"({"update_available":true})", 2, std::nullopt, "", ""},
      {R"({"update_available":true,"update_availability":3})", 3, std::nullopt, "", ""},
      {R"({"update_availability":0,"client_version_staleness_days":9})", 0, 9, "", ""},
      {R"({"client_version_staleness_days":null,"update_error":"ERROR_APP_NOT_OWNED"})", 1, std::nullopt, "ERROR_APP_NOT_OWNED", ""},
      {R"({"client_version_staleness_days":"old"})", 1, std::nullopt, "", "store.client_version_staleness_days should be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store);
    std::string problems;
    const auto k = platform::StandInKnobs::FromJson(std::string(R"({"store":)") + c.store + "}", problems);
    EXPECT_EQ(k.store.updateAvailability, c.availability);
    EXPECT_EQ(k.store.clientVersionStalenessDays, c.staleness);
    EXPECT_EQ(k.store.updateError, c.error);
    // Tests the first character: an empty fragment means that no problem at all may be reported.
    if (*c.problem) {
      EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
    } else {
      EXPECT_EQ(problems, "");
    }
  }
}

TEST_F(StandInTest, TheStoreAnswersTheUpdateRequestLaterAndRecordsWhatItSaid) {
  struct Case {
    platform::StandInKnobs::Store store;
    bool faulted;
    // The arguments expected in the recorded answer. A failed request records only its error, with
    // none of the update fields.
    json recorded;
  };
  platform::StandInKnobs::Store available;
  available.updateAvailability = 2;
  available.availableVersionCode = 120;
  available.clientVersionStalenessDays = 5;
  available.delay = 0.1f;
  platform::StandInKnobs::Store failing;
  failing.updateError = "ERROR_API_NOT_AVAILABLE";
  const Case cases[] = {
      {available, false, {{"success", true}, {"update_availability", 2}, {"available_version_code", 120}, {"client_version_staleness_days", 5}}},
      {failing, true, {{"success", false}, {"error", "ERROR_API_NOT_AVAILABLE"}}},
  };
  for (const Case& c : cases) {
    // Clears the record of the case before; without it the second pass would count two requests
    // and two answers.
    engine::ProcessState::ResetAll();
    platform::StandInKnobs k;
    k.store = c.store;
    Sdk::UseStandIns(k);
    std::optional<platform::TaskResult<platform::AppUpdateInfo>> got;
    Sdk::Update().GetAppUpdateInfo([&](const platform::TaskResult<platform::AppUpdateInfo>& r) { got = r; });
    // The failing case keeps the default delay of 0, so this also shows that an answer without a
    // delay is not given inside the call.
    EXPECT_FALSE(got);
    // Ten frames are about 0.167 s, enough for the 0.1 s delay of the first case.
    Frames(10);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->IsFaulted(), c.faulted);
    if (c.faulted) {
      EXPECT_EQ(got->exception, c.store.updateError);
    } else {
      EXPECT_EQ(got->result.updateAvailability, platform::UpdateAvailability::UpdateAvailable);
      EXPECT_EQ(got->result.availableVersionCode, 120);
      EXPECT_EQ(got->result.clientVersionStalenessDays, 5);
    }
    // The request and its answer are separate events, so a run in which the answer never came can
    // be told from one that never asked.
    EXPECT_EQ(ServiceEvents::Count("store", "GetAppUpdateInfo"), 1u);
    const auto answers = ServiceEvents::Calls("store", "OnAppUpdateInfo");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["args"], c.recorded);
  }
  EXPECT_EQ(platform::UpdateAvailabilityName(platform::UpdateAvailability::DeveloperTriggeredUpdateInProgress),
            "DeveloperTriggeredUpdateInProgress");
  // A number without a name is printed as its digits, so a value the enum does not know still
  // shows up readably.
  EXPECT_EQ(platform::UpdateAvailabilityName(static_cast<platform::UpdateAvailability>(7)), "7");
}

}  // namespace
