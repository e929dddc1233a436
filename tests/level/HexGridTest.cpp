#include <gtest/gtest.h>

#include <algorithm>

#include "level/HexGrid.h"

namespace kavo::level {
namespace {

struct NeighbourCase {
  Cell c;
  std::vector<Cell> expected;
};

TEST(HexGrid, NeighboursFollowTheOddColumnShift) {
  const NeighbourCase cases[] = {
      // Even column: side columns touch rows y - 1 and y.
      {{2, 3}, {{2, 2}, {2, 4}, {1, 2}, {1, 3}, {3, 2}, {3, 3}}},
      // Odd column: side columns touch rows y and y + 1.
      {{3, 3}, {{3, 2}, {3, 4}, {2, 3}, {2, 4}, {4, 3}, {4, 4}}},
  };
  for (const auto& tc : cases) {
    auto got = Neighbours(tc.c);
    std::vector<Cell> v(got.begin(), got.end());
    auto want = tc.expected;
    std::sort(v.begin(), v.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(v, want) << tc.c.x << "," << tc.c.y;
  }
}

TEST(HexGrid, AxialRoundTripAndNeighbourhoodIsSymmetric) {
  for (int x = -3; x < 12; ++x) {
    for (int y = -3; y < 9; ++y) {
      const Cell c{x, y};
      EXPECT_EQ(FromAxial(ToAxial(c)), c);
      for (const Cell& n : Neighbours(c)) EXPECT_TRUE(AreNeighbours(n, c));
    }
  }
}

TEST(HexGrid, TranslationKeepsTheShapeAcrossColumnParity) {
  // A shape spanning an even and an odd column, moved one column over: its cells must keep
  // touching the same way, which a plain (x + 1, y) shift would break.
  const std::vector<Cell> shape{{2, 2}, {3, 2}, {2, 3}};
  const auto moved = Translate(shape, {1, 0});
  EXPECT_EQ(CanonicalShape(moved), CanonicalShape(shape));
  EXPECT_TRUE(IsConnected(moved));
  std::vector<Cell> naive;
  for (Cell c : shape) naive.push_back({c.x + 1, c.y});
  EXPECT_NE(CanonicalShape(naive), CanonicalShape(shape));
}

TEST(HexGrid, ConnectivityAndMirror) {
  EXPECT_FALSE(IsConnected({}));
  EXPECT_TRUE(IsConnected({{0, 0}}));
  EXPECT_TRUE(IsConnected({{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_FALSE(IsConnected({{0, 0}, {2, 0}}));
  // Odd column 1 does not touch row y - 1 of column 0.
  EXPECT_FALSE(IsConnected({{1, 2}, {0, 1}}));
  EXPECT_TRUE(IsConnected({{1, 1}, {0, 2}}));
  const std::vector<Cell> l{{1, 0}, {1, 1}, {2, 1}};
  EXPECT_TRUE(IsConnected(MirrorOnBoard(l)));
  EXPECT_EQ(MirrorOnBoard(MirrorOnBoard(l)), l);
}

TEST(HexGrid, MasksRoundTrip) {
  const std::vector<Cell> cells{{0, 0}, {8, 5}, {4, 2}};
  auto back = CellsOf(MaskOf(cells));
  auto want = cells;
  std::sort(back.begin(), back.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(back, want);
  EXPECT_EQ(BoardNeighbourMasks()[BitIndex({4, 2})], MaskOf({{4, 1}, {4, 3}, {3, 1}, {3, 2}, {5, 1}, {5, 2}}));
}

}  // namespace
}  // namespace kavo::level
