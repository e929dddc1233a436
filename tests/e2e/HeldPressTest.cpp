// A finger held down while the screen changes under it, for every way the screen changes: a
// scene load started by the game (menu to board, board to chart, pack menu to chart), the win
// screen opening over the board, a pop-up opening or closing, an advert appearing, and a
// scene load by the driver, each with a plain press or a drag in progress. When the finger
// lifts, the game lives on (a release that reaches a destroyed object kills the sanitizer
// build), no button of the new screen is clicked by a press that began on the old one, and
// the game answers and quits cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "MenuPlayer.h"

using nlohmann::json;

namespace {

const std::string kPlay = "Canvas/SafeArea/Play";
const std::string kGear = "Canvas/SafeArea/ButtonSettings";
const std::string kPages = "Canvas/SafeArea/ScrollHorizontal/PanelController/ScrollVertical0/PanelParent0/";

bool WaitForMenu(MenuPlayer& p) { return p.WaitForScene("MainMenu") && p.WaitForScale(kPlay + "/Image", 1); }

bool WaitForPlay(MenuPlayer& p) {
  if (!p.WaitForBoard("01")) return false;
  p.SkipFirstTutorialOffer();
  return true;
}

bool WaitForAdvert(MenuPlayer& p) {
  for (int i = 0; i < 120; ++i) {
    if (p.Send({{"cmd", "state"}, {"name", "Adverts"}})["value"]["fullScreen"].is_object()) return true;
    p.Step(5);
  }
  return false;
}

struct HeldCase {
  const char* name;
  std::vector<std::string> args;
  std::function<bool(MenuPlayer&)> open;    // reaches the first screen; may start the change
  std::string held;                         // what the finger comes down on
  bool drag;                                // the finger moves on before the change
  std::function<bool(MenuPlayer&)> change;  // starts the change (or waits for it) with the finger down
  std::vector<std::string> scenes;          // where the game may be once the finger lifts
  std::string shot;                         // the screenshot's name
};

const HeldCase kCases[] = {
    {"menu to board: Play, then the gear held until the board opens",
     {},
     [](MenuPlayer& p) {
       if (!WaitForMenu(p)) return false;
       p.Tap(kPlay, 0);
       return true;
     },
     kGear, false, [](MenuPlayer& p) { return p.WaitForScene("Board"); }, {"Board"}, "held-menu-to-board"},
    {"board to chart: the menu button, then a block held and dragged",
     {"--scene", "Board", "--level", "0,1"},
     [](MenuPlayer& p) {
       if (!WaitForPlay(p)) return false;
       p.Tap("Canvas/BottomMenu/ButtonMenu", 0);
       return true;
     },
     "BlockParent/BlockA/Cell0", true, [](MenuPlayer& p) { return p.WaitForScene("ChartMenu"); }, {"ChartMenu"},
     "held-board-to-chart"},
    {"board to win: the level solved, then the reset button held while the win screen opens",
     {"--scene", "Board", "--level", "0,1"},
     [](MenuPlayer& p) {
       if (!WaitForPlay(p)) return false;
       p.SolveBoard();
       return true;
     },
     "Canvas/BottomMenu/ButtonReset", false, [](MenuPlayer& p) { return p.WaitForContinue(); }, {"Board"},
     "held-board-to-win"},
    {"pack menu to chart: a pack, then the next pack held and dragged",
     {"--scene", "LevelMenu"},
     [](MenuPlayer& p) {
       if (!p.WaitForScene("LevelMenu")) return false;
       p.Tap(kPages + "Pack0", 0);
       return true;
     },
     kPages + "Pack1", true, [](MenuPlayer& p) { return p.WaitForScene("ChartMenu"); }, {"ChartMenu"},
     "held-pack-to-chart"},
    {"a pop-up opening: the gear, then Play held while the settings slide in",
     {},
     [](MenuPlayer& p) {
       if (!WaitForMenu(p)) return false;
       p.Tap(kGear, 0);
       return true;
     },
     kPlay, false,
     [](MenuPlayer& p) {
       p.Step(90);
       return p.Active("Canvas/SettingsContainer");
     },
     {"MainMenu"}, "held-popup-opening"},
    {"a pop-up closing: its backdrop, then Play held while it slides out",
     {},
     [](MenuPlayer& p) {
       if (!WaitForMenu(p)) return false;
       p.Tap(kGear, 90);
       p.Send({{"cmd", "tap"}, {"x", 30}, {"y", 30}});
       return true;
     },
     kPlay, false,
     [](MenuPlayer& p) {
       p.Step(90);
       return !p.Active("Canvas/SettingsContainer");
     },
     {"MainMenu", "Board"}, "held-popup-closing"},
    {"an advert appearing over Play held down",
     {},
     [](MenuPlayer& p) { return WaitForMenu(p); },
     kPlay, false,
     [](MenuPlayer& p) {
       // A first session holds interstitials back; a rewarded video shows at once.
       p.Send({{"cmd", "vorne"}, {"call", "ShowRewarded"}});
       return WaitForAdvert(p);
     },
     {"MainMenu"}, "held-advert"},
    {"a driver's load under a pack held down",
     {"--scene", "LevelMenu"},
     [](MenuPlayer& p) { return p.WaitForScene("LevelMenu"); },
     kPages + "Pack2", false,
     [](MenuPlayer& p) {
       p.Send({{"cmd", "load"}, {"scene", "MainMenu"}});
       return WaitForMenu(p);
     },
     {"MainMenu"}, "held-driver-load"},
    {"a driver's load under a page swipe in progress",
     {"--scene", "LevelMenu"},
     [](MenuPlayer& p) { return p.WaitForScene("LevelMenu"); },
     kPages + "Pack4", true,
     [](MenuPlayer& p) {
       p.Send({{"cmd", "load"}, {"scene", "Board"}});
       return WaitForPlay(p);
     },
     {"Board"}, "held-driver-load-drag"},
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldPressEndToEnd : public ::testing::TestWithParam<HeldCase> {
 protected:
  void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
};

TEST_P(HeldPressEndToEnd, TheGameLivesOnAndTheReleaseClicksNothingNew) {
  const HeldCase& c = GetParam();
  MenuPlayer p(c.args);
  ASSERT_TRUE(c.open(p));
  const ScreenPoint at = p.Centre(c.held);
  ASSERT_TRUE(p.Send({{"cmd", "touch"}, {"phase", "down"}, {"x", at.x}, {"y", at.y}}).value("ok", false));
  p.Step(2);
  ScreenPoint finger = at;
  if (c.drag) {
    finger = {at.x - 60, at.y - 40};
    p.Send({{"cmd", "touch"}, {"phase", "move"}, {"x", finger.x}, {"y", finger.y}});
    p.Step(2);
  }
  ASSERT_TRUE(c.change(p));
  const std::string before = p.Step(1)["scene"];
  // The finger wanders over the new screen, then lifts.
  p.Send({{"cmd", "touch"}, {"phase", "move"}, {"x", finger.x + 5}, {"y", finger.y + 5}});
  p.Step(2);
  p.Send({{"cmd", "touch"}, {"phase", "up"}, {"x", finger.x + 5}, {"y", finger.y + 5}});
  const json after = p.Step(60);
  ASSERT_TRUE(after.value("ok", false)) << after;
  EXPECT_NE(std::find(c.scenes.begin(), c.scenes.end(), after["scene"]), c.scenes.end()) << after;
  EXPECT_EQ(after["scene"], before) << "the release of a press from the old screen changed the new one";
  p.Screenshot(c.shot);
  // It still answers a fresh touch.
  p.Send({{"cmd", "tap"}, {"x", 5}, {"y", 5}});
  EXPECT_TRUE(p.Step(5).value("ok", false));
  EXPECT_EQ(p.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryScreenChange, HeldPressEndToEnd, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HeldCase>& info) {
                           std::string n = info.param.shot.substr(5);
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
