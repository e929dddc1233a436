#include <gtest/gtest.h>

#include "Generator.h"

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

}  // namespace
}  // namespace kavo::levelgen
