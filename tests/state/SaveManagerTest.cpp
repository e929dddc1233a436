/*
 * Checks how player progress is loaded, changed by wins and written back, using a real preferences
 * file. A case usually stores some texts, calls Load, wins levels through the Win helper, and then
 * compares both the stored texts and the StaticData fields. The store holds "json_save" with
 * progress and totals, "json_history" with the best stars of each level won, and the counter
 * "levels". Resetting the process state alone acts as a restart on the same store, while Fresh
 * clears the store too and acts as a new install. Load comes before the wins, since it sets the
 * session number and totals they write.
 */
#include "state/SaveManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Automation.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "state/StarRating.h"
#include "state/StaticData.h"

namespace kavo {
namespace {

using engine::PlayerPrefs;

// The records after a first Load and a three-star win of pack 0, level index 0: "b0" is the pack's
// progress, "s" the star total and "se" the session. They are compared as text, so the order of
// members counts as well as their values.
constexpr const char* kFirstWinSave = R"({"c":0,"l":{"b0":1},"s":3,"se":1,"dse":0})";
constexpr const char* kFirstWinHistory = R"({"b0":{"l0":3}})";

// A private, empty preferences file and a fresh game state for every case.
class SaveManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("kavo-menus-test-" + std::to_string(::getpid()) + ".json");
    // Process ids are reused, so a file left by an earlier run could have this name; it must go
    // before Open reads it.
    std::filesystem::remove(path_);
    PlayerPrefs::Open(path_.string());
    Fresh();
  }
  void TearDown() override {
    Fresh();
    PlayerPrefs::Save();  // so that the next Open finds nothing pending
    // Removed after Save, which could otherwise write the file again.
    std::filesystem::remove(path_);
  }
  // Both halves are needed for a new install: with the store alone cleared, the statics would
  // still carry the last case's totals.
  static void Fresh() {
    PlayerPrefs::DeleteAll();
    engine::ProcessState::ResetAll();
  }
  // Wins level index `level` of pack position `pack` as the board does.
  static void Win(int pack, int level, int stars) {
    // SaveLevel is given no pack and takes it from chartNumber, so this must be set first.
    StaticData::chartNumber = pack;
    SaveManager::SaveLevel(level, stars);
  }
  static std::string Text(const std::string& key) { return PlayerPrefs::GetString(key); }
  static bool AllProgressZero() {
    return std::all_of(StaticData::chartProgress.begin(), StaticData::chartProgress.end(),
                       [](int v) { return v == 0; });
  }

 private:
  std::filesystem::path path_;
};

TEST_F(SaveManagerTest, FreshInstallStartsAtZeroAndStoresOnlyTheVersion) {
  // Leftovers that Load must overwrite.
  StaticData::_session = 9;
  StaticData::_stars_total = 4;
  StaticData::chartProgress[3] = 7;
  // A player who never wins a level is a fresh install at every start.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    EXPECT_TRUE(SaveManager::Load());
    EXPECT_TRUE(SaveManager::progress_loaded);
    EXPECT_EQ(StaticData::_session, 1);
    EXPECT_EQ(StaticData::_stars_total, 0);
    EXPECT_EQ(StaticData::_levels_total, 0);
    EXPECT_TRUE(AllProgressZero());
    // Load stores the version and no "json_save", which is why the second pass is again a fresh
    // install with session 1 and not 2.
    EXPECT_EQ(PlayerPrefs::All().size(), 1u);
    EXPECT_EQ(Text("first_version"), engine::Application::version);
  }
}

TEST_F(SaveManagerTest, WinsWriteTheRecordsToTheByteAndTheNextStartReadsThemBack) {
  ASSERT_TRUE(SaveManager::Load());
  Win(0, 0, 3);
  EXPECT_EQ(Text("json_save"), kFirstWinSave);
  EXPECT_EQ(Text("json_history"), kFirstWinHistory);
  EXPECT_EQ(PlayerPrefs::GetInt("levels"), 1);
  EXPECT_EQ(StaticData::chartProgress[0], 1);
  EXPECT_EQ(StaticData::_stars_total, 3);
  // A win moves the choice on to the next level, here from 0 to 1, and works out newLevel for that
  // one.
  EXPECT_EQ(StaticData::_chosen_level, 1);
  EXPECT_TRUE(StaticData::newLevel);  // level index 1 is not in the history

  Win(0, 1, 2);
  EXPECT_EQ(Text("json_save"), R"({"c":0,"l":{"b0":2},"s":5,"se":1,"dse":0})");
  EXPECT_EQ(Text("json_history"), R"({"b0":{"l0":3,"l1":2}})");

  // A second pack follows the first in both records, and stays behind it.
  Win(2, 0, 1);
  Win(0, 2, 3);
  // The total is 3 + 2 + 1 + 3 = 9. Pack 0's latest win updates "b0" in place, so "b2" keeps its
  // position behind it.
  EXPECT_EQ(Text("json_save"), R"({"c":0,"l":{"b0":3,"b2":1},"s":9,"se":1,"dse":0})");
  EXPECT_EQ(Text("json_history"), R"({"b0":{"l0":3,"l1":2,"l2":3},"b2":{"l0":1}})");
  EXPECT_EQ(PlayerPrefs::GetInt("levels"), 4);

  engine::ProcessState::ResetAll();  // a new process on the same store
  EXPECT_FALSE(SaveManager::Load());
  // The wins stored session 1 and this Load counts one up from it.
  EXPECT_EQ(StaticData::_session, 2);
  EXPECT_EQ(StaticData::_stars_total, 9);
  EXPECT_EQ(StaticData::_levels_total, 4);
  EXPECT_EQ(StaticData::chartProgress[0], 3);
  EXPECT_EQ(StaticData::chartProgress[2], 1);
}

TEST_F(SaveManagerTest, ReplaysOnlyImproveStarsAndNeverMoveProgressBack) {
  struct Case {
    int first, again, total;
    const char* history;
  };
  // A replay adds just its gain over the best. With 3 then 2 the best stays 3, and the other
  // level's 3 makes 6; with 2 then 3 the total goes from 5 to 6; with 2 then 2 it stays 5.
  const Case cases[] = {
      {3, 2, 6, R"({"b0":{"l0":3,"l1":3}})"},
      {2, 3, 6, R"({"b0":{"l0":3,"l1":3}})"},
      {2, 2, 5, R"({"b0":{"l0":2,"l1":3}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.again);
    Fresh();
    SaveManager::Load();
    Win(0, 0, c.first);
    Win(0, 1, 3);
    // The chart chose level index 0 again, which is not new.
    StaticData::_chosen_level = 0;
    // Set by hand because the win of level index 1 left the flag describing index 2.
    StaticData::newLevel = false;
    Win(0, 0, c.again);
    EXPECT_EQ(StaticData::_stars_total, c.total);
    EXPECT_EQ(Text("json_save"),
              R"({"c":0,"l":{"b0":2},"s":)" + std::to_string(c.total) + R"(,"se":1,"dse":0})");
    EXPECT_EQ(Text("json_history"), c.history);
    // Replaying index 0 would amount to a progress of 1, which is below the 2 reached, so the
    // higher value stays.
    EXPECT_EQ(StaticData::chartProgress[0], 2);
    // SaveLevel ran three times, but the replay of a level that is not new is not counted.
    EXPECT_EQ(PlayerPrefs::GetInt("levels"), 2);
    EXPECT_EQ(StaticData::_chosen_level, 1);
    EXPECT_FALSE(StaticData::newLevel);  // level index 1 is in the history
  }
}

TEST_F(SaveManagerTest, LastLevelOfAPackCompletesItAndKeepsTheBoardOnIt) {
  SaveManager::Load();
  // Pack 21's last level, 21 * 80 + 79 = 1759. One step further would be the first level of the
  // next pack.
  StaticData::_chosen_level = 21 * 80 + 79;
  // Recomputing would make it true, as there is no level index 80.
  StaticData::newLevel = false;
  Win(21, 79, 2);
  EXPECT_EQ(Text("json_save"), R"({"c":0,"l":{"b21":80},"s":2,"se":1,"dse":0})");
  EXPECT_EQ(Text("json_history"), R"({"b21":{"l79":2}})");
  // Progress is the level index plus one, so 80 means the pack is complete.
  EXPECT_EQ(StaticData::chartProgress[21], 80);
  EXPECT_EQ(StaticData::_chosen_level, 21 * 80 + 79);
  EXPECT_FALSE(StaticData::newLevel);
  // The counter goes by newLevel, which was false before the win, although the history held no
  // such level.
  EXPECT_FALSE(PlayerPrefs::HasKey("levels"));
}

TEST_F(SaveManagerTest, StoredRecordsAreCompletedAndTheirOtherMembersCarriedAlong) {
  // The expected texts show three rules: members the game does not know are kept, new members go
  // to the end of their object, and "se" is one above the stored value because Load has counted
  // this start.
  struct Case {
    const char* name;
    const char* save;
    const char* history;  // null: none stored
    int pack, level, stars;
    const char* saveAfter;
    const char* historyAfter;
    int progressAfter;
  };
  const Case cases[] = {
      {"no progress object", R"({"c":0,"s":4,"se":2,"dse":0})", nullptr, 0, 0, 3,
       R"({"c":0,"s":7,"se":3,"dse":0,"l":{"b0":1}})", kFirstWinHistory, 1},
      {"no key for the pack", R"({"c":7,"l":{"b3":10},"s":30,"se":4,"dse":2,"x":[1,{"y":"z"}]})",
       R"({"b3":{"l9":3},"n":true})", 0, 0, 3,
       R"({"c":7,"l":{"b3":10,"b0":1},"s":33,"se":5,"dse":2,"x":[1,{"y":"z"}]})",
       R"({"b3":{"l9":3},"n":true,"b0":{"l0":3}})", 1},
      // Fractions read cut towards zero; the progress 2.9 is not below 2, so it stays as stored.
      {"fractions", R"({"c":0.5,"l":{"b0":2.9},"s":4.7,"se":1.2,"dse":0})",
       R"({"b0":{"l1":1.5}})", 0, 1, 2, R"({"c":0.5,"l":{"b0":2.9},"s":5,"se":2,"dse":0})",
       R"({"b0":{"l1":2}})", 2},
  };
  // In the fractions case the total 4.7 reads as 4 and the best 1.5 as 1, so two stars gain one
  // and give 5; session 1.2 reads as 1 and becomes 2. The stored "c" of 0.5 is left as it was.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    PlayerPrefs::SetString("json_save", c.save);
    if (c.history) PlayerPrefs::SetString("json_history", c.history);
    engine::LogCapture log;
    EXPECT_FALSE(SaveManager::Load());
    Win(c.pack, c.level, c.stars);
    EXPECT_EQ(Text("json_save"), c.saveAfter);
    EXPECT_EQ(Text("json_history"), c.historyAfter);
    EXPECT_EQ(StaticData::chartProgress[static_cast<std::size_t>(c.pack)], c.progressAfter);
    // A missing object or a fraction is completed or cut quietly; it does not count as damage.
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST_F(SaveManagerTest, LoadFillsProgressTotalsAndSwitches) {
  // Packs run from 0 to 27, so "b28" has no place in the progress array and must be passed over.
  PlayerPrefs::SetString("json_save",
                         R"({"c":0,"l":{"b0":80,"b5":3,"b27":12,"b28":9},"s":250,"se":6,"dse":0})");
  PlayerPrefs::SetInt("levels", 95);
  const char* switches[] = {"nosound", "nomusic", "nonotifications"};
  // Each bit of the number turns one switch off, which covers all eight combinations. For 5, bits
  // 0 and 2 are set, so sound and notifications are off and music stays on.
  for (int off = 0; off < 8; ++off) {
    SCOPED_TRACE(off);
    for (int i = 0; i < 3; ++i) {
      if (off & (1 << i))
        PlayerPrefs::SetInt(switches[i], 1);
      else
        PlayerPrefs::DeleteKey(switches[i]);
    }
    engine::ProcessState::ResetAll();  // a new process on the same store
    EXPECT_FALSE(SaveManager::Load());
    std::array<int, 28> expected{};
    expected[0] = 80;
    expected[5] = 3;
    expected[27] = 12;
    EXPECT_EQ(StaticData::chartProgress, expected);
    EXPECT_EQ(StaticData::_stars_total, 250);
    // Stored 6 plus this start gives 7 in each pass: Load does not write the new session back, the
    // next win does.
    EXPECT_EQ(StaticData::_session, 7);
    EXPECT_EQ(StaticData::_levels_total, 95);
    EXPECT_EQ(StaticData::hasSound, !(off & 1));
    EXPECT_EQ(StaticData::hasMusic, !(off & 2));
    EXPECT_EQ(StaticData::hasNotif, !(off & 4));
    EXPECT_FALSE(PlayerPrefs::HasKey("first_version"));
  }
}

TEST_F(SaveManagerTest, DamagedRecordsAreKeptAsideAndPlayGoesOnFromScratch) {
  // Just one of the two records is stored in each case, and damagedKey names it.
  struct Case {
    const char* name;
    std::optional<std::string> save, history;
    std::string damagedKey;
  };
  const Case cases[] = {
      {"save not JSON", R"({"c":0,"l":)", std::nullopt, "json_save"},
      {"save an array", "[1,2,3]", std::nullopt, "json_save"},
      {"save progress a number", R"({"c":0,"l":5,"s":0,"se":0,"dse":0})", std::nullopt,
       "json_save"},
      {"save pack progress a text", R"({"c":0,"l":{"b0":"x"},"s":0,"se":0,"dse":0})",
       std::nullopt, "json_save"},
      {"history not JSON", std::nullopt, "oops", "json_history"},
      {"history an array", std::nullopt, "[]", "json_history"},
      {"history pack a number", std::nullopt, R"({"b0":7})", "json_history"},
      {"history stars a text", std::nullopt, R"({"b0":{"l0":"3"}})", "json_history"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    if (c.save) PlayerPrefs::SetString("json_save", *c.save);
    if (c.history) PlayerPrefs::SetString("json_history", *c.history);
    const std::string damaged = c.save ? *c.save : *c.history;
    engine::LogCapture log;

    // Declared outside the macro so that the result of Load can still be checked after the throw
    // check.
    bool fresh = false;
    EXPECT_NO_THROW(fresh = SaveManager::Load());
    // A stored "json_save", damaged or not, means this is no fresh install.
    EXPECT_EQ(fresh, !c.save);
    EXPECT_EQ(PlayerPrefs::HasKey("first_version"), !c.save);
    // A damaged save yields no session number, so counting starts again at 1.
    EXPECT_EQ(StaticData::_session, 1);
    EXPECT_TRUE(AllProgressZero());

    EXPECT_NO_THROW(Win(0, 0, 3));
    // The win writes a complete new record in place of the damaged text, identical to that of a
    // first win.
    EXPECT_EQ(Text("json_save"), kFirstWinSave);
    EXPECT_EQ(Text("json_history"), kFirstWinHistory);
    EXPECT_EQ(StaticData::_stars_total, 3);
    EXPECT_EQ(Text(c.damagedKey + "_damaged"), damaged);
    // One backup only, though both calls found the damage.
    EXPECT_EQ(PlayerPrefs::All().size(), c.save ? 4u : 5u);
    const auto lines = log.Lines();
    // Searching all lines leaves room for other messages; one error that names the key in quotes
    // is enough.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const engine::LogLine& l) {
      return l.level == engine::LogLevel::Error &&
             l.message.find('"' + c.damagedKey + '"') != std::string::npos;
    }));
  }
}

TEST_F(SaveManagerTest, BackupsNeverOverwriteEachOtherNorRepeat) {
  // The first backup name is taken, so the damaged text has to go to the name ending in "_2".
  PlayerPrefs::SetString("json_save_damaged", "older");
  PlayerPrefs::SetString("json_save", "not json");
  SaveManager::Load();
  // The damaged text is still in place, and this second Load meets it again; finding the same text
  // already kept, it makes no further copy.
  SaveManager::Load();
  EXPECT_EQ(Text("json_save_damaged"), "older");
  EXPECT_EQ(Text("json_save_damaged_2"), "not json");
  EXPECT_FALSE(PlayerPrefs::HasKey("json_save_damaged_3"));

  // The text is compared with the backups already there, and "older" matches the first of them, so
  // no third one appears.
  PlayerPrefs::SetString("json_save", "older");
  SaveManager::Load();
  EXPECT_FALSE(PlayerPrefs::HasKey("json_save_damaged_3"));

  // Changed after the last Load, so the damage is first met by the win, which must back up the
  // text before replacing it.
  PlayerPrefs::SetString("json_save", "newest");
  Win(0, 0, 3);
  EXPECT_EQ(Text("json_save_damaged_3"), "newest");
  EXPECT_EQ(Text("json_save"), kFirstWinSave);
}

TEST_F(SaveManagerTest, ExtremeStoredValuesSaturateAndStrayPacksStayOutOfTheProgress) {
  // 1e300 and 4294967296 do not fit an int, and 2147483647 is the largest one. Loading has to
  // clamp them, and counting the session up must not wrap to a negative number.
  PlayerPrefs::SetString("json_save",
                         R"({"c":0,"l":{"b0":1e300},"s":2147483647,"se":4294967296,"dse":0})");
  PlayerPrefs::SetInt("levels", INT_MAX);
  SaveManager::Load();
  EXPECT_EQ(StaticData::chartProgress[0], INT_MAX);
  // The star total is held to what the game has; the rest saturates.
  EXPECT_EQ(StaticData::_stars_total, StarRating::kMaxStarsTotal);
  EXPECT_EQ(StaticData::_session, INT_MAX);

  Win(0, 0, 3);
  // A win normally moves the choice one level on; at the largest int it has to stay.
  StaticData::_chosen_level = INT_MAX;
  // Pack 28 is one past the progress array. Its win still goes into the stored record but must not
  // touch the array.
  Win(28, 0, 1);
  const auto save = nlohmann::json::parse(Text("json_save"));
  // The win's progress of 1 is below the stored number, so that number is written back as it was
  // and not as the clamped int.
  EXPECT_EQ(save["l"]["b0"], 1e300);
  EXPECT_EQ(save["l"]["b28"], 1);
  // Both wins bring stars, yet the total stays at its limit.
  EXPECT_EQ(save["s"], StarRating::kMaxStarsTotal);
  EXPECT_EQ(PlayerPrefs::GetInt("levels"), INT_MAX);
  EXPECT_EQ(StaticData::_chosen_level, INT_MAX);
  std::array<int, 28> expected{};
  expected[0] = INT_MAX;
  EXPECT_EQ(StaticData::chartProgress, expected);
}

// Stored counts outside what the game holds are damaged: the total is brought into range, a
// best outside 0 to 3 reads as none (it neither adds nor takes stars); each is logged and the
// original text kept aside.
TEST_F(SaveManagerTest, StoredCountsOutsideTheirRangesAreDamagedNotUsed) {
  // The three groups differ in outcome. Totals too high load as the limit and stay there after the
  // win; negative totals load as 0 and become 2; a bad best leaves the total of 10 alone and the
  // win adds its full two stars, giving 12. Had a best of -1 been used as it stands, the gain
  // would have been 3 and the total 13.
  struct Case {
    const char* name;
    std::string save, history;
    int loadedTotal;  // after Load
    int wonTotal;     // after winning pack 0, level 0 with 2 stars
    const char* damagedKey;
  } cases[] = {
      {"total int max", R"({"c":0,"l":{},"s":2147483647,"se":0,"dse":0})", "{}", StarRating::kMaxStarsTotal,
       StarRating::kMaxStarsTotal, "json_save"},
      {"total 1e300", R"({"c":0,"l":{},"s":1e300,"se":0,"dse":0})", "{}", StarRating::kMaxStarsTotal,
       StarRating::kMaxStarsTotal, "json_save"},
      {"total unsigned max", R"({"c":0,"l":{},"s":18446744073709551615,"se":0,"dse":0})", "{}",
       StarRating::kMaxStarsTotal, StarRating::kMaxStarsTotal, "json_save"},
      {"total negative", R"({"c":0,"l":{},"s":-5,"se":0,"dse":0})", "{}", 0, 2, "json_save"},
      {"total -1e300", R"({"c":0,"l":{},"s":-1e300,"se":0,"dse":0})", "{}", 0, 2, "json_save"},
      {"best negative", R"({"c":0,"l":{},"s":10,"se":0,"dse":0})", R"({"b0":{"l0":-1}})", 10, 12, "json_history"},
      {"best -1e300", R"({"c":0,"l":{},"s":10,"se":0,"dse":0})", R"({"b0":{"l0":-1e300}})", 10, 12,
       "json_history"},
      {"best above three", R"({"c":0,"l":{},"s":10,"se":0,"dse":0})", R"({"b0":{"l0":4}})", 10, 12, "json_history"},
      {"best 1e300", R"({"c":0,"l":{},"s":10,"se":0,"dse":0})", R"({"b0":{"l0":1e300}})", 10, 12, "json_history"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    PlayerPrefs::SetString("json_save", c.save);
    PlayerPrefs::SetString("json_history", c.history);
    engine::LogCapture log;
    SaveManager::Load();
    EXPECT_EQ(StaticData::_stars_total, c.loadedTotal);
    Win(0, 0, 2);
    EXPECT_EQ(StaticData::_stars_total, c.wonTotal);
    const auto save = nlohmann::json::parse(Text("json_save"));
    EXPECT_EQ(save["s"], c.wonTotal);
    // The win replaces the bad best with a valid one, even where the stored number was higher.
    EXPECT_EQ(nlohmann::json::parse(Text("json_history"))["b0"]["l0"], 2);
    const std::string original = std::string(c.damagedKey) == "json_save" ? c.save : c.history;
    EXPECT_EQ(Text(std::string(c.damagedKey) + "_damaged"), original);
    // A total out of range may be reported by its meaning instead of its key, so either wording
    // passes.
    EXPECT_TRUE(log.Contains('"' + std::string(c.damagedKey) + '"') || log.Contains("star total"));
  }
}

// Stored texts nested deeper or longer than any the game writes once overflowed the stack
// while loading or at the win; they are damaged input like any other: logged, kept aside, and
// the win is saved.
TEST_F(SaveManagerTest, TextsBeyondTheJsonLimitsAreDamagedAndTheWinStillSaved) {
  // Brackets are balanced here and in the object below, so the depth and not a syntax error is
  // what stops the reading.
  const std::string deepArray = std::string(60000, '[') + std::string(60000, ']');
  std::string deepObject;
  for (int i = 0; i < 60000; ++i) deepObject += "{\"a\":";
  deepObject += "1" + std::string(60000, '}');
  // Flat and with the members of a normal save; its length alone makes it unreadable.
  const std::string huge = R"({"c":0,"l":{},"s":0,"se":0,"dse":0,"x":")" + std::string(5 << 20, 'x') + "\"}";
  struct Case {
    const char* name;
    std::optional<std::string> save, history;
    const char* damagedKey;
  } cases[] = {
      {"save nested 60,000 deep", deepArray, std::nullopt, "json_save"},
      {"history nested 60,000 deep", std::nullopt, deepObject, "json_history"},
      {"save of 5 MiB", huge, std::nullopt, "json_save"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    if (c.save) PlayerPrefs::SetString("json_save", *c.save);
    if (c.history) PlayerPrefs::SetString("json_history", *c.history);
    engine::LogCapture log;
    SaveManager::Load();
    Win(0, 0, 3);
    EXPECT_EQ(Text("json_save"), kFirstWinSave);
    EXPECT_EQ(Text("json_history"), kFirstWinHistory);
    // The backup must hold the entire text, even one too long or too deep to be parsed.
    EXPECT_EQ(Text(std::string(c.damagedKey) + "_damaged"), c.save ? *c.save : *c.history);
    EXPECT_TRUE(log.Contains("\"" + std::string(c.damagedKey) + "\" cannot be read"));
  }
}

TEST_F(SaveManagerTest, DriverReadsTheStatics) {
  SaveManager::Load();
  engine::Automation driver({});
  const auto reply = driver.Handle({{"cmd", "state"}, {"name", "SaveManager"}});
  // The whole object is compared, so a static added to or dropped from the driver's reply makes
  // this case fail.
  EXPECT_EQ(reply["value"], (nlohmann::json{{"progress_loaded", true},
                                            {"init_json_save", SaveManager::init_json_save}}));
}

}  // namespace
}  // namespace kavo
