// The pack menu: which packs are open, complete or locked, the page and scroll it opens on,
// the crown reward after a completed pack, and the ways off it.
#include <algorithm>
#include <regex>
#include <string>
#include <utility>

#include "MenusFixture.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/LevelManager.h"
#include "menus/MenuServices.h"
#include "presentation/StaticLanguage.h"
#include "presentation/TextSets.h"
#include "state/LevelCatalogue.h"
#include "state/StaticData.h"

using namespace engine;
using namespace kavo;

namespace {

class PackMenu : public MenusTest {
 protected:
  // Fetched on each call, since the manager belongs to the scene that Open has just built.
  LevelManager* lm() { return Manager<LevelManager>("LevelManager"); }
  GameObject* Panel(int pack) { return lm()->Panel[static_cast<std::size_t>(pack)]; }
  // Holds the crown as child 0 and the lock badge as child 1. It is null for a pack that is open
  // but not complete, so tests check it before reading its children.
  GameObject* AddOn(int pack) { return Panel(pack)->Find("AddOn"); }
  // Waits for the entry to end, because packs do not react while gamePaused is set. The limit of
  // 120 frames turns a menu that never gets ready into a failure.
  void OpenReady() {
    Open("LevelMenu");
    for (int i = 0; i < 120 && lm()->gamePaused; ++i) Frames(1);
    ASSERT_FALSE(lm()->gamePaused);
  }
};

TEST_F(PackMenu, PanelsShowProgressCrownsAndLocks) {
  // One save covers every look: packs 0 and 20 complete, 1 and 15 begun, 2 untouched, and 14 one
  // star short of its 1200.
  StoreProgress(R"({"c":0,"l":{"b0":80,"b1":12,"b15":3,"b20":80},"s":1199,"se":4,"dse":0})");
  OpenReady();
  // Both helpers look the panel up when called, so they must be used only after the menu is open.
  auto progressText = [this](int pack) { return Panel(pack)->Find("Progress/Text")->GetComponent<Text>()->text; };
  auto background = [this](int pack) { return Panel(pack)->GetChild(0)->GetComponent<Image>(); };
  EXPECT_EQ(progressText(1), "12/80");
  EXPECT_EQ(background(1)->sprite, "menus/panel_light");
  EXPECT_EQ(progressText(2), "0/80");
  EXPECT_EQ(background(2)->sprite, "menus/panel_classic");
  // Complete: the crown, no progress, the gold card (or the pink one on page 1).
  for (int pack : {0, 20}) {
    ASSERT_NE(AddOn(pack), nullptr) << pack;
    // A complete pack shows the crown and hides the lock badge; a locked one has the badge
    // switched on.
    EXPECT_TRUE(AddOn(pack)->GetChild(0)->activeSelf());
    EXPECT_FALSE(AddOn(pack)->GetChild(1)->activeSelf());
    EXPECT_FALSE(Panel(pack)->Find("Progress")->activeSelf());
  }
  EXPECT_EQ(background(0)->color, Color::Hex(0xAE8C61));
  EXPECT_EQ(background(20)->color, Color::Hex(0xE996F9));
  // 1,199 stars: pack 14 is locked with its 1,200 on the badge; 15 has progress and is open.
  ASSERT_NE(AddOn(14), nullptr);
  EXPECT_TRUE(AddOn(14)->GetChild(1)->activeSelf());
  EXPECT_EQ(AddOn(14)->Find("LockBadge/Need")->GetComponent<Text>()->text, "1200");
  EXPECT_FALSE(Panel(14)->GetComponent<Button>()->interactable);
  EXPECT_EQ(background(14)->color, Color::Hex(0x8263FF));
  EXPECT_EQ(AddOn(15), nullptr);
  EXPECT_EQ(progressText(15), "3/80");
  EXPECT_TRUE(Panel(15)->GetComponent<Button>()->interactable);
  EXPECT_EQ(AddOn(27)->Find("LockBadge/Need")->GetComponent<Text>()->text, "2760");
  // The win screen reads which packs open at which totals.
  EXPECT_EQ(StaticData::stageUnlock.size(), 12u);  // 14 to 27 less 15 and 20
  EXPECT_EQ(StaticData::stageUnlock.at(1200), "Scientist");
  // 1320 is the threshold of pack 15. Its progress has opened it already, so the win screen must
  // not announce it again.
  EXPECT_EQ(StaticData::stageUnlock.count(1320), 0u);
  EXPECT_EQ(Find("Canvas/SafeArea/TopMenu/Star/Text")->GetComponent<Text>()->text, "1199");
}

// A pack whose level set could not be read is shown locked, with no star total that would
// open it, and cannot be entered: nothing in it can be played or credited.
TEST_F(PackMenu, APackWhoseLevelSetIsDamagedIsUnavailable) {
  LevelCatalogue::Sources sources = LevelCatalogue::ReadAssets();
  ASSERT_GT(sources.levels.size(), 3u);
  sources.levels[static_cast<std::size_t>(StaticData::LevelSetOf({2}).value)] = "{\"81\": garbled";
  StaticData::GameJSON_levels.Build(sources, false);
  OpenReady();
  ASSERT_NE(AddOn(2), nullptr);
  EXPECT_TRUE(AddOn(2)->GetChild(1)->activeSelf());
  EXPECT_FALSE(AddOn(2)->Find("LockBadge/Need")->activeSelf());
  EXPECT_EQ(AddOn(2)->Find("LockBadge/Star")->GetComponent<Image>()->sprite, "menus/padlock");
  EXPECT_EQ(StaticData::stageUnlock.size(), 14u) << "no star total opens it";
  EXPECT_FALSE(Panel(2)->GetComponent<Button>()->interactable);
  EXPECT_FALSE(Panel(2)->Find("Progress")->activeSelf());
  EXPECT_EQ(AddOn(3), nullptr);
  EXPECT_TRUE(Panel(3)->GetComponent<Button>()->interactable);
  Tap(Panel(2));
  lm()->GoToChartMenu(2);
  Frames(120);
  EXPECT_EQ(Runtime::Get().activeScene(), "LevelMenu");
  EXPECT_TRUE(MenuServices::requests.empty());
}

TEST_F(PackMenu, TwelveHundredStarsOpenTheFirstPremiumPack) {
  // Exactly the threshold is enough for pack 14, while pack 15 at 1320 still carries its lock.
  StoreProgress(R"({"c":0,"l":{},"s":1200,"se":4,"dse":0})");
  OpenReady();
  EXPECT_EQ(AddOn(14), nullptr);
  EXPECT_TRUE(Panel(14)->GetComponent<Button>()->interactable);
  EXPECT_NE(AddOn(15), nullptr);
}

TEST_F(PackMenu, BackFromTheChartOfAPremiumPackOpensItsPageScrolledToIt) {
  StoreProgress(R"({"c":0,"l":{"b20":5},"s":40,"se":4,"dse":0})");
  // Page 1 starts at pack 14, so pack 20 is e = 20 - 14 = 6, and the scroll is (6 - 2) * 80 = 320.
  // These three values are what the chart would have left behind, and they must be set before Open
  // reads them.
  StaticData::chartNumber = 20;
  StaticData::panelMenu = 1;
  StaticData::previousScene = "ChartMenu";
  Open("LevelMenu");
  // Open has run one frame, so the page and the scroll target are fixed while the list has still
  // to glide.
  EXPECT_EQ(lm()->panelView, 1);
  EXPECT_FLOAT_EQ(lm()->panelLag, 320);  // e = 6: four panels of 80 up
  EXPECT_FLOAT_EQ(Find("Canvas/SafeArea/ScrollHorizontal/PanelController")->rectTransform()->anchoredPosition.x, -200);
  Frames(60);  // 0.3 s, then the 0.6 s glide down the list
  // The list gets here by animation, hence a tolerance and not an exact match.
  EXPECT_NEAR(lm()->PanelParent[1]->rectTransform()->anchoredPosition.y, 320, 0.01f);
  // The pack is used once and then cleared, so a later visit does not scroll to it again.
  EXPECT_EQ(StaticData::chartNumber, 0);
  EXPECT_EQ(StaticData::previousScene, "LevelMenu");
}

TEST_F(PackMenu, TheScrollToAPackIsCappedByTheHeightOfItsPage) {
  // Pack 27 gives (13 - 2) * 80 = 880, more than this page can scroll.
  StaticData::chartNumber = 27;  // e = 13: 880 wanted
  StaticData::panelMenu = 1;
  StaticData::previousScene = "ChartMenu";
  // The window is taller than the usual 975, so more of the page is visible and less is left to
  // scroll.
  Open("LevelMenu", 450, 1400);
  const float page = lm()->PanelParent[1]->rectTransform()->sizeDelta.y;
  const float view = Find("Canvas/SafeArea/ScrollHorizontal")->rectTransform()->sizeDelta.y;
  // The furthest scroll is the height of the page less the visible part; beyond it the list would
  // run past its end.
  EXPECT_FLOAT_EQ(lm()->panelLag, page - view);
  EXPECT_LT(lm()->panelLag, 880);
}

TEST_F(PackMenu, ACompletedPackGetsItsCrownWithParticlesAndWaitsForIt) {
  // All 80 levels of pack 5 are won, so its panel has a crown to animate.
  StoreProgress(R"({"c":0,"l":{"b5":80},"s":240,"se":4,"dse":0})");
  StaticData::chartNumber = 5;
  StaticData::panelMenu = 0;
  // Asks for the reward. It has to be set before Open, and the menu clears it when the crown has
  // landed, so that the reward plays once.
  StaticData::showCrownReward = true;
  StaticData::previousScene = "Board";
  Open("LevelMenu");
  EXPECT_EQ(lm()->panelView, 0);
  GameObject* crown = AddOn(5)->GetChild(0);
  // The crown starts away from its place and at twice its size, and the shadow is off until the
  // reward is over.
  EXPECT_EQ(crown->rectTransform()->anchoredPosition, (Vector2{195, -50}));
  EXPECT_FLOAT_EQ(crown->GetChild(0)->transform()->localScale.x, 2);
  EXPECT_FALSE(Find("Canvas/ShadowBG")->activeSelf());
  Frames(50);  // the entry ends; the crown flies
  EXPECT_TRUE(lm()->gamePaused);
  EXPECT_NE(crown->FindDeep("ParticleEmitter"), nullptr);
  // The same call is made twice, here while the menu is paused and again at the end, so the pause
  // alone explains why only the second one acts.
  lm()->GoToChartMenu(5);  // packs wait for the reward
  EXPECT_FALSE(lm()->actionDone);
  // With the 50 frames before, this makes two seconds, enough for the flight and its particles to
  // finish.
  Frames(70);
  EXPECT_EQ(crown->rectTransform()->anchoredPosition, (Vector2{5, 2}));
  // The emitter was added as the first child, so the picture that was child 0 before the flight is
  // now child 1.
  EXPECT_FLOAT_EQ(crown->GetChild(1)->transform()->localScale.x, 1);  // its picture, behind the sparks
  EXPECT_FALSE(StaticData::showCrownReward);
  EXPECT_FALSE(lm()->gamePaused);
  EXPECT_TRUE(Find("Canvas/ShadowBG")->activeSelf());
  lm()->GoToChartMenu(5);
  EXPECT_TRUE(lm()->actionDone);
}

struct WayOffCase {
  const char* what;
  bool back;
  const char* next;
  std::vector<std::string> asked;
};
void PrintTo(const WayOffCase& c, std::ostream* os) { *os << CaseName(c.what); }

const WayOffCase kWayOffCases[] = {
    {"a pack", false, "ChartMenu", {"ShowInterstitial"}},
    {"back", true, "MainMenu", {}},
};

class PackMenuWaysOff : public PackMenu, public ::testing::WithParamInterface<WayOffCase> {};

TEST_P(PackMenuWaysOff, APackOpensItsChartAfterAnAdvertRequestAndBackGoesWithout) {
  const WayOffCase& c = GetParam();
  OpenReady();
  if (c.back) {
    Tap(Find("Canvas/SafeArea/TopMenu/GoBack"));
  } else {
    Tap(Panel(3));
    EXPECT_EQ(StaticData::chartNumber, 3);
    EXPECT_EQ(StaticData::panelName, "Advanced");  // the older pack order's name
    EXPECT_EQ(StaticData::panelMenu, 0);
  }
  lm()->GoToChartMenu(7);  // only the first choice acts
  EXPECT_NE(StaticData::chartNumber, 7);
  ASSERT_TRUE(FramesUntilScene(c.next, 120));
  EXPECT_EQ(MenuServices::requests, c.asked);
}

// The fewest and most blocks (main and extra) of the levels a level set holds, as the
// catalogue the pack menu built has them.
std::pair<int, int> BlockRange(int set) {
  int least = 99, most = 0;
  for (int k = 0; k < level::kLevelsPerPack; ++k) {
    const level::LevelRecord* r = StaticData::GameJSON_levels.Find({set}, level::GlobalLevel::Of({set}, k));
    if (!r) continue;
    least = std::min(least, r->b + r->e);
    most = std::max(most, r->b + r->e);
  }
  return {least, most};
}

// The smallest and largest number written in a subtitle ("block 5 to 6 levels", "5-6", and
// in display order for right-to-left text).
std::pair<int, int> NumbersIn(const std::string& text) {
  int least = 99, most = 0;
  const std::regex number("[0-9]+");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
    const int n = std::stoi(it->str());
    least = std::min(least, n);
    most = std::max(most, n);
  }
  return {least, most};
}

// Each panel, in every language and in both pack orders, carries the name and subtitle of the
// level set that pack plays, and the subtitle's block counts are those of its levels. English
// keeps its own names for the older order.
TEST_F(PackMenu, EveryPanelIsNamedAfterTheLevelSetItPlaysInEveryLanguage) {
  LevelCatalogue::LoadProgressAndBuild();  // as the game does before a screen opened straight away
  ASSERT_FALSE(StaticData::GameJSON_levels.empty());
  for (const bool hasNew : {false, true}) {
    for (const TextSet& set : TextSets()) {
      const std::string language(set.name);
      SCOPED_TRACE(language + (hasNew ? " with \"new\"" : " without \"new\""));
      if (hasNew) PlayerPrefs::SetInt("new", 1);
      else PlayerPrefs::DeleteKey("new");
      PlayerPrefs::SetString("language", language);
      StaticLanguage::language.clear();
      Open("LevelMenu");
      const bool arabic = language == "Arabic";
      auto shown = [arabic](std::string_view s) { return arabic ? StaticLanguage::ReturnRTLString(std::string(s)) : std::string(s); };
      for (int pack = 0; pack < level::kPackCount; ++pack) {
        const int played = level::LevelSetOf({pack}, hasNew).value;
        const std::string title = lm()->panelTitle[static_cast<std::size_t>(pack)]->text;
        const std::string subtitle = lm()->panelDifficulty[static_cast<std::size_t>(pack)]->text;
        const std::string index = "[" + std::to_string(played) + "]";
        const bool ownOlderNames = !hasNew && !set.stageNameOld.empty() && pack >= set.stageOldFirst &&
                                   pack < set.stageOldFirst + static_cast<int>(set.stageNameOld.size());
        if (ownOlderNames) {
          EXPECT_EQ(title, shown(set.stageNameOld[static_cast<std::size_t>(pack - set.stageOldFirst)])) << "pack " << pack;
        } else {
          EXPECT_EQ(title, shown(set.Text("stageName" + index))) << "pack " << pack << " plays level set " << played;
        }
        EXPECT_EQ(NumbersIn(subtitle), BlockRange(played))
            << "pack " << pack << " plays level set " << played << " but reads \"" << subtitle << "\"";
      }
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Presses, PackMenuWaysOff, ::testing::ValuesIn(kWayOffCases),
                         ::testing::PrintToStringParamName());

}  // namespace
