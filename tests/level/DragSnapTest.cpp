// The held block's snap to the board: picking a cell within half a cell, the tighter radius of
// a block of several cells, and the preview that holds until the block strays past 0.55 of a
// cell.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "level/DragSnap.h"

namespace kavo::level {
namespace {

// Cells one unit apart in a plain grid: the rule only reads distances.
DragSnap::Centres UnitGrid() {
  DragSnap::Centres c{};
  for (int bit = 0; bit < kBoardCells; ++bit) {
    const Cell cell = CellOfBit(bit);
    c[static_cast<std::size_t>(bit)] = {static_cast<float>(cell.x), static_cast<float>(cell.y)};
  }
  return c;
}

constexpr std::uint64_t kAllFree = (std::uint64_t{1} << kBoardCells) - 1;
const int kCell22 = BitIndex({2, 2});
const int kCell32 = BitIndex({3, 2});

struct Step {
  float x, y;
  int previewed;  // after the frame
  bool landing;
};

void Walk(const char* what, bool multiCell, std::uint64_t free, std::vector<int> fitting, std::vector<Step> steps) {
  SCOPED_TRACE(what);
  const DragSnap::Centres centres = UnitGrid();
  DragSnap snap(multiCell);
  auto fits = [&](int bit) {
    for (int f : fitting) {
      if (f == bit) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE("frame " + std::to_string(i) + " at " + std::to_string(s.x) + "," + std::to_string(s.y));
    snap.Update({s.x, s.y}, centres, 1, free, fits);
    EXPECT_EQ(snap.previewed(), s.previewed);
    EXPECT_EQ(snap.landing(), s.landing);
  }
}

TEST(DragSnap, PreviewFollowsTheFingerWithinTheSnapDistances) {
  const std::vector<int> both = {kCell22, kCell32};
  Walk("a single cell snaps within half a cell, and holds to 0.55", false, kAllFree, both,
       {{2.5f, 2.6f, -1, false},      // 0.64 or more from every centre
        {2.45f, 2.0f, kCell22, true},  // within 0.5 of (2,2)
        {2.52f, 2.0f, kCell32, true},  // within 0.5 of (3,2), where it fits too: the preview moves on
        {2.40f, 2.0f, kCell22, true},
        {1.42f, 2.0f, -1, false}});    // 0.58 from (2,2), and (1,2) does not fit: dropped
  Walk("several cells need 0.46", true, kAllFree, both,
       {{2.48f, 2.0f, -1, false},  // within 0.5 of (2,2) but not 0.46
        {2.44f, 2.0f, kCell22, true}});
  Walk("a cell where the block does not fit is passed over", false, kAllFree, {kCell32},
       {{2.1f, 2.0f, -1, false}, {2.6f, 2.0f, kCell32, true}});
  Walk("a covered cell is no candidate", false, kAllFree & ~(std::uint64_t{1} << kCell22), both,
       {{2.0f, 2.0f, -1, false}});
  Walk("a preview holds over a cell where the block does not fit", false, kAllFree, {kCell22},
       {{2.2f, 2.0f, kCell22, true}, {2.53f, 2.0f, kCell22, true}, {2.56f, 2.0f, -1, false}});
}

TEST(DragSnap, ReportsWhenThePreviewMovesOrGoes) {
  const DragSnap::Centres centres = UnitGrid();
  DragSnap snap(false);
  auto any = [](int) { return true; };
  EXPECT_EQ(snap.Update({2.0f, 2.0f}, centres, 1, kAllFree, any), DragSnap::Change::Moved);
  EXPECT_EQ(snap.Update({2.1f, 2.0f}, centres, 1, kAllFree, any), DragSnap::Change::None);
  EXPECT_EQ(snap.Update({2.7f, 2.0f}, centres, 1, kAllFree, any), DragSnap::Change::Moved);
  EXPECT_EQ(snap.Update({3.0f, 4.0f}, centres, 1, kAllFree, any), DragSnap::Change::Moved);
  EXPECT_EQ(snap.Update({-3.0f, -3.0f}, centres, 1, kAllFree, any), DragSnap::Change::Dropped);
  EXPECT_EQ(snap.previewed(), -1);
}

}  // namespace
}  // namespace kavo::level
