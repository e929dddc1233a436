#include <gtest/gtest.h>

#include <string>

#include "level/BoardLayout.h"

namespace kavo::level {
namespace {

TEST(BoardLayout, WorkedExample) {
  // 1080 x 2340, banner band reserved, cell ratio 0.866, 11 main blocks.
  const BoardLayout l = ComputeBoardLayout({1080, 2340, true, 0.866f, 11});
  EXPECT_NEAR(l.canvasHeight, 866.6667, 1e-3);
  EXPECT_NEAR(l.screenHeight, 7.6326, 1e-4);
  EXPECT_NEAR(l.screenWidth, 3.5227, 1e-4);
  EXPECT_NEAR(l.adHeight, 0.6165, 1e-4);
  EXPECT_NEAR(l.usableHeight, 7.0161, 1e-4);
  EXPECT_NEAR(l.bottomMenuHeight, 0.7019, 1e-4);
  EXPECT_NEAR(l.topMenuHeight, 0.3508, 1e-4);
  EXPECT_EQ(l.heightPanelAlv, 8);
  EXPECT_NEAR(l.panelHeight, 2.1158, 1e-4);
  EXPECT_NEAR(l.alvSize, 0.4615, 1e-4);
  EXPECT_NEAR(l.alvSizeWidthTerm, 0.4615, 1e-4);
  EXPECT_NEAR(l.alvSizeHeightTerm, 0.6347, 1e-4);
  EXPECT_NEAR(l.gridWidth, 3.5227, 1e-4);
  EXPECT_NEAR(l.gridHeight, 2.7978, 1e-4);
  EXPECT_NEAR(l.alvPanelSize, 0.2874, 1e-4);
  EXPECT_EQ(l.widthPanelAlv, 15);
  EXPECT_NEAR(l.marginWidthPanel, 0.2257, 1e-4);
  EXPECT_NEAR(l.panelPosition, -1.4400, 1e-4);
  EXPECT_NEAR(l.ratioAlvGridVSPanel, 1.6057, 1e-4);
  EXPECT_NEAR(l.bottomMenuCanvas, 79.70, 5e-3);
  EXPECT_FLOAT_EQ(l.bottomMenuCanvasCapped, 53.0f);
  EXPECT_NEAR(l.topMenuCanvas, 39.83, 5e-3);
  EXPECT_FLOAT_EQ(l.popUpScale, 1.0f);
  EXPECT_NEAR(l.heightMask, 724.17, 5e-3);
}

struct RowsCase {
  int w, h, blocks;
  int rows;
};

TEST(BoardLayout, PanelRows) {
  const RowsCase cases[] = {
      {1000, 1800, 11, 7},  // exactly 1.8: the test is strictly greater
      {1000, 1801, 11, 8},
      {1080, 2340, 10, 7},  // 10 main blocks keep 7 rows on any screen
      {1080, 2520, 12, 8},
      {1536, 2048, 12, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComputeBoardLayout({c.w, c.h, false, 0.866f, c.blocks}).heightPanelAlv, c.rows) << c.w << "x" << c.h;
  }
}

TEST(BoardLayout, BannerAndScreenShape) {
  const BoardLayout with = ComputeBoardLayout({1080, 2340, true, 0.866f, 5});
  const BoardLayout without = ComputeBoardLayout({1080, 2340, false, 0.866f, 5});
  EXPECT_FLOAT_EQ(without.adHeight, 0.0f);  // the board scene authors no band
  EXPECT_GT(with.panelPosition, without.panelPosition);
  EXPECT_LT(with.usableHeight, without.usableHeight);
  // Narrow screens fill the width with the board; wide ones are limited by the height.
  EXPECT_FLOAT_EQ(with.alvSize, with.alvSizeWidthTerm);
  const BoardLayout wide = ComputeBoardLayout({1536, 2048, false, 0.866f, 5});
  EXPECT_FLOAT_EQ(wide.alvSize, wide.alvSizeHeightTerm);
  // widthPanelAlv is one less than the whole column spacings that fit; the margin centres them.
  for (const BoardLayout& l : {with, without, wide}) {
    const float spacing = l.alvPanelSize * kGoldNumb;
    EXPECT_EQ(l.widthPanelAlv, static_cast<int>(l.screenWidth / spacing) - 1);
    EXPECT_NEAR(l.marginWidthPanel * 2 + spacing * static_cast<float>(l.widthPanelAlv - 1), l.screenWidth, 1e-4);
    EXPECT_LE(l.bottomMenuCanvasCapped, 53.0f);
    EXPECT_NEAR(l.screenHeight, 7.6326f, 1e-4);
  }
}

TEST(BoardLayout, CellPositions) {
  const BoardLayout l = ComputeBoardLayout({1080, 2340, true, 0.866f, 8});
  const Point2 a = BoardCellPosition(l, 0, 0, 0, 0);
  const Point2 b = BoardCellPosition(l, 0, 0, 1, 0);
  const Point2 c = BoardCellPosition(l, 0, 0, 0, 1);
  EXPECT_NEAR(b.x - a.x, l.alvSize * kGoldNumb, 1e-5);
  EXPECT_NEAR(a.y - b.y, l.alvSize * l.ratioAlv * 0.5f, 1e-5);  // odd columns half a cell lower
  EXPECT_NEAR(a.y - c.y, l.alvSize * l.ratioAlv, 1e-5);
  // The nine columns are centred on the screen.
  EXPECT_NEAR(BoardCellPosition(l, 0, 0, 4, 0).x, 0.0f, 1e-5);
  const Point2 p0 = PanelPlacePosition(l, 0, 0, 0, 0);
  EXPECT_NEAR(p0.x, l.marginWidthPanel - l.screenWidth * 0.5f, 1e-5);
  EXPECT_NEAR(p0.y, l.panelPosition + l.panelHeight * 0.5f, 1e-5);
}

// A notch above and a home indicator below: the grid, the panel and the menus keep out of them.
TEST(BoardLayout, UnsafeMarginsPushTheBoardAndMenusInside) {
  struct Case {
    float top, bottom;
  };
  for (const Case c : {Case{0, 0}, Case{120, 0}, Case{0, 90}, Case{120, 90}}) {
    SCOPED_TRACE(std::to_string(c.top) + " / " + std::to_string(c.bottom));
    const LayoutInput plainIn{1080, 2340, true, 0.866f, 8};
    LayoutInput in = plainIn;
    in.safeTopPx = c.top;
    in.safeBottomPx = c.bottom;
    const BoardLayout plain = ComputeBoardLayout(plainIn), l = ComputeBoardLayout(in);
    const float pxToWorld = l.screenHeight / 2340.f, pxToCanvas = l.canvasHeight / 2340.f;
    EXPECT_NEAR(l.safeTopCanvas, c.top * pxToCanvas, 1e-3);
    EXPECT_NEAR(l.adHeight - plain.adHeight, c.bottom * pxToWorld, 1e-4);
    EXPECT_NEAR(l.bottomMenuAnchorY - plain.bottomMenuAnchorY, c.bottom * pxToCanvas, 1e-3);
    // The top row of the grid sits below the notch and the top menu band.
    const float gridTop = BoardCellPosition(l, 0, 0, 0, 0).y + l.alvSize * l.ratioAlv * 0.75f;
    EXPECT_LE(gridTop, l.screenHeight * 0.5f - c.top * pxToWorld - l.topMenuHeight + 1e-4);
    // The panel's lower edge sits above the bottom margin, the advert band and the bottom menu.
    EXPECT_GE(l.panelPosition - l.panelHeight * 0.5f,
              -l.screenHeight * 0.5f + c.bottom * pxToWorld + l.bottomMenuHeight - 1e-4);
    if (c.top == 0 && c.bottom == 0) EXPECT_EQ(l.alvSize, plain.alvSize);
    else EXPECT_LE(l.alvSize, plain.alvSize);
  }
  // A report of a margin larger than a quarter of the screen is held to a quarter.
  LayoutInput wild{1080, 2340, true, 0.866f, 8};
  wild.safeTopPx = 5000;
  EXPECT_NEAR(ComputeBoardLayout(wild).safeTop, ComputeBoardLayout(wild).screenHeight * 0.25f, 1e-4);
}

}  // namespace
}  // namespace kavo::level
