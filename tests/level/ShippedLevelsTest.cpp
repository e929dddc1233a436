// Every shipped level file, checked as the game will read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Generator.h"
#include "level/BoardLayout.h"
#include "level/ExactCoverSolver.h"
#include "level/LevelNumbering.h"
#include "level/PanelPacking.h"

namespace kavo::levelgen {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string
// instead of an error, so a missing level file shows up later as a set that does not parse.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ShippedLevels : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the files are read and parsed a single time. A set that does
  // not parse is reported and left out of sets_, which the size check in the first test then
  // notices too; the other sets are still tested.
  static void SetUpTestSuite() {
    sets_ = new std::vector<std::pair<SetPlan, level::LevelSet>>();
    for (const SetPlan& plan : AllSetPlans()) {
      const fs::path path = fs::path(KAVO_LEVEL_DIR) / SetFileName(plan);
      std::vector<std::string> errors;
      auto set = level::ParseLevelSet(ReadFile(path), &errors);
      for (const auto& e : errors) ADD_FAILURE() << path << ": " << e;
      if (!set) {
        ADD_FAILURE() << path << " does not parse";
        continue;
      }
      sets_->emplace_back(plan, std::move(*set));
    }
  }
  static void TearDownTestSuite() {
    delete sets_;
    sets_ = nullptr;
  }
  // Shared by the tests of the suite, which only read it. It exists from SetUpTestSuite to
  // TearDownTestSuite.
  static std::vector<std::pair<SetPlan, level::LevelSet>>* sets_;
};

std::vector<std::pair<SetPlan, level::LevelSet>>* ShippedLevels::sets_ = nullptr;

TEST_F(ShippedLevels, EveryFileHoldsItsEightyKeys) {
  // 42 is 14 sets in two versions plus 14 in one. The size checks are ASSERTs because begin() and
  // rbegin() below need a set that is not empty.
  ASSERT_EQ(sets_->size(), 42u);
  for (const auto& [plan, set] : *sets_) {
    ASSERT_EQ(set.size(), 80u) << SetFileName(plan);
    // Record keys count from 1 while the global index counts from 0, hence the + 1 at both ends.
    EXPECT_EQ(set.begin()->first, level::GlobalLevelIndex(plan.setIndex, 0) + 1) << SetFileName(plan);
    EXPECT_EQ(set.rbegin()->first, level::GlobalLevelIndex(plan.setIndex, 79) + 1) << SetFileName(plan);
  }
  const std::string base = ReadFile(fs::path(KAVO_LEVEL_DIR) / "base.json");
  EXPECT_FALSE(base.empty());
  EXPECT_NE(base, "{}");
}

TEST_F(ShippedLevels, EveryRecordIsSoundAndFollowsItsPack) {
  for (const auto& [plan, set] : *sets_) {
    for (const auto& [number, r] : set) {
      const std::string where = SetFileName(plan) + " level " + std::to_string(number);
      for (const auto& fault : level::ValidateLevel(r)) ADD_FAILURE() << where << ": " << fault;
      // The limits of a pack count main blocks and decoys together, so b and e are summed.
      EXPECT_GE(r.b + r.e, plan.minBlocks) << where;
      EXPECT_LE(r.b + r.e, plan.maxBlocks) << where;
      // The main blocks are a solution, so the solver must find at least one.
      const auto d = level::DecodeLevel(r);
      EXPECT_GE(level::ExactCoverSolver(d.fillMask, d.alvCoordXY).Solve(1).solutions, 1) << where;
    }
  }
}

TEST_F(ShippedLevels, EveryLevelPacksOnTheReferenceScreens) {
  const int screens[5][2] = {{1080, 1920}, {1080, 2340}, {1080, 2520}, {1536, 2048}, {450, 975}};
  for (const auto& [plan, set] : *sets_) {
    for (const auto& [number, r] : set) {
      const auto d = level::DecodeLevel(r);
      for (const auto& s : screens) {
        for (bool banner : {false, true}) {
          // Each level is laid out ten times, on five screens with and without the banner, and the
          // panel size of that layout is what PackPanel has to fill without a fallback.
          const auto l = level::ComputeBoardLayout({s[0], s[1], banner, 0.866f, r.b});
          const auto p = level::PackPanel(d.alvCoordXY, r.p, l.widthPanelAlv, l.heightPanelAlv);
          EXPECT_EQ(p.fallback, level::PanelFallback::None)
              << SetFileName(plan) << " level " << number << " on " << s[0] << "x" << s[1] << (banner ? " banner" : "");
        }
      }
    }
  }
}

TEST_F(ShippedLevels, NoLevelRepeatsTheSamePuzzle) {
  std::vector<std::string> where;
  std::vector<level::LevelRecord> records;
  // All sets go into one list, so a puzzle repeated in another file is found as well. Both vectors
  // grow in step, which lets the indices from FindRepeats name the levels.
  for (const auto& [plan, set] : *sets_) {
    for (const auto& [number, r] : set) {
      where.push_back(SetFileName(plan) + " level " + std::to_string(number));
      records.push_back(r);
    }
  }
  for (const auto& [first, again] : FindRepeats(records)) ADD_FAILURE() << where[again] << " repeats " << where[first];
}

TEST_F(ShippedLevels, ThemedPacksAndDecoysFollowTheirNames) {
  for (const auto& [plan, set] : *sets_) {
    int decoys = 0;
    for (const auto& [number, r] : set) decoys += r.e;
    // Decoys only from the middle packs on.
    if (plan.setIndex < 6) {
      EXPECT_EQ(decoys, 0) << SetFileName(plan);
    }
    if (plan.setIndex >= 9) {
      EXPECT_GT(decoys, 0) << SetFileName(plan);
    }
    // Equal limits mean one block count for the whole pack, decoys included.
    if (plan.minBlocks == plan.maxBlocks) {
      for (const auto& [number, r] : set) EXPECT_EQ(r.b + r.e, plan.minBlocks) << SetFileName(plan);
    }
  }
}

}  // namespace
}  // namespace kavo::levelgen
