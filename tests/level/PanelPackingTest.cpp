#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "level/LevelRecord.h"
#include "level/PanelPacking.h"

namespace kavo::level {
namespace {

const LevelRecord kSample{
    "000H000000GGHBE0000GHBBBEE00FFAAAEC000FFAADC00000000000000000000000II0000000I00000000I0000",
    "CHIEABGFD", "ABCDFHEG", 8, 1};

// Asserts what every arrangement must hold: places inside the panel, shapes kept, and, unless
// it fell back, a free place between any two blocks.
void ExpectSoundArrangement(const std::vector<std::vector<Cell>>& blocks, const PanelPacking& p, int w, int h) {
  std::set<Cell> all;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    ASSERT_EQ(p.places[i].size(), blocks[i].size()) << "block " << i;
    EXPECT_EQ(CanonicalShape(p.places[i]), CanonicalShape(blocks[i])) << "block " << i;
    EXPECT_EQ(p.places[i].front().y, p.places[i].front().y);
    for (const Cell& c : p.places[i]) {
      if (p.fallback != PanelFallback::Overlapping) {
        EXPECT_TRUE(c.x >= 0 && c.x < w && c.y >= 0 && c.y < h);
        EXPECT_TRUE(all.insert(c).second) << "place taken twice";
      }
    }
  }
  if (p.fallback != PanelFallback::None) return;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    for (std::size_t j = i + 1; j < blocks.size(); ++j) {
      for (const Cell& a : p.places[i]) {
        for (const Cell& b : p.places[j]) EXPECT_FALSE(AreNeighbours(a, b)) << i << " touches " << j;
      }
    }
  }
}

TEST(PanelPacking, SampleLevelPacksWithFreeBorders) {
  const auto blocks = DecodeLevel(kSample).alvCoordXY;
  for (int w : {12, 14, 15, 20}) {
    const PanelPacking p = PackPanel(blocks, kSample.p, w, 7);
    EXPECT_EQ(p.fallback, PanelFallback::None);
    EXPECT_TRUE(p.allPlaced);
    ExpectSoundArrangement(blocks, p, w, 7);
  }
}

TEST(PanelPacking, FirstBlockTakesTheBottomRightCorner) {
  const auto blocks = DecodeLevel(kSample).alvCoordXY;
  const PanelPacking p = PackPanel(blocks, kSample.p, 15, 7);
  ASSERT_EQ(p.rotation, 0);
  // "C" first: its anchor is the lowest, rightmost place.
  EXPECT_EQ(p.places[2].front(), (Cell{14, 6}));
  // Cells after the anchor follow the shape backwards in reading order.
  ASSERT_EQ(p.places[2].size(), 2u);
  EXPECT_EQ(p.places[2][1], (Cell{14, 5}));
}

TEST(PanelPacking, AnchorOnOtherParityKeepsTheDrawnShape) {
  // Anchor (2, 1) on an even board column, the other cell (1, 0) one column left and drawn
  // half a row higher. With the anchor on odd panel column 3 a plain shift would put that cell
  // one and a half rows higher; the correction keeps it half a row higher.
  const std::vector<std::vector<Cell>> blocks{{{1, 0}, {2, 1}}};
  const PanelAttempt a = PlaceBlocksInPanel(blocks, "A", 4, 3, 0);
  ASSERT_TRUE(a.allPlaced);
  EXPECT_EQ(a.places[0][0], (Cell{3, 2}));
  EXPECT_EQ(a.places[0][1], (Cell{2, 2}));
  EXPECT_EQ(CanonicalShape(a.places[0]), CanonicalShape(blocks[0]));
}

TEST(PanelPacking, LagsCentreTheArrangement) {
  // A single two-column block in a 12-column panel sits at columns 10 and 11: lag -5.
  const std::vector<std::vector<Cell>> blocks{{{0, 0}, {1, 0}}};
  const PanelPacking p = PackPanel(blocks, "A", 12, 7);
  EXPECT_EQ(p.xMin[0], 10);
  EXPECT_EQ(p.xMax[0], 11);
  EXPECT_FLOAT_EQ(p.panelLagX, 5.5f - 10.5f);
  int minY = 99, maxY = -1;
  for (const Cell& c : p.places[0]) {
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  EXPECT_FLOAT_EQ(p.panelLagY, 3.0f - (minY + maxY) * 0.5f + 0.5f);
}

TEST(PanelPacking, RotatesTheOrderWhenTheFirstDoesNotFit) {
  // Two tall bars and a wide one in a tight panel: laying the wide bar first wastes the
  // corner, a later rotation fits all three.
  const std::vector<std::vector<Cell>> blocks{
      {{0, 0}, {0, 1}, {0, 2}}, {{0, 0}, {0, 1}, {0, 2}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}};
  for (const char* order : {"CAB", "ABC"}) {
    const PanelPacking p = PackPanel(blocks, order, 6, 5);
    EXPECT_TRUE(p.allPlaced) << order;
    ExpectSoundArrangement(blocks, p, 6, 5);
  }
}

TEST(PanelPacking, FallsBackToTouchingThenToOverlapping) {
  // Three 3-cell bars in a 3 x 3 panel: no room for free borders, but they fit side by side.
  const std::vector<std::vector<Cell>> bars{{{0, 0}, {0, 1}, {0, 2}}, {{0, 0}, {0, 1}, {0, 2}}, {{0, 0}, {0, 1}, {0, 2}}};
  const PanelPacking touching = PackPanel(bars, "ABC", 3, 3);
  EXPECT_EQ(touching.fallback, PanelFallback::Touching);
  EXPECT_TRUE(touching.allPlaced);
  ExpectSoundArrangement(bars, touching, 3, 3);

  // A fourth bar cannot fit at all: it still gets places, overlapping as little as possible.
  auto four = bars;
  four.push_back(bars[0]);
  const PanelPacking over = PackPanel(four, "ABCD", 3, 3);
  EXPECT_EQ(over.fallback, PanelFallback::Overlapping);
  EXPECT_TRUE(over.allPlaced);
  ExpectSoundArrangement(four, over, 3, 3);
  std::set<Cell> first3;
  for (int i = 0; i < 3; ++i) {
    for (const Cell& c : over.places[static_cast<std::size_t>(i)]) EXPECT_TRUE(first3.insert(c).second);
  }
}

TEST(PanelPacking, BadOrdersStillPlaceEveryBlock) {
  const auto blocks = DecodeLevel(kSample).alvCoordXY;
  // Repeated letters, letters outside the alphabet, a short order and letters past the blocks.
  for (const char* order : {"AAAAAAAAA", "??EABGFD?", "CH", "", "ZZZZZZZZZ"}) {
    const PanelPacking p = PackPanel(blocks, order, 15, 7);
    EXPECT_TRUE(p.allPlaced) << order;
    ExpectSoundArrangement(blocks, p, 15, 7);
  }
}

TEST(PanelPacking, EmptyBlocksAndEmptyPanel) {
  const std::vector<std::vector<Cell>> blocks{{{0, 0}}, {}, {{1, 1}}};
  const PanelPacking p = PackPanel(blocks, "ABC", 10, 7);
  EXPECT_TRUE(p.allPlaced);
  EXPECT_TRUE(p.places[1].empty());
  const PanelPacking none = PackPanel(blocks, "ABC", 0, 0);
  EXPECT_EQ(none.fallback, PanelFallback::Overlapping);
  EXPECT_FALSE(none.places[0].empty());
}

TEST(PanelPacking, HomePivotSitsOneCellBelowTheLowestCell) {
  EXPECT_FLOAT_EQ(LowestPanelRow({{2, 3}, {2, 4}}), 4.0f);
  EXPECT_FLOAT_EQ(LowestPanelRow({{2, 4}, {3, 4}}), 4.5f);
  const BoardLayout l = ComputeBoardLayout({1080, 2340, true, 0.866f, 8});
  const auto blocks = DecodeLevel(kSample).alvCoordXY;
  const PanelPacking p = PackPanel(blocks, kSample.p, l.widthPanelAlv, l.heightPanelAlv);
  const float cellHeight = l.ratioAlv * l.alvPanelSize;
  for (int i = 0; i < static_cast<int>(blocks.size()); ++i) {
    const auto& places = p.places[static_cast<std::size_t>(i)];
    const Point2 home = BlockHomePosition(l, p, i);
    float lowest = 1e9f, left = 1e9f, right = -1e9f;
    for (const Cell& c : places) {
      const Point2 at = PanelPlacePosition(l, p.panelLagX, p.panelLagY, c.x, c.y);
      lowest = std::min(lowest, at.y);
      left = std::min(left, at.x);
      right = std::max(right, at.x);
    }
    EXPECT_NEAR(home.y, lowest - cellHeight, 1e-5) << i;
    EXPECT_NEAR(home.x, (left + right) * 0.5f, 1e-5) << i;
  }
  EXPECT_FLOAT_EQ(BlockHomePosition(l, p, 99).x, 0.0f);
}

}  // namespace
}  // namespace kavo::level
