/*
 * Checks where a UI element lands on the canvas once its anchors, pivot, offset, size, scale and
 * rotation are combined. Each case is applied to an element inside a fixed panel, and the upright
 * box round the element's four world corners is compared with the expected rectangle. A separate
 * test checks how the canvas size and scale factor follow the screen.
 */
#include "EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

using namespace engine;

namespace {

struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vector3 scale;
  float rotation;
  Rect expected;  // drawn bounds in canvas units (origin bottom-left)
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public EngineTest, public ::testing::WithParamInterface<LayoutCase> {};

// Takes the minimum and maximum over the corners, so the box stays upright under rotation: 40 x 20
// turned by 90 degrees about (100, 700) gives x 90..110 and y 680..720.
Rect BoundsOf(const RectTransform* rt) {
  Vector2 c[4];
  rt->GetWorldCorners(c);
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto p : c) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

TEST_P(LayoutTest, PlacesTheElementInsideItsParent) {
  // A 1080 x 2340 phone: the canvas is 400 x 866.67 units.
  Screen::SetSize(1080, 2340);
  GameObject* canvas = Canvas::Create("Canvas");
  ASSERT_NEAR(canvas->rectTransform()->rect().height, 866.6667f, 1e-3f);
  // A parent panel of 200 x 100 centred at (100, 700).
  GameObject* panel = GameObject::Create("Panel", canvas, true);
  auto* prt = panel->rectTransform();
  // With both anchors on the parent's bottom-left corner, sizeDelta is the panel's full size and
  // anchoredPosition counts from that corner.
  prt->anchorMin = prt->anchorMax = {0, 0};
  prt->anchoredPosition = {100, 700};
  prt->sizeDelta = {200, 100};
  GameObject* el = GameObject::Create("El", panel, true);
  const LayoutCase& c = GetParam();
  auto* rt = el->rectTransform();
  rt->anchorMin = c.anchorMin;
  rt->anchorMax = c.anchorMax;
  rt->pivot = c.pivot;
  rt->anchoredPosition = c.anchoredPosition;
  // Added to the span between the anchors: stretched across the 200-wide panel, -20 gives a width
  // of 180, while with both anchors at one point 40 is the width itself.
  rt->sizeDelta = c.sizeDelta;
  rt->localScale = c.scale;
  rt->localRotation = c.rotation;
  const Rect r = BoundsOf(rt);
  EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
  EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
  EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
  EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
}

// The panel spans x 0..200, y 650..750.
INSTANTIATE_TEST_SUITE_P(
    Anchors, LayoutTest,
    ::testing::Values(
        LayoutCase{"Centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {40, 20}, {1, 1, 1}, 0, {80, 690, 40, 20}},
        LayoutCase{"BottomLeftPivotAtItsCorner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {40, 20}, {1, 1, 1}, 0, {5, 655, 40, 20}},
        LayoutCase{"TopRightPivotTopRight", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 20}, {1, 1, 1}, 0, {150, 720, 40, 20}},
        LayoutCase{"StretchedWithMargins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -10}, {1, 1, 1}, 0, {10, 655, 180, 90}},
        LayoutCase{"StretchedAcrossOffset", {0, .5f}, {1, .5f}, {.5f, .5f}, {10, 0}, {0, 30}, {1, 1, 1}, 0, {10, 685, 200, 30}},
        LayoutCase{"ScaledAboutACornerPivot", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {40, 20}, {2, 3, 1}, 0, {0, 650, 80, 60}},
        LayoutCase{"ScaledAboutTheCentre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {40, 20}, {.5f, .5f, 1}, 0, {90, 695, 20, 10}},
        LayoutCase{"TurnedAQuarter", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {40, 20}, {1, 1, 1}, 90, {90, 680, 20, 40}}),
    ::testing::PrintToStringParamName());

TEST_F(EngineTest, CanvasFollowsTheScreenShape) {
  Screen::SetSize(450, 975);
  GameObject* canvas = Canvas::Create("Canvas");
  EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().width, 400);
  // The width stays 400 units, so the scale is 450 / 400 = 1.125 and the height 975 / 1.125 =
  // 866.67.
  EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().height, 400.f * 975 / 450);
  EXPECT_FLOAT_EQ(Canvas::ScaleFactor(), 450.f / 400);
}

}  // namespace
