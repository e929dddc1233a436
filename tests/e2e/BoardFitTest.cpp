// The board's pop-ups, the tutorial and the win card as drawn on the three phone shapes: every
// part of each (its card, buttons, stars, texts) lies inside the screen once it has slid in.
// The pop-ups the board's own flow seldom opens come from its debug panel, as a tester would
// open them. Screenshots go to KAVO_SCREENSHOT_DIR when it is set, else to the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "MenuPlayer.h"

using nlohmann::json;

namespace {

struct Shape {
  const char* name;
  int width, height;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

const Shape kShapes[] = {{"NineBySixteen", 540, 960}, {"ThreeByFour", 768, 1024}, {"NineByNineteenAndAHalf", 450, 975}};

struct Box {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  bool empty() const { return right < left || bottom < top; }
  std::string Text() const {
    return "[" + std::to_string(left) + ", " + std::to_string(top) + " to " + std::to_string(right) + ", " +
           std::to_string(bottom) + "]";
  }
};

bool Has(const json& node, const char* component) {
  for (const auto& c : node["components"])
    if (c == component) return true;
  return false;
}

// The bounds of every drawn, active part under `path`, in screen pixels, as far as the masks
// above it let it show. Sparks (an emitter's, or the "Spark" copies it lets fly from its
// parent) go where they like and are not counted.
void Gather(MenuPlayer& p, const std::string& path, const json& node, const Box& clip, Box& box) {
  if (!node.value("active", false) || Has(node, "ParticleUI") || node.value("name", "") == "Spark") return;
  Box here = clip;
  const bool mask = Has(node, "RectMask");
  if (mask || Has(node, "Image") || Has(node, "Text")) {
    const json r = p.Send({{"cmd", "find"}, {"path", path}});
    if (r.contains("rect")) {
      const json& rect = r["rect"];
      const Box own{rect[0].get<double>(), rect[1].get<double>(), rect[0].get<double>() + rect[2].get<double>(),
                    rect[1].get<double>() + rect[3].get<double>()};
      const Box shown{std::max(own.left, clip.left), std::max(own.top, clip.top), std::min(own.right, clip.right),
                      std::min(own.bottom, clip.bottom)};
      if (mask) here = shown;
      if (!mask && !shown.empty()) {
        box.left = std::min(box.left, shown.left);
        box.top = std::min(box.top, shown.top);
        box.right = std::max(box.right, shown.right);
        box.bottom = std::max(box.bottom, shown.bottom);
      }
    }
  }
  if (!node.contains("children")) return;
  int k = 0;
  for (const auto& child : node["children"]) Gather(p, path + "/#" + std::to_string(k++), child, here, box);
}

Box Bounds(MenuPlayer& p, const std::string& path) {
  const json tree = p.Send({{"cmd", "tree"}, {"path", path}, {"depth", 8}});
  Box box;
  const Box everywhere{-1e9, -1e9, 1e9, 1e9};
  if (tree.contains("tree") && !tree["tree"].empty()) Gather(p, path, tree["tree"][0], everywhere, box);
  return box;
}

class BoardFit : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override { data_ = TempDir("board-fit"); }
  void TearDown() override { std::filesystem::remove_all(data_); }

  // `path` has slid in and all of it is on the screen.
  void ExpectInside(MenuPlayer& p, const std::string& what, const std::string& path) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(p.Active(path)) << path;
    const Box b = Bounds(p, path);
    ASSERT_FALSE(b.empty()) << path;
    const Shape& s = GetParam();
    constexpr double kSlack = 0.5;  // rounding of the drawn rectangles
    EXPECT_GE(b.left, -kSlack) << b.Text();
    EXPECT_GE(b.top, -kSlack) << b.Text();
    EXPECT_LE(b.right, s.width + kSlack) << b.Text();
    EXPECT_LE(b.bottom, s.height + kSlack) << b.Text();
  }
  void Shot(MenuPlayer& p, const std::string& what) {
    p.Screenshot(what + "-" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height));
  }
  // Ten presses on the level label open the debug panel; then one of its buttons.
  void FromDebug(MenuPlayer& p, const std::string& button) {
    for (int i = 0; i < 10; ++i) p.Tap("Canvas/Level", 2);
    ASSERT_TRUE(p.Active("Canvas/DebugContainer"));
    p.Tap("Canvas/DebugContainer/DebugBody/" + button, 45);
    EXPECT_FALSE(p.Active("Canvas/DebugContainer"));
  }
  MenuPlayer Start() {
    const Shape& s = GetParam();
    return MenuPlayer({"--scene", "Board", "--level", "1,5", "--size",
                       std::to_string(s.width) + "x" + std::to_string(s.height), "--data-dir", data_});
  }
  std::string data_;
};

TEST_P(BoardFit, TheSettingsTheTutorialAndTheWinCardLieInsideTheScreen) {
  MenuPlayer p = Start();
  ASSERT_TRUE(p.WaitForBoard("05"));
  p.Tap("Canvas/BottomMenu/ButtonSettings", 45);
  ExpectInside(p, "settings", "Canvas/SettingsContainer/SettingsBody");
  Shot(p, "board-settings");
  p.Tap("Canvas/SettingsContainer/SettingsBody/ButtonTutorial", 45);
  ExpectInside(p, "tutorial", "Canvas/TutoContainer/TutoBody");
  Shot(p, "board-tutorial");
  p.Tap("Canvas/TutoContainer/TutoBody/TutoClose", 60);
  p.Tap("Canvas/SettingsContainer/SettingsBody/ButtonClose", 60);
  ASSERT_FALSE(p.Get("BoardManager", "BoardManager.gamePaused").get<bool>());
  p.SolveBoard();
  ASSERT_TRUE(p.WaitForContinue());
  ExpectInside(p, "win card", "Canvas/WinContainer/WinBody");
  p.Step(90);  // every star has landed
  ExpectInside(p, "win card with its stars", "Canvas/WinContainer/WinBody");
  Shot(p, "board-win");
  p.Quit();
}

TEST_P(BoardFit, ThePopUpsOfTheDebugPanelLieInsideTheScreen) {
  MenuPlayer p = Start();
  ASSERT_TRUE(p.WaitForBoard("05"));
  for (int i = 0; i < 10; ++i) p.Tap("Canvas/Level", 2);
  ExpectInside(p, "debug panel", "Canvas/DebugContainer/DebugBody");
  Shot(p, "board-debug");
  p.Tap("Canvas/DebugContainer/DebugBG", 2);

  FromDebug(p, "RewardOffer");
  ExpectInside(p, "reward offer", "Canvas/RewardContainer/RewardBody");
  p.Tap("Canvas/RewardContainer/RewardBody/Skip", 60);

  FromDebug(p, "FirstTutorial");
  ExpectInside(p, "first tutorial", "Canvas/TutoFirstContainer/TutoFirstBody");
  p.Tap("Canvas/TutoFirstContainer/TutoFirstBody/Skip", 60);

  FromDebug(p, "Rating");
  ExpectInside(p, "rating", "Canvas/RateUsContainer/RateUsBody");
  p.Tap("Canvas/RateUsContainer/RateUsBody/Stars/Star1", 5);
  p.Tap("Canvas/RateUsContainer/RateUsBody/Send", 80);
  ExpectInside(p, "thanks", "Canvas/AfterRateContainer/AfterRateBody");
  p.Send({{"cmd", "tap"}, {"x", GetParam().width / 2}, {"y", 4}});  // its background closes it
  p.Step(60);
  ASSERT_FALSE(p.Get("BoardManager", "BoardManager.gamePaused").get<bool>());

  FromDebug(p, "UnlockNotice");
  ExpectInside(p, "unlock notice", "Canvas/UnlockContainer");
  p.Quit();
}

INSTANTIATE_TEST_SUITE_P(Shapes, BoardFit, ::testing::ValuesIn(kShapes), ::testing::PrintToStringParamName());

}  // namespace
