// The level chart: the page it opens on, won, next and locked levels, the stars from the
// history, and choosing a level.
#include <cstdlib>

#include "MenusFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/ChartManager.h"
#include "menus/MenuServices.h"
#include "state/StaticData.h"

using namespace engine;
using namespace kavo;

namespace {

// Stores a save, opens the chart scene on it and reads the outcome off the scene's objects and
// StaticData. Each test that needs the scene goes through OpenPack, which picks the pack, writes
// its won count and lets the menu run before anything is checked. The small helpers then inspect a
// level by its number, counted from 1. StaticData carries state both ways: chartNumber goes in
// before the scene opens, and _chosen_level and newLevel come out once a level is chosen.
class Chart : public MenusTest {
 protected:
  ChartManager* cm() { return Manager<ChartManager>("ChartManager"); }
  // The Level list counts from 0, so level 80 is index 79; a number of 0 would wrap to a huge
  // index.
  GameObject* Level(int number) { return cm()->Level[static_cast<std::size_t>(number - 1)]; }
  std::string Sprite(int number) { return Level(number)->GetChild(0)->GetComponent<Image>()->sprite; }
  int Stars(int number) {
    int n = 0;
    for (const auto& child : Level(number)->children()) n += child->name == "Star";
    return n;
  }
  bool Locked(int number) { return Level(number)->Find("Lock") != nullptr; }
  void OpenPack(int pack, int progress, const std::string& history = "") {
    StaticData::chartNumber = pack;
    // Pack 2 with 45 won gives "l":{"b2":45}. The other packs get no entry, so a test sees the
    // progress of its own pack alone.
    StoreProgress(R"({"c":0,"l":{"b)" + std::to_string(pack) + "\":" + std::to_string(progress) + R"(},"s":0,"se":1,"dse":0})",
                  history);
    Open("ChartMenu");
    Frames(60);
  }
};

struct PageCase {
  // The won count as stored, which may lie outside 0 to 80: 95 and -3 are both expected to open
  // the chart like 0.
  int progress;
  int page;
  int next;  // level number marked next, 0 for none
};
// GoogleTest takes only letters, digits and underscores in a test name, so -3 has to print as
// WonMinus3.
void PrintTo(const PageCase& c, std::ostream* os) {
  *os << "Won" << (c.progress < 0 ? "Minus" : "") << std::abs(c.progress);
}

class ChartPages : public Chart, public ::testing::WithParamInterface<PageCase> {};

TEST_P(ChartPages, OpensOnThePageOfTheNextLevelWithWonNextAndLockedLevels) {
  const PageCase& c = GetParam();
  OpenPack(2, c.progress);
  EXPECT_EQ(cm()->panelView, c.page);
  // Pages lie 400 apart: page 0 rests at x 600, page 2 at -200 and page 3 at -600.
  EXPECT_FLOAT_EQ(Find("Canvas/SafeArea/PanelController/PanelParent")->rectTransform()->anchoredPosition.x,
                  600.f - 400 * c.page);
  // Next level 46 means 45 are won. A next of 0 means the whole pack of 80 is won.
  const int won = c.next == 0 ? 80 : c.next - 1;
  for (int n = 1; n <= 80; ++n) {
    if (n <= won) {
      // ASSERT stops at the first wrong level instead of reporting the same failure for dozens of
      // them.
      ASSERT_EQ(Sprite(n), "menus/level_done") << n;
      ASSERT_FALSE(Locked(n)) << n;
    } else if (n == c.next) {
      EXPECT_EQ(Sprite(n), "menus/level_todo") << n;
      EXPECT_TRUE(Level(n)->GetComponent<Button>()->interactable);
    } else {
      ASSERT_EQ(Sprite(n), "menus/level_locked1") << n;
      ASSERT_TRUE(Locked(n)) << n;
      ASSERT_FALSE(Level(n)->GetComponent<Button>()->interactable) << n;
      ASSERT_FALSE(Level(n)->GetChild(1)->activeSelf()) << n;  // no number under the lock
    }
  }
}

// A page holds 20 levels. With 45 won the next level has index 45, and 45 / 20 gives page 2; with
// 20 won, index 20 is the first of page 1.
INSTANTIATE_TEST_SUITE_P(Progress, ChartPages,
                         ::testing::Values(PageCase{0, 0, 1}, PageCase{45, 2, 46}, PageCase{80, 3, 0},
                                           PageCase{95, 0, 1}, PageCase{-3, 0, 1}, PageCase{20, 1, 21}),
                         ::testing::PrintToStringParamName());

TEST_F(Chart, WonLevelsShowTheirBestStarsAndThreeWithoutARecord) {
  // History keys count from 0, so "l3" is level 4. Pack 16 has no "l3", and the one star that pack
  // 3 has there must not show up in its place.
  OpenPack(16, 5, R"({"b16":{"l0":1,"l1":2,"l2":3,"l4":7},"b3":{"l3":1}})");
  EXPECT_EQ(Stars(1), 1);
  EXPECT_EQ(Stars(2), 2);
  EXPECT_EQ(Stars(3), 3);
  EXPECT_EQ(Stars(4), 3);  // won, no record of its stars
  EXPECT_EQ(Stars(5), 3);  // a stored 7 shows the most there are
  EXPECT_EQ(Stars(6), 0);
  // Pack 16 draws its locked levels with another sprite than pack 2, which uses level_locked1.
  EXPECT_EQ(Sprite(7), "menus/level_locked2");
  std::vector<Vector2> places;
  for (const auto& child : Level(2)->children())
    if (child->name == "Star") places.push_back(child->rectTransform()->anchoredPosition);
  // The comparison includes the order: the stars must be added from left to right.
  EXPECT_EQ(places, (std::vector<Vector2>{{-15, 30}, {15, 30}}));
  EXPECT_EQ(ChartManager::StarPlaces(3), (std::vector<Vector2>{{-20, 25}, {0, 32}, {20, 25}}));
  EXPECT_EQ(ChartManager::StarPlaces(1), (std::vector<Vector2>{{0, 32}}));
}

struct ChoiceCase {
  int pack, progress, number;
  // The global level, counted from 0: level set * 80 + number - 1.
  int chosen;
  // True when the chosen level is not yet won, as level 13 with 12 won; replaying level 80 with 80
  // won gives false.
  bool newLevel;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << "Pack" << c.pack << "Level" << c.number; }

class ChartChoice : public Chart, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChartChoice, ALevelChosenIsTheGlobalLevelOfItsPacksLevelSet) {
  const ChoiceCase& c = GetParam();
  OpenPack(c.pack, c.progress);
  cm()->GoToBoard(c.number);
  EXPECT_EQ(StaticData::_chosen_level, c.chosen);
  EXPECT_EQ(StaticData::newLevel, c.newLevel);
  EXPECT_FALSE(StaticData::comingSoon);
  EXPECT_EQ(StaticData::chartNumber, c.pack);
  ASSERT_TRUE(FramesUntilScene("Board", 120));
  EXPECT_EQ(MenuServices::requests, std::vector<std::string>{"ShowInterstitial"});
}

// Pack 8 plays set 4, so its level 80 is 4 * 80 + 79 = 399. Pack 4 plays set 5, so its level 13 is
// 5 * 80 + 12 = 412. Packs 20 and 27 play the set of their own number.
INSTANTIATE_TEST_SUITE_P(Levels, ChartChoice,
                         ::testing::Values(
                             // Older order: pack position 8 plays level set 4, and position 4 level set 5.
                             ChoiceCase{8, 80, 80, 399, false}, ChoiceCase{4, 12, 13, 412, true},
                             ChoiceCase{20, 5, 5, 1604, false}, ChoiceCase{27, 79, 80, 2239, true}),
                         ::testing::PrintToStringParamName());

struct PressesCase {
  const char* what;
  bool levelFirst;
  const char* next;
};
void PrintTo(const PressesCase& c, std::ostream* os) { *os << CaseName(c.what); }

class ChartPresses : public Chart, public ::testing::WithParamInterface<PressesCase> {};

TEST_P(ChartPresses, OnlyTheFirstOfTwoPressesActs) {
  const PressesCase& c = GetParam();
  OpenPack(1, 30);
  if (c.levelFirst) {
    Tap(Level(3));
    // Pack 1, level 3: 80 + 2.
    EXPECT_EQ(StaticData::_chosen_level, 82);
  } else {
    Tap(Find("Canvas/SafeArea/TopMenu/GoBack"));
  }
  // Both calls come after a press that already counts. Had this one acted, it would have chosen 80
  // + 19 = 99, the value ruled out below.
  cm()->GoToBoard(20);
  cm()->GoBackToLevelMenu();
  EXPECT_NE(StaticData::_chosen_level, 99);
  EXPECT_EQ(cm()->lastSound, c.levelFirst ? "start" : "back");
  ASSERT_TRUE(FramesUntilScene(c.next, 120));
  // Leaving for the board asks for one interstitial, going back for none.
  EXPECT_EQ(MenuServices::requests.size(), c.levelFirst ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Presses, ChartPresses,
                         ::testing::Values(PressesCase{"a level, then another", true, "Board"},
                                           PressesCase{"back, then a level", false, "LevelMenu"}),
                         ::testing::PrintToStringParamName());

}  // namespace
