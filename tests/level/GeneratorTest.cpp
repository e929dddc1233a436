#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "Generator.h"
#include "Shapes.h"
#include "level/HexGrid.h"

namespace kavo::levelgen {
namespace {

TEST(Generator, SameSeedSameLevelsOtherSeedOtherLevels) {
  const SetPlan plan = AllSetPlans()[7];  // a set with stones and decoys
  const GeneratedSet a = GenerateSet(plan, 42);
  const GeneratedSet b = GenerateSet(plan, 42);
  const GeneratedSet c = GenerateSet(plan, 43);
  ASSERT_EQ(a.levels.size(), 80u);
  int same = 0;
  for (std::size_t i = 0; i < a.levels.size(); ++i) {
    EXPECT_EQ(a.levels[i].record, b.levels[i].record) << i;
    same += a.levels[i].record == c.levels[i].record ? 1 : 0;
    EXPECT_TRUE(level::ValidateLevel(a.levels[i].record).empty()) << i;
    EXPECT_TRUE(PacksOnReferencePanels(a.levels[i].record)) << i;
  }
  EXPECT_LT(same, 5);
}

TEST(Generator, PlansCoverEveryPackAndTheNewerSets) {
  const auto plans = AllSetPlans();
  ASSERT_EQ(plans.size(), 42u);
  EXPECT_EQ(SetFileName(plans[5]), "levels_05.json");
  EXPECT_EQ(SetFileName(plans[28 + 13]), "levels_v2_13.json");
  // "N Mania" packs have exactly N blocks.
  for (int k : {11, 12, 13, 23, 24}) EXPECT_EQ(plans[static_cast<std::size_t>(k)].minBlocks, plans[static_cast<std::size_t>(k)].maxBlocks);
  for (const auto& p : plans) {
    EXPECT_GE(p.minBlocks, level::kMinTotalBlocks);
    EXPECT_LE(p.maxBlocks, level::kMaxTotalBlocks);
  }
}

TEST(GeneratorDrawings, EveryDrawingIsAConnectedTargetOnTheBoard) {
  // The fewest blocks of a themed pack, of three cells each, must fit in every drawing.
  int fewest = level::kMaxTotalBlocks;
  for (const auto& p : AllSetPlans()) {
    if (p.theme == Theme::Letters || p.theme == Theme::Pictures) fewest = std::min(fewest, p.minBlocks);
  }
  for (const auto* pool : {&Glyphs(), &Pictures()}) {
    std::set<std::string> names;
    for (const Drawing& d : *pool) {
      EXPECT_TRUE(names.insert(d.name).second) << d.name << " twice";
      ASSERT_EQ(d.rows.size(), static_cast<std::size_t>(level::kBoardHeight)) << d.name;
      std::vector<level::Cell> cells;
      for (int y = 0; y < level::kBoardHeight; ++y) {
        const std::string& row = d.rows[static_cast<std::size_t>(y)];
        ASSERT_EQ(row.size(), static_cast<std::size_t>(level::kBoardWidth)) << d.name;
        for (int x = 0; x < level::kBoardWidth; ++x) {
          const char ch = row[static_cast<std::size_t>(x)];
          EXPECT_TRUE(ch == 'X' || ch == '1' || ch == '.') << d.name << " has " << ch;
          if (ch == 'X') cells.push_back({x, y});
        }
      }
      EXPECT_TRUE(level::IsConnected(cells)) << d.name;
      EXPECT_GE(static_cast<int>(cells.size()), 3 * fewest) << d.name;
    }
  }
}

TEST(Generator, ThemedPacksShowEachDrawingAtMostTwice) {
  // Letters within each of their packs; pictures across the two picture packs together.
  const auto plans = AllSetPlans();
  const std::vector<std::vector<std::size_t>> groups = {{9}, {28 + 9}, {25, 26}};
  for (const auto& group : groups) {
    std::map<std::string, int> shown;
    for (std::size_t k : group) {
      ASSERT_NE(plans[k].theme, Theme::Blob) << plans[k].name;
      for (int slot = 0; slot < level::kLevelsPerPack; ++slot) {
        const Drawing* d = DealtDrawing(plans[k], slot);
        ASSERT_NE(d, nullptr) << plans[k].name << " slot " << slot;
        ++shown[d->name];
      }
    }
    for (const auto& [name, times] : shown) EXPECT_LE(times, 2) << name << " in " << plans[group.front()].name;
  }
  EXPECT_EQ(DealtDrawing(plans[7], 0), nullptr);
}

TEST(Generator, ThemedLevelsComeFromTheirDealtDrawing) {
  // In generation order, before the ordering by difficulty.
  const SetPlan plan = AllSetPlans()[9];
  const GeneratedSet set = GenerateSet(plan, kDefaultSeed);
  ASSERT_EQ(set.levels.size(), static_cast<std::size_t>(level::kLevelsPerPack));
  for (int slot = 0; slot < level::kLevelsPerPack; ++slot) {
    const auto& l = set.levels[static_cast<std::size_t>(slot)];
    EXPECT_EQ(l.theme, DealtDrawing(plan, slot)->name) << slot;
    EXPECT_TRUE(level::ValidateLevel(l.record).empty()) << slot;
  }
}

}  // namespace
}  // namespace kavo::levelgen
