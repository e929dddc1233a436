// The menus' rules without a screen: pack panels by progress and stars, and the chart's page
// and level looks by progress.
#include <gtest/gtest.h>

#include <string>

#include "menus/MenuRules.h"

namespace kavo {
namespace {

TEST(MenuRules, ThePagesOfPacksOpenByTheirStarThresholds) {
  using Look = MenuRules::PanelLook;
  const struct {
    int pack, progress, stars;
    Look look;
  } cases[] = {
      {14, 0, 1199, Look::Locked},     {14, 0, 1200, Look::Open},      {27, 0, 2759, Look::Locked},
      {27, 0, 2760, Look::Open},       {20, 12, 0, Look::InProgress},  // progress keeps a pack open
      {20, 80, 0, Look::Complete},     {0, 0, 0, Look::Open},          {13, 0, 0, Look::Open},
      {5, 80, 0, Look::Complete},      {5, 79, 0, Look::InProgress},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MenuRules::LookOf(c.pack, c.progress, c.stars), c.look)
        << "pack " << c.pack << ", progress " << c.progress << ", " << c.stars << " stars";
  }
  EXPECT_EQ(MenuRules::StarThreshold(14), 1200);
  EXPECT_EQ(MenuRules::StarThreshold(27), 2760);
  // A pack whose level set could not be read is unavailable, whatever was won or earned.
  for (const auto& c : cases) EXPECT_EQ(MenuRules::LookOf(c.pack, c.progress, 99999, false), Look::Unavailable) << c.pack;
}

TEST(MenuRules, TheChartOpensOnTheNextLevelsPage) {
  using Look = MenuRules::LevelLook;
  const struct {
    int progress, next, page;
  } cases[] = {{0, 0, 0}, {19, 19, 0}, {20, 20, 1}, {45, 45, 2}, {79, 79, 3}, {80, 80, 3}, {95, 0, 0}, {-3, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("progress " + std::to_string(c.progress));
    const int next = MenuRules::NextLevelOf(c.progress);
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(MenuRules::PageOf(next), c.page);
    if (next > 0) {
      EXPECT_EQ(MenuRules::LookOfLevel(next - 1, next), Look::Won);
    }
    if (next < 80) {
      EXPECT_EQ(MenuRules::LookOfLevel(next, next), Look::Next);
    }
    if (next + 1 < 80) {
      EXPECT_EQ(MenuRules::LookOfLevel(next + 1, next), Look::Locked);
    }
  }
}

}  // namespace
}  // namespace kavo
