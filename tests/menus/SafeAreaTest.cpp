// The safe-area fitter: insets from the system's safe area in canvas units, applied again only
// when the safe area changes; and every menu screen keeps its bars inside it.
#include "MenusFixture.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "presentation/SafeAreaFitter.h"

using namespace engine;
using namespace kavo;

namespace {

// Checks the inset arithmetic on its own with fixed screens, then the fitter at work in three
// opened scenes. Those tests set a fake safe area on Screen, run frames, and compare the world
// corners of the SafeArea object with the same pixels-to-units scale. The fake area is shared
// state, cleared after each scene.
TEST(SafeAreaInsets, FromScreenPixelsToCanvasUnits) {
  const struct {
    const char* what;
    Rect safe;  // pixels, origin bottom-left
    float width, height, canvas;
    Vector2 offsetMin, offsetMax;
  } cases[] = {
      {"no cut-outs", {0, 0, 1080, 2400}, 1080, 2400, 400, {0, 0}, {0, 0}},
      {"a 100-pixel notch at the top", {0, 0, 1080, 2300}, 1080, 2400, 400, {0, 0}, {0, -100 * 400.f / 1080}},
      {"a home bar below and a notch above", {0, 60, 450, 860}, 450, 975, 400, {0, 60 * 400.f / 450}, {0, -55 * 400.f / 450}},
      {"side insets in landscape", {90, 0, 2220, 1080}, 2400, 1080, 400, {15, 0}, {-15, 0}},
  };
  // One scale, canvas width over screen width, serves both axes: in the landscape case 90 pixels
  // become 90 * 400 / 2400 = 15 units. Upper-right insets are negative because they point inwards.
  for (const auto& c : cases) {
    const auto in = SafeAreaFitter::InsetsFor(c.safe, c.width, c.height, c.canvas);
    EXPECT_NEAR(in.offsetMin.x, c.offsetMin.x, 1e-3) << c.what;
    EXPECT_NEAR(in.offsetMin.y, c.offsetMin.y, 1e-3) << c.what;
    EXPECT_NEAR(in.offsetMax.x, c.offsetMax.x, 1e-3) << c.what;
    EXPECT_NEAR(in.offsetMax.y, c.offsetMax.y, 1e-3) << c.what;
  }
  EXPECT_NEAR(SafeAreaFitter::InsetsFor({0, 0, 1080, 2300}, 1080, 2400, 400).offsetMax.y, -37.04f, 0.01f);
}

class SafeArea : public MenusTest {};

TEST_F(SafeArea, EveryMenuScreenKeepsItsBarsInsideTheSafeArea) {
  for (const char* scene : {"MainMenu", "LevelMenu", "ChartMenu"}) {
    SCOPED_TRACE(scene);
    // Set before the scene opens; it leaves 34 pixels free at the bottom and 120 at the top.
    Screen::SetSafeArea({0, 34, 1080, 2340 - 34 - 120});
    Open(scene, 1080, 2340);
    GameObject* area = Find("Canvas/SafeArea");
    auto* fitter = area->GetComponent<SafeAreaFitter>();
    ASSERT_NE(fitter, nullptr);
    Vector2 c[4];
    area->rectTransform()->GetWorldCorners(c);
    const float k = 400.f / 1080;
    EXPECT_NEAR(c[0].y, 34 * k, 1e-3);  // lower-left corner
    EXPECT_NEAR(c[2].y, (2340 - 120) * k, 1e-3);  // upper-right corner
    if (GameObject* top = Find("Canvas/SafeArea/TopMenu")) {
      Frames(90);
      Vector2 t[4];
      top->rectTransform()->GetWorldCorners(t);
      EXPECT_LE(t[2].y, c[2].y + 1e-3);
    }
    // Checked every frame, applied only on a change.
    const int applied = fitter->applied;
    // The counter is compared with its value just before, so it does not matter how often opening
    // the scene applied the insets.
    Frames(5);
    EXPECT_EQ(fitter->applied, applied);
    Screen::SetSafeArea({0, 0, 1080, 2340});
    // One frame is enough for the new area to be noticed and laid out.
    Frames(1);
    EXPECT_EQ(fitter->applied, applied + 1);
    area->rectTransform()->GetWorldCorners(c);
    EXPECT_NEAR(c[2].y, 2340 * k, 1e-3);
    Screen::ClearSafeArea();
  }
}

}  // namespace
