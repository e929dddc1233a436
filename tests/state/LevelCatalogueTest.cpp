// The level catalogue: the rule that picks the level sets, parsing once, lookups, and the
// shipped sets read from the assets.
#include "state/LevelCatalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "state/SaveManager.h"
#include "state/StaticData.h"

namespace kavo {
namespace {

using level::GlobalLevel;
using level::LevelSetIndex;

// A level set holding one record, whose panel order names the version it came from.
std::string OneLevelSet(int setIndex, const std::string& version) {
  // Record keys count from one across the sets: with 80 levels a set, index 0 of set 2 is global
  // level 160 and has the key "161".
  const std::string key = GlobalLevel::Of({setIndex}, 0).RecordKey();
  return "{\"" + key + "\":{\"g\":\"AB\",\"p\":\"" + version + "\",\"h\":\"AB\",\"b\":2,\"e\":0}}";
}

// The two counts are independent, so a case can offer fewer newer sets than the choice needs. Both
// lists number their sets from 0, and the marker in "p" tells later which list a record was taken
// from.
LevelCatalogue::Sources Sources(int sets, int newerSets) {
  LevelCatalogue::Sources s;
  s.base = "{\"version\":1}";
  for (int k = 0; k < sets; ++k) s.levels.push_back(OneLevelSet(k, "v1"));
  for (int k = 0; k < newerSets; ++k) s.levelsV2.push_back(OneLevelSet(k, "v2"));
  return s;
}

// Gives "missing" for a null lookup, so a lost record shows as a failed comparison instead of a
// crash.
std::string VersionOf(const LevelCatalogue& c, int setIndex) {
  const level::LevelRecord* r = c.Find(GlobalLevel::Of({setIndex}, 0));
  return r ? r->p : "missing";
}

TEST(LevelCatalogue, FirstVersionKeyChoosesTheNewerSetsZeroToThirteen) {
  // 13 and 14 lie on either side of the boundary: with the key, set 13 comes from the newer list
  // and set 14 from the first one. Without the key even set 0 stays with the first version.
  const struct {
    bool firstVersion;
    int set;
    const char* version;
  } cases[] = {{true, 0, "v2"}, {true, 13, "v2"}, {true, 14, "v1"}, {true, 27, "v1"},
               {false, 0, "v1"}, {false, 13, "v1"}, {false, 27, "v1"}};
  for (const auto& c : cases) {
    LevelCatalogue catalogue;
    catalogue.Build(Sources(28, 14), c.firstVersion);
    // The newer sets replace their counterparts and are not added to them, so 28 and 14 sources
    // still give 28 sets.
    EXPECT_EQ(catalogue.size(), 28u);
    EXPECT_EQ(VersionOf(catalogue, c.set), c.version) << c.firstVersion << " " << c.set;
  }
  // Build also hands the base text on to StaticData, unchanged.
  EXPECT_EQ(StaticData::GameJSON, "{\"version\":1}");
}

TEST(LevelCatalogue, DamagedSetsAndRecordsAreLoggedAndReadAsMissing) {
  LevelCatalogue::Sources s = Sources(3, 0);
  // Damage has two scopes here. Set 1 is not JSON and is dropped whole, while in set 2 just record
  // "161" is bad, having a number for "g", and its neighbour "162" must survive.
  s.levels[1] = "{oops";
  s.levels[2] = R"({"161":{"g":5,"p":"A","h":"A","b":1,"e":0},"162":{"g":"AB","p":"AB","h":"AB","b":2,"e":0}})";
  engine::LogCapture log;
  LevelCatalogue catalogue;
  catalogue.Build(s, false);
  EXPECT_TRUE(log.Contains("LevelCatalogue: level set 1: level set cannot be read (not valid JSON)"));
  EXPECT_TRUE(log.Contains("LevelCatalogue: level set 2: level 161"));
  EXPECT_FALSE(catalogue.HasSet({1}));
  // Level 80 is the first of set 1. Levels 160 and 161 are the records "161" and "162", one bad
  // and one good.
  EXPECT_EQ(catalogue.Find(GlobalLevel{80}), nullptr);
  EXPECT_EQ(catalogue.Find(GlobalLevel{160}), nullptr);
  ASSERT_NE(catalogue.Find(GlobalLevel{161}), nullptr);
  EXPECT_EQ(catalogue.Find(GlobalLevel{161})->b, 2);
  // Too few newer sets: the first versions stand in for the rest.
  catalogue.Build(Sources(28, 5), true);
  // This is the second Build on the same catalogue, and the sets of the first must not show
  // through. Newer sets 0 to 4 exist, so set 4 reads "v2" and set 5 falls back to "v1".
  EXPECT_TRUE(log.Contains("only 5 newer level sets"));
  EXPECT_EQ(VersionOf(catalogue, 4), "v2");
  EXPECT_EQ(VersionOf(catalogue, 5), "v1");
}

// Texts beyond the limits of outside JSON once overflowed the stack; they are damaged sets.
TEST(LevelCatalogue, SetsBeyondTheJsonLimitsAreLoggedAndLeftOut) {
  // Each text breaks one limit: the nested one has about 200,000 characters, well under the length
  // allowed, and the 5 MiB one, 5242880 characters of filler, is flat.
  struct Case {
    const char* name;
    std::string text;
    const char* log;
  } cases[] = {
      {"nested 100,000 deep", "{\"1\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
       "nested more than 256 deep"},
      {"5 MiB", "{\"x\":\"" + std::string(5 << 20, 'x') + "\"}", "more than the 4194304 allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelCatalogue catalogue;
    engine::LogCapture log;
    EXPECT_FALSE(catalogue.AddSet({3}, c.text, "level set 3"));
    EXPECT_TRUE(log.Contains(std::string("LevelCatalogue: level set 3: level set cannot be read")));
    EXPECT_TRUE(log.Contains(c.log));
    EXPECT_FALSE(catalogue.HasSet({3}));
  }
}

TEST(LevelCatalogue, LooksUpInTheSetThePackPlays) {
  LevelCatalogue catalogue;
  catalogue.Build(Sources(28, 14), false);
  // A record is found by its number only in the set that holds that number.
  EXPECT_NE(catalogue.Find(LevelSetIndex{4}, GlobalLevel{320}), nullptr);
  // 320 is 4 * 80, index 0 of set 4, so asking set 5 for it must give null and not some other
  // record.
  EXPECT_EQ(catalogue.Find(LevelSetIndex{5}, GlobalLevel{320}), nullptr);
  // The count itself is one past the last level number.
  EXPECT_EQ(catalogue.Find(GlobalLevel{level::kLevelCount}), nullptr);
}

TEST(LevelCatalogue, ShippedSetsHoldEveryLevel) {
  const LevelCatalogue::Sources s = LevelCatalogue::ReadAssets();
  ASSERT_EQ(s.levels.size(), static_cast<std::size_t>(level::kPackCount));
  ASSERT_EQ(s.levelsV2.size(), static_cast<std::size_t>(level::kNewerSetCount));
  // Both choices are built because either one alone leaves some shipped sets unread.
  for (const bool firstVersion : {false, true}) {
    engine::LogCapture log;
    LevelCatalogue catalogue;
    catalogue.Build(s, firstVersion);
    EXPECT_FALSE(log.Contains("LevelCatalogue")) << "a shipped set did not parse";
    for (int set = 0; set < level::kPackCount; ++set) {
      for (int index = 0; index < level::kLevelsPerPack; ++index) {
        const GlobalLevel g = GlobalLevel::Of({set}, index);
        ASSERT_NE(catalogue.Find(g), nullptr) << "level " << g.RecordKey();
      }
    }
  }
}

TEST(LevelCatalogue, OpeningWithoutTheMainMenuLoadsProgressFirst) {
  engine::ProcessState::ResetAll();
  engine::PlayerPrefs::DeleteAll();
  // A fresh install: the load writes "first_version", so the newer sets are played.
  LevelCatalogue::LoadProgressAndBuild();
  EXPECT_TRUE(SaveManager::progress_loaded);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("first_version"));
  EXPECT_EQ(StaticData::GameJSON_levels.size(), static_cast<std::size_t>(level::kPackCount));
  // The expected record comes from a catalogue built directly with the newer sets chosen, so the
  // comparison shows which version the progress load led to.
  const LevelCatalogue::Sources s = LevelCatalogue::ReadAssets();
  LevelCatalogue newer;
  newer.Build(s, true);
  EXPECT_EQ(*StaticData::GameJSON_levels.Find(GlobalLevel{5}), *newer.Find(GlobalLevel{5}));
  engine::ProcessState::ResetAll();
  engine::PlayerPrefs::DeleteAll();
  // The reset must empty the shared catalogue as well, or later cases would find these levels
  // already built.
  EXPECT_TRUE(StaticData::GameJSON_levels.empty());
  EXPECT_EQ(StaticData::GameJSON, "{}");
}

}  // namespace
}  // namespace kavo
