/*
 * Exercises a store of typed ints, floats and strings that lives in memory and is written as one
 * JSON file. Most tests set values, save, open the same path again and check what came back, so
 * that the answers come from the file and not from memory. Others put damaged, stale or
 * half-written files in the folder, make writes fail, or fork processes that save at once or are
 * killed while saving. The store is reached through static calls, so the fixture points it at a
 * fresh temporary folder before each test.
 */
#include "engine/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Returns an empty string when the file cannot be opened, so a caller can't tell a missing file
// from an empty one; the concurrent test counts both as partial.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Writes straight to the path behind the store's back, so the store learns of the text only at the
// next Reopen.
void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// Floats are compared by their bits because == would call -0.0 and 0.0 equal and a NaN unequal to
// itself.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

std::string FloatKey(std::size_t i) {
  std::string key = "f";
  key += std::to_string(i);
  return key;
}

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, not a pointer to a literal: mkdtemp replaces the X characters in place
    // with the name it chose.
    char tmpl[] = "/tmp/kavo-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    file_ = (dir_ / "prefs.json").string();
    // No file exists here yet; opening such a path gives an empty store that is not dirty.
    PlayerPrefs::Open(file_);
  }
  void TearDown() override {
    // The error_code overload keeps a failed clean-up from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Stands for the next start of the program: what was in memory is replaced by what the file
  // holds.
  void Reopen() { PlayerPrefs::Open(file_); }
  // Where this process writes the store before renaming it into place.
  std::string Temp() const { return file_ + ".tmp-" + std::to_string(::getpid()); }
  // Temporary files of the store still in the folder.
  std::vector<std::string> Leftovers() const {
    // The prefix matches both the bare .tmp name and the .tmp-<pid> names, but not prefs.json
    // itself.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().rfind("prefs.json.tmp", 0) == 0) names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before a test compares them with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> DamagedCopies() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().find(".damaged-") != std::string::npos)
        names.push_back(entry.path().filename().string());
    // This sorts as text, which would put damaged-10 before damaged-2; the tests stay at two
    // copies.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  std::string file_;
};

TEST_F(PlayerPrefsTest, ValuesSurviveReopenWithTheirTypes) {
  // The quotes, newline and tab have to be escaped in JSON, and the other letters take several
  // bytes each in UTF-8.
  const std::string unicodeKey = "ключ/キー \"quoted\"\n\ttab";
  const std::string jsonText = R"({"packs":[1,2,3],"name":"A \"b\" \\ c","nl":"x\ny"})";
  PlayerPrefs::SetInt("count", -42);
  PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
  PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
  PlayerPrefs::SetFloat("volume", 0.1f);
  PlayerPrefs::SetString("json_save", jsonText);
  PlayerPrefs::SetString("empty", "");
  PlayerPrefs::SetString(unicodeKey, "значение 値");
  PlayerPrefs::SetString("", "empty key");
  ASSERT_TRUE(PlayerPrefs::Save());
  Reopen();

  EXPECT_EQ(PlayerPrefs::GetInt("count"), -42);
  EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(Bits(PlayerPrefs::GetFloat("volume")), Bits(0.1f));
  EXPECT_EQ(PlayerPrefs::GetString("json_save"), jsonText);
  EXPECT_EQ(PlayerPrefs::GetString(unicodeKey), "значение 値");
  EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
  // Counts the eight keys set above, the one with the empty name included.
  EXPECT_EQ(PlayerPrefs::All().size(), 8u);
  EXPECT_FALSE(PlayerPrefs::Dirty());

  // An empty string is a value; a missing key is not.
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
  EXPECT_EQ(PlayerPrefs::GetString("missing", "default"), "default");
}

// Nothing is converted between types: the text "12" is not parsed as a number, and the int 7 does
// not read as 7.0. Each getter returns the caller's default instead.
TEST_F(PlayerPrefsTest, AKeyOfAnotherTypeReadsAsTheDefault) {
  PlayerPrefs::SetInt("i", 7);
  PlayerPrefs::SetFloat("f", 2.5f);
  PlayerPrefs::SetString("s", "12");
  ASSERT_TRUE(PlayerPrefs::Save());
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetFloat("i", -1.f), -1.f);
  EXPECT_EQ(PlayerPrefs::GetFloat("s", -1.f), -1.f);
  EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
  EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
}

// The first Reopen matters: the delete and the change of type then act on entries loaded from the
// file, and the second save must replace them there rather than merge with the old content.
TEST_F(PlayerPrefsTest, DeleteAndRetypeSurviveReopen) {
  PlayerPrefs::SetInt("gone", 1);
  PlayerPrefs::SetInt("retyped", 1);
  PlayerPrefs::SetInt("kept", 3);
  ASSERT_TRUE(PlayerPrefs::Save());
  Reopen();
  PlayerPrefs::DeleteKey("gone");
  PlayerPrefs::SetString("retyped", "now text");
  ASSERT_TRUE(PlayerPrefs::Save());
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_EQ(PlayerPrefs::GetString("retyped"), "now text");
  EXPECT_EQ(PlayerPrefs::GetInt("retyped", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetInt("kept"), 3);

  PlayerPrefs::DeleteAll();
  ASSERT_TRUE(PlayerPrefs::Save());
  Reopen();
  EXPECT_TRUE(PlayerPrefs::All().empty());
}

// Covers values that a short decimal text would lose, such as neighbours near 2^24 and the
// smallest denormal, and those JSON has no number for: infinities and NaNs, whose sign and payload
// bits must survive too.
TEST_F(PlayerPrefsTest, FloatsReadBackBitIdentical) {
  std::vector<float> values = {0.1f,
                               -0.0f,
                               0.0f,
                               1.0f / 3.0f,
                               16777216.0f,
                               16777215.0f,
                               1e20f,
                               123456789012.0f,
                               3.14159265f,
                               std::numeric_limits<float>::epsilon(),
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::lowest(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(),
                               std::bit_cast<float>(0xffc01234u),
                               std::bit_cast<float>(0x7f800001u)};
  // The fixed seed gives the same values on every run, so a failing index can be reproduced.
  std::mt19937 rng(20240611);
  // Random bit patterns spread over all exponents. About one in 256 has every exponent bit set, so
  // some 15 of the 4000 are NaNs.
  for (int i = 0; i < 4000; ++i) values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(rng())));
  for (std::size_t i = 0; i < values.size(); ++i) PlayerPrefs::SetFloat(FloatKey(i), values[i]);
  ASSERT_TRUE(PlayerPrefs::Save());
  Reopen();
  // The default of 99 makes a lost or retyped key fail the comparison instead of passing as zero.
  for (std::size_t i = 0; i < values.size(); ++i)
    ASSERT_EQ(Bits(PlayerPrefs::GetFloat(FloatKey(i), 99.f)), Bits(values[i]))
        << "value " << i << " = " << values[i];
}

// Keys and values are meant to be UTF-8; stray bytes must not make the save throw.
TEST_F(PlayerPrefsTest, TextThatIsNotUtf8IsSavedWithReplacementsAndAWarning) {
  PlayerPrefs::SetString("bad", "ok\xff\xfe!");
  PlayerPrefs::SetInt("key\xc3", 1);
  LogCapture log;
  ASSERT_TRUE(PlayerPrefs::Save());
  // One warning for each text, not for each stray byte: the value holds two bad bytes and the key
  // one, yet the count is two.
  EXPECT_EQ(log.Count("not UTF-8"), 2u);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetString("bad"), "ok\xef\xbf\xbd\xef\xbf\xbd!");
  // The repair changes the key itself, so after the reopen the entry is found under the replaced
  // spelling.
  EXPECT_EQ(PlayerPrefs::GetInt("key\xef\xbf\xbd"), 1);
  EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(PlayerPrefsTest, FileIsATypedJsonObjectWithSortedKeys) {
  PlayerPrefs::SetString("b", "two");
  PlayerPrefs::SetFloat("c", 0.5f);
  PlayerPrefs::SetInt("a", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string text = ReadText(file_);
  // Comparing parsed documents leaves spacing and number formatting free. It can't see key order,
  // since this JSON type sorts its members, so the order is checked on the raw text below.
  auto doc = nlohmann::json::parse(text);
  EXPECT_EQ(doc, nlohmann::json::parse(R"({"a":{"type":"int","value":1},"b":{"type":"string","value":"two"},
                                          "c":{"type":"float","value":0.5}})"));
  EXPECT_LT(text.find("\"a\""), text.find("\"b\""));
  EXPECT_LT(text.find("\"b\""), text.find("\"c\""));
}

// Tells whether a save wrote the file. A save renames a new file into place, which normally
// changes the inode, and the modification time covers an inode number that is used again.
struct FileId {
  ino_t inode;
  timespec mtime;
};

FileId Identify(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return {st.st_ino, st.st_mtim};
}

bool SameFile(const FileId& a, const FileId& b) {
  return a.inode == b.inode && a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec;
}

TEST_F(PlayerPrefsTest, SaveWritesOnlyWhenSomethingChanged) {
  EXPECT_FALSE(PlayerPrefs::Dirty());
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_FALSE(fs::exists(file_)) << "an untouched empty store needs no file";

  PlayerPrefs::SetInt("level", 3);
  PlayerPrefs::SetFloat("zero", 0.0f);
  EXPECT_TRUE(PlayerPrefs::Dirty());
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_FALSE(PlayerPrefs::Dirty());
  const FileId written = Identify(file_);

  // The cases build on one another, so their order counts: "a new int" leaves level at 4, the same
  // number is then set as a float, and the last case deletes that key.
  struct Case {
    const char* what;
    std::function<void()> act;
    bool changes;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"same int again", [] { PlayerPrefs::SetInt("level", 3); }, false},
      {"same float again", [] { PlayerPrefs::SetFloat("zero", 0.0f); }, false},
      {"deleting a missing key", [] { PlayerPrefs::DeleteKey("missing"); }, false},
      {"a new int", [] { PlayerPrefs::SetInt("level", 4); }, true},
      {"negative zero", [] { PlayerPrefs::SetFloat("zero", -0.0f); }, true},
      {"same number as another type", [] { PlayerPrefs::SetFloat("level", 4.0f); }, true},
      {"deleting a key", [] { PlayerPrefs::DeleteKey("level"); }, true},
  };
  FileId before = written;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(PlayerPrefs::Dirty(), c.changes);
    ASSERT_TRUE(PlayerPrefs::Save());
    FileId after = Identify(file_);
    // A save with nothing changed must leave the very same file, not rewrite it with equal
    // content.
    EXPECT_EQ(!SameFile(before, after), c.changes);
    // Each case is measured against the file the previous one left, not against the first.
    before = after;
  }
}

// Holds bare pointers and owns nothing, so text built at run time must outlive the tests; that is
// why the two long strings are namespace constants.
struct DamagedCase {
  const char* name;
  const char* text;
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class PlayerPrefsDamagedTest : public PlayerPrefsTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(PlayerPrefsDamagedTest, IsSetAsideLoggedAndNeverOverwritten) {
  const std::string damaged = GetParam().text;
  WriteText(file_, damaged);
  {
    LogCapture log;
    Reopen();
    const std::string copy = file_ + ".damaged-1";
    EXPECT_EQ(DamagedCopies(), std::vector<std::string>{"prefs.json.damaged-1"});
    EXPECT_EQ(ReadText(copy), damaged);
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_TRUE(PlayerPrefs::All().empty());
    // The search below looks for the path followed by a space because the copy's path starts with
    // the same text: without the space, a line naming only the copy would pass for one naming
    // both.
    bool named = false;
    for (const auto& line : log.Lines())
      if (line.level == LogLevel::Error && line.message.find(file_ + " ") != std::string::npos &&
          line.message.find(copy) != std::string::npos)
        named = true;
    EXPECT_TRUE(named) << "an error line names both the file and its damaged copy";
  }

  // The next Save writes a fresh, valid store in its place.
  PlayerPrefs::SetInt("after", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  // With exceptions switched off, parse returns a discarded value for bad text, and is_object is
  // false for that.
  EXPECT_TRUE(nlohmann::json::parse(ReadText(file_), nullptr, false).is_object());
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("after"), 1);

  // A second damaged file gets the next free name; the first copy stays as it was.
  WriteText(file_, "second damage");
  // The store still holds "after" in memory at this point; the empty result below shows that a
  // damaged file does not leave old values behind.
  Reopen();
  EXPECT_EQ(DamagedCopies(), (std::vector<std::string>{"prefs.json.damaged-1", "prefs.json.damaged-2"}));
  EXPECT_EQ(ReadText(file_ + ".damaged-1"), damaged);
  EXPECT_EQ(ReadText(file_ + ".damaged-2"), "second damage");
  EXPECT_TRUE(PlayerPrefs::All().empty());
}

// An untouched empty store writes no file, but here the damaged file was moved away, so a Save
// without any Set must still put a valid one in its place.
TEST_P(PlayerPrefsDamagedTest, EmptyStoreIsWrittenEvenWithoutChanges) {
  WriteText(file_, GetParam().text);
  Reopen();
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(fs::exists(file_));
  Reopen();
  EXPECT_EQ(DamagedCopies().size(), 1u) << "the fresh file is a valid store";
}

// Beyond the limits of outside JSON: deeper than any store nests, larger than any grows.
const std::string kNestedTooDeep = "{\"a\": " + std::string(60000, '[') + std::string(60000, ']') + "}";
// 17 MiB of text, a literal size not tied to kMaxFileBytes: if that limit were raised past it,
// this file would load as a good entry and the case would fail.
const std::string kTooLarge =
    "{\"a\": {\"type\": \"string\", \"value\": \"" + std::string(std::size_t{17} << 20, 'x') + "\"}}";

// Each text must hold no readable entry, since the tests expect an empty store after opening it; a
// file with some good entries belongs in the test below. 4294967296 is 2^32, one more than 32 bits
// can hold, and the byte after \xc3 is not a UTF-8 continuation byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerPrefsDamagedTest,
    ::testing::Values(DamagedCase{"Garbage", "\x01\x02garbage\xff"}, DamagedCase{"Empty", ""},
                      DamagedCase{"TruncatedJson", R"({"a": {"type": "int", "val)"},
                      DamagedCase{"JsonArray", R"([{"type": "int", "value": 1}])"},
                      DamagedCase{"MemberNotObject", R"({"a": 5})"},
                      DamagedCase{"MemberWithoutValue", R"({"a": {"type": "int"}})"},
                      DamagedCase{"UnknownType", R"({"a": {"type": "bool", "value": true}})"},
                      DamagedCase{"IntHoldingText", R"({"a": {"type": "int", "value": "5"}})"},
                      DamagedCase{"IntHoldingFraction", R"({"a": {"type": "int", "value": 1.5}})"},
                      DamagedCase{"IntOutOfRange", R"({"a": {"type": "int", "value": 4294967296}})"},
                      DamagedCase{"FloatHoldingText", R"({"a": {"type": "float", "value": "fast"}})"},
                      DamagedCase{"StringHoldingNumber", R"({"a": {"type": "string", "value": 3}})"},
                      DamagedCase{"InvalidUtf8", "{\"a\": {\"type\": \"string\", \"value\": \"\xc3\x28\"}}"},
                      DamagedCase{"NestedTooDeep", kNestedTooDeep.c_str()},
                      DamagedCase{"TooLarge", kTooLarge.c_str()}),
    ::testing::PrintToStringParamName());

// One unreadable entry once cost the whole store; now only that entry is dropped (named in
// the log) and the file goes aside as it was, so nothing is lost.
TEST_F(PlayerPrefsTest, UnreadableEntriesAreDroppedAndTheRestKept) {
  // Five entries, two of them unreadable: "bad" has text where an int belongs and "worse" is no
  // object. The other three must load.
  const std::string text = R"({"good": {"type": "int", "value": 5},
    "bad": {"type": "int", "value": "5"},
    "json_save": {"type": "string", "value": "{\"s\":3}"},
    "worse": 7,
    "half": {"type": "float", "value": 0.5}})";
  WriteText(file_, text);
  LogCapture log;
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("good"), 5);
  EXPECT_EQ(PlayerPrefs::GetString("json_save"), "{\"s\":3}");
  EXPECT_EQ(PlayerPrefs::GetFloat("half"), 0.5f);
  EXPECT_FALSE(PlayerPrefs::HasKey("bad"));
  EXPECT_FALSE(PlayerPrefs::HasKey("worse"));
  EXPECT_EQ(PlayerPrefs::All().size(), 3u);
  EXPECT_EQ(DamagedCopies(), std::vector<std::string>{"prefs.json.damaged-1"});
  EXPECT_EQ(ReadText(file_ + ".damaged-1"), text);
  EXPECT_TRUE(log.Contains("2 entries unreadable"));
  EXPECT_TRUE(log.Contains("dropped key \"bad\": int value is not an integer"));
  EXPECT_TRUE(log.Contains("dropped key \"worse\": not an object"));
  EXPECT_TRUE(log.Contains("the 3 readable entries"));

  // The next save writes what was kept, and the next start reads it without complaint.
  ASSERT_TRUE(PlayerPrefs::Save());
  // Captures afresh, so that the messages of the first opening don't count against the second.
  LogCapture again;
  Reopen();
  EXPECT_EQ(PlayerPrefs::All().size(), 3u);
  EXPECT_EQ(DamagedCopies().size(), 1u);
  EXPECT_FALSE(again.Contains("PlayerPrefs"));
}

// A full disk once meant an error line every frame: the frame loop's saves now wait longer
// after each failure, a repeated error is logged once with its count, and the explicit save
// at quit still tries at once.
TEST_F(PlayerPrefsTest, FailedSavesBackOffAndRepeatedErrorsAreCounted) {
  fs::create_directory(Temp());  // every write fails, even for root
  PlayerPrefs::SetInt("won", 1);
  LogCapture log;
  int attempts = 0;
  for (int frame = 0; frame <= 600; ++frame) {  // ten seconds at 60 frames a second
    // SaveIfDue returns false both when it waits and when it tries and fails, so real attempts are
    // counted by how far FailedSaves moved.
    const int before = PlayerPrefs::FailedSaves();
    EXPECT_FALSE(PlayerPrefs::SaveIfDue(frame / 60.0));
    attempts += PlayerPrefs::FailedSaves() - before;
  }
  // The wait starts at half a second and doubles: 0 + 0.5 + 1 + 2 + 4 puts the fifth attempt at
  // 7.5 s, and the next, 8 s later at 15.5, falls outside the ten seconds. These times fall
  // exactly on frames, since 7.5 s is frame 450.
  EXPECT_EQ(attempts, 5) << "at 0, 0.5, 1.5, 3.5 and 7.5 s";
  EXPECT_EQ(log.Count("could not save " + file_), 1u);
  EXPECT_NE(PlayerPrefs::LastSaveError().find("create " + Temp()), std::string::npos);
  EXPECT_TRUE(PlayerPrefs::Dirty());

  // The wait grows no longer than its cap.
  for (double t = 10; t < 200; t += 1.0 / 60) PlayerPrefs::SaveIfDue(t);
  const int longRun = PlayerPrefs::FailedSaves();
  // An upper bound: the 5 attempts so far, up to 6 more while the wait still grows, then one for
  // each longest delay in the remaining 190 s, and 1 for rounding.
  EXPECT_LE(longRun, 5 + 6 + static_cast<int>(190 / PlayerPrefs::kLongestRetryDelay) + 1);
  EXPECT_EQ(log.Count("could not save " + file_), 1u);

  fs::remove(Temp());
  EXPECT_FALSE(PlayerPrefs::SaveIfDue(200.01)) << "still waiting";
  EXPECT_TRUE(PlayerPrefs::Save()) << "a quit does not wait";
  // The message of the save that succeeds carries both counts. They are equal here because every
  // failure had the same cause.
  EXPECT_TRUE(log.Contains("after " + std::to_string(longRun) + " failed attempts (the last error " +
                           std::to_string(longRun) + " times)"));
  EXPECT_EQ(PlayerPrefs::FailedSaves(), 0);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("won"), 1);
}

TEST_F(PlayerPrefsTest, AClockThatWentBackMakesTheRetryDue) {
  fs::create_directory(Temp());
  PlayerPrefs::SetInt("won", 1);
  EXPECT_FALSE(PlayerPrefs::SaveIfDue(100));
  fs::remove(Temp());
  // The failure at 100 set the next attempt for 100.5, so this call is refused although the
  // obstacle is already gone.
  EXPECT_FALSE(PlayerPrefs::SaveIfDue(100.1));
  // A time earlier than the failure can't be measured against the old deadline. Waiting for 100.5
  // would block saves for as long as the clock was set back.
  EXPECT_TRUE(PlayerPrefs::SaveIfDue(0.1));
  EXPECT_FALSE(PlayerPrefs::Dirty());
}

// Half-written temporary files of earlier runs (the older single name, this process's, one of
// a process that is gone) are removed; a live process's write in progress is left to it.
TEST_F(PlayerPrefsTest, StaleTempFilesAreIgnoredAndRemoved) {
  PlayerPrefs::SetInt("kept", 5);
  ASSERT_TRUE(PlayerPrefs::Save());
  // Cut off, and with 9 where the store has 5, so taking any of these files for the store would
  // show.
  const std::string half = R"({"kept": {"type": "int", "value": 9)";
  // The last number is above the highest process id Linux gives out, so no live process can own
  // that file. This process's own file goes too, although the process is alive, since it is not
  // saving while it opens.
  for (const std::string& stale : {file_ + ".tmp", Temp(), file_ + ".tmp-999999999"}) WriteText(stale, half);
  const std::string live = file_ + ".tmp-1";  // init never dies
  WriteText(live, half);
  LogCapture log;
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("kept"), 5);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{"prefs.json.tmp-1"});
  EXPECT_TRUE(DamagedCopies().empty());
  // Clearing such files away is routine and must log nothing at warning level or above.
  for (const auto& line : log.Lines()) EXPECT_LT(line.level, LogLevel::Warning) << line.message;
}

// A value that would make a file the next start refuses is refused at Set: the key keeps what
// it held, every other entry is kept, and the file written reads back whole.
TEST_F(PlayerPrefsTest, AnOversizedValueIsRefusedAtSetAndTheRestIsKept) {
  PlayerPrefs::SetString("json_save", "progress");
  PlayerPrefs::SetString("install_t", "1650000000000");
  struct Case {
    const char* name;
    std::vector<std::string> values;  // set one after another under keys of their own
    std::size_t stored;               // how many of them the store takes
  } cases[] = {
      {"a value of 20 MB", {std::string(20u << 20, '7')}, 0},
      {"a value just past the file's limit", {std::string(PlayerPrefs::kMaxFileBytes, '7')}, 0},
      // Control characters take six bytes each in the file: 3 MiB of them are 18 MiB written.
      {"escapes past the file's limit", {std::string(3u << 20, '\x01')}, 0},
      {"values that add up past it", std::vector<std::string>(5, std::string(4u << 20, 'x')), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    for (std::size_t i = 0; i < c.values.size(); ++i) PlayerPrefs::SetString("big" + std::to_string(i), c.values[i]);
    // Tries to replace a small value that exists, where the loop above adds new keys: the refusal
    // must leave the old value and not erase the key.
    PlayerPrefs::SetString("install_t", c.values[0]);
    // The refused values plus one for install_t. In the last case three of the five 4 MiB values
    // fit, so 5 - 3 + 1 = 3 refusals.
    EXPECT_EQ(log.Count("not stored"), c.values.size() - c.stored + 1);
    EXPECT_EQ(PlayerPrefs::GetString("install_t"), "1650000000000");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_LE(fs::file_size(file_), PlayerPrefs::kMaxFileBytes);
    LogCapture reopened;
    Reopen();
    EXPECT_TRUE(DamagedCopies().empty());
    EXPECT_FALSE(reopened.Contains("could not be read"));
    EXPECT_EQ(PlayerPrefs::GetString("json_save"), "progress");
    EXPECT_EQ(PlayerPrefs::GetString("install_t"), "1650000000000");
    for (std::size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(PlayerPrefs::HasKey("big" + std::to_string(i)), i < c.stored) << i;
    // Gives the room back before the next case; json_save and install_t stay for all of them.
    for (std::size_t i = 0; i < c.values.size(); ++i) PlayerPrefs::DeleteKey("big" + std::to_string(i));
  }
}


TEST_F(PlayerPrefsTest, FailedSaveKeepsOldFileAndRetries) {
  PlayerPrefs::SetString("progress", "old");
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string before = ReadText(file_);

  // A folder where the temp file goes makes the write fail even for root.
  fs::create_directory(Temp());
  PlayerPrefs::SetString("progress", "new");
  {
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Save());
    bool logged = false;
    for (const auto& line : log.Lines())
      if (line.level == LogLevel::Error && line.message.find(file_) != std::string::npos) logged = true;
    EXPECT_TRUE(logged);
  }
  // The write goes to the temporary path and is renamed only when complete, so a failure before
  // that leaves the old file byte for byte.
  EXPECT_EQ(ReadText(file_), before);
  // Staying dirty is what lets the later Save write without another Set.
  EXPECT_TRUE(PlayerPrefs::Dirty());
  EXPECT_EQ(PlayerPrefs::GetString("progress"), "new");

  fs::remove(Temp());
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_FALSE(PlayerPrefs::Dirty());
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetString("progress"), "new");
}

TEST_F(PlayerPrefsTest, SaveIntoMissingFolderFailsAndStaysDirty) {
  // Open accepts a path whose folder is missing; the trouble shows up at Save, which does not
  // create the folder.
  PlayerPrefs::Open((dir_ / "no-such-folder" / "prefs.json").string());
  PlayerPrefs::SetInt("a", 1);
  LogCapture log;
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(PlayerPrefs::Dirty());
  EXPECT_TRUE(log.Contains("no-such-folder"));
}

// Depends on the version alone, so the parent can rebuild the text from the number it finds and
// compare it whole. Version 100001 gives 262144 + 101 * 2048 = 468992 bytes of "v100001;". The
// size starts over every 300 versions.
std::string Payload(int version) {
  // Large, and growing with the version, so that a write takes long enough to be cut.
  std::string unit = "v";
  unit += std::to_string(version);
  unit += ';';
  // Up to the largest value the store takes.
  const std::size_t size = (std::size_t{1} << 18) + static_cast<std::size_t>(version % 300) * 2048;
  std::string text;
  // The loop adds whole units and may pass the size by part of one, hence the extra room.
  text.reserve(size + unit.size());
  while (text.size() < size) text += unit;
  return text;
}

// Two processes saving one store at once (as two copies of the game did before the folder
// lock) never fail for each other, and a reader of the folder never sees a partial or empty
// file.
TEST_F(PlayerPrefsTest, ConcurrentSavesNeitherFailNorShowAPartialFile) {
  constexpr int kWriters = 2, kSaves = 400;
  auto payload = [](int n) { return std::string(16384, 'p') + std::to_string(n); };
  // Saved before the fork so that a complete file exists from the first read on; a missing one
  // would count as partial.
  PlayerPrefs::SetString("payload", payload(0));
  ASSERT_TRUE(PlayerPrefs::Save());
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      LogSink::SetEchoToStderr(false);
      int failed = 0;
      for (int k = 1; k <= kSaves; ++k) {
        // The numbers don't overlap: the first writer uses 1..400 and the second 401..800. Each
        // Set is thus a change, and no Save is skipped as having nothing to write.
        PlayerPrefs::SetString("payload", payload(w * kSaves + k));
        failed += !PlayerPrefs::Save();
      }
      // The child must end here. Falling through would run the parent's checks and TearDown, which
      // removes the folder while the others still use it.
      _exit(failed == 0 ? 0 : 1);
    }
    writers.push_back(child);
  }
  int reads = 0, partial = 0;
  std::vector<int> statuses(writers.size(), -1);
  // Reads the file over and over while the writers run. WNOHANG keeps waitpid from blocking, and a
  // status of -1 marks a writer not yet collected, so each is counted once.
  for (std::size_t done = 0; done < writers.size();) {
    const std::string text = ReadText(file_);
    ++reads;
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (text.empty() || !doc.is_object() || !doc.contains("payload")) ++partial;
    for (std::size_t i = 0; i < writers.size(); ++i)
      if (statuses[i] == -1 && waitpid(writers[i], &statuses[i], WNOHANG) == writers[i]) ++done;
  }
  for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's save failed";
  EXPECT_EQ(partial, 0) << "of " << reads << " reads";
  Reopen();
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_TRUE(DamagedCopies().empty());
}

// The moment at which the parent kills the saving child. Delay uses a timer and must not reach
// AwaitEvent, which would treat it like Renamed.
enum class KillAt { Delay, WriteStarts, WriteClosed, Renamed };

// Blocks until the folder reports the asked event (or a few seconds pass).
void AwaitEvent(int inotifyFd, KillAt what) {
  const std::uint32_t mask = what == KillAt::WriteStarts   ? IN_MODIFY
                             : what == KillAt::WriteClosed ? IN_CLOSE_WRITE
                                                           : IN_MOVED_TO;
  // Aligned because the bytes are read in place as inotify_event structures. The draining loop
  // below ends only because the descriptor is non-blocking: read fails once the queue is empty.
  alignas(inotify_event) char buf[4096];
  // Forget what earlier saves reported; wait for a fresh event.
  while (read(inotifyFd, buf, sizeof buf) > 0) {
  }
  for (;;) {
    pollfd pfd{inotifyFd, POLLIN, 0};
    // The five seconds apply to each wait, so unrelated events start them again. A timeout is not
    // reported; the caller kills the child all the same.
    if (poll(&pfd, 1, 5000) <= 0) return;
    ssize_t n = read(inotifyFd, buf, sizeof buf);
    // One read can return several events, each followed by a name of ev->len bytes, so the step to
    // the next one varies.
    for (ssize_t off = 0; off < n;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
      if (ev->mask & mask) return;
      off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
    }
  }
}

// The child saves in a tight loop and reports each version that Save finished; the parent
// kills it at some moment and checks the file holds one whole version, never a mix. Some
// kills are timed by the folder's own change events so that they land inside a write.
TEST_F(PlayerPrefsTest, KilledWhileSavingLeavesOneCompleteVersion) {
  struct KillPoint {
    const char* what;
    int savesFirst;
    KillAt at;
  };
  std::vector<KillPoint> points = {
      {"before anything is written", 0, KillAt::Delay},     {"while the first write is under way", 0, KillAt::WriteStarts},
      {"while a later write is under way", 2, KillAt::WriteStarts}, {"written but not renamed", 1, KillAt::WriteClosed},
      {"just renamed", 1, KillAt::Renamed},
  };
  // Repeats the four event-timed points twice and leaves out the first. With the eight random ones
  // below that makes 5 + 8 + 8 = 21 rounds.
  for (int repeat = 0; repeat < 2; ++repeat)
    for (std::size_t i = 1; i < 5; ++i) points.push_back(points[i]);
  for (int i = 0; i < 8; ++i) points.push_back({"at a random moment", 1 + i % 3, KillAt::Delay});

  // One watch serves all rounds, so events pile up between kills; AwaitEvent discards them before
  // it waits.
  const int inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(inotifyFd, 0);
  ASSERT_GE(inotify_add_watch(inotifyFd, dir_.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO), 0);
  std::mt19937 rng(7);
  int previous = 0;
  int round = 0;
  for (const auto& point : points) {
    ++round;
    // Up to 20 ms for the random points, and none for the first point, whose child is killed
    // straight after the fork.
    const int delayMicros = point.savesFirst > 0 && point.at == KillAt::Delay ? static_cast<int>(rng() % 20000) : 0;
    SCOPED_TRACE("round " + std::to_string(round) + ": " + point.what + " (after " +
                 std::to_string(point.savesFirst) + " saves, " + std::to_string(delayMicros) + " us)");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Gives each round its own range, above those of earlier rounds: round 2 starts at 200001. An
    // older version coming back would therefore show as a smaller number.
    const int base = round * 100000;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      LogSink::SetEchoToStderr(false);
      PlayerPrefs::Open(file_);
      for (int k = 1; k < 100000; ++k) {
        const int version = base + k;
        PlayerPrefs::SetInt("version", version);
        PlayerPrefs::SetString("payload", Payload(version));
        PlayerPrefs::SetFloat("half", static_cast<float>(version) * 0.5f);
        // The version is reported only after Save returned true and before the next one starts, so
        // the file can be at most one version ahead of the reports. A write this small to a pipe
        // is never split.
        if (PlayerPrefs::Save() && write(fds[1], &version, sizeof version) != sizeof version) _exit(2);
      }
      _exit(0);
    }
    // Needed for the last read loop of the round: it ends when no write end is left open, and with
    // this one still open it would block for good.
    close(fds[1]);
    int last = 0;
    int reported = 0;
    int version = 0;
    while (reported < point.savesFirst) {
      pollfd pfd{fds[0], POLLIN, 0};
      if (poll(&pfd, 1, 10000) <= 0 || read(fds[0], &version, sizeof version) != sizeof version) break;
      last = version;
      ++reported;
    }
    // Fewer reports mean that the child failed or stalled, and the kill would not land at the
    // intended point.
    EXPECT_EQ(reported, point.savesFirst) << "the child stopped reporting saves";
    if (point.at == KillAt::Delay)
      usleep(static_cast<useconds_t>(delayMicros));
    else
      AwaitEvent(inotifyFd, point.at);
    kill(child, SIGKILL);
    // The child is collected before the rest of the pipe is read, so no further report can arrive
    // and the last one read is final.
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child should still have been saving";
    while (read(fds[0], &version, sizeof version) == sizeof version) last = version;
    close(fds[0]);

    LogCapture log;
    // Plays the next start after a crash. The child is gone by now, so a temporary file it left is
    // stale and must be cleared by this opening.
    Reopen();
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.message;
    ASSERT_TRUE(DamagedCopies().empty());
    EXPECT_TRUE(Leftovers().empty());
    if (last == 0 && !PlayerPrefs::HasKey("version")) continue;  // killed before any write landed
    const int stored = PlayerPrefs::GetInt("version");
    // Save may have finished just before the kill without reporting it.
    if (last != 0) {
      // Stored may equal the last report or be one more: if 300007 was reported, 300007 and 300008
      // are both right.
      EXPECT_GE(stored, last);
      EXPECT_LE(stored, last + 1);
    }
    EXPECT_GE(stored, previous) << "a kill never brings an older version back";
    // All three values must belong to the same version. Halving is exact, since versions stay
    // below 2.2 million and a float holds integers up to 2^24.
    EXPECT_EQ(PlayerPrefs::GetString("payload"), Payload(stored));
    EXPECT_EQ(PlayerPrefs::GetFloat("half"), static_cast<float>(stored) * 0.5f);
    previous = stored;
  }
  close(inotifyFd);
  // Rounds without a stored version skip the checks above, so without this line the test could
  // pass having checked nothing.
  EXPECT_GT(previous, 0) << "no round let a save land";
}

}  // namespace
}  // namespace engine
