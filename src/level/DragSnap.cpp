/*
 * Tests every free cell near the block's cell 0 against the current preview, and keeps the preview
 * and landing flag between frames.
 */
#include "level/DragSnap.h"

#include <cmath>

namespace kavo::level {

namespace {

float Distance(DragSnap::Point a, DragSnap::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

DragSnap::Change DragSnap::Update(Point anchor, const Centres& centres, float cellWidth, std::uint64_t free,
                                  const std::function<bool(int bit)>& fits) {
  Change change = Change::None;
  // The preview holds while cell 0 stays near it, whatever the cells around answer.
  auto keepOrDrop = [&] {
    // Set again because testing a cell that did not fit has just cleared it.
    landing_ = true;
    // With cells 40 wide, the preview drops beyond 22.
    if (Distance(anchor, centres[static_cast<std::size_t>(previewed_)]) > kKeepRadius * cellWidth) {
      previewed_ = -1;
      landing_ = false;
      change = Change::Dropped;
    }
  };
  int candidates = 0;
  for (int bit = 0; bit < kBoardCells; ++bit) {
    const Point centre = centres[static_cast<std::size_t>(bit)];
    const float d = Distance(anchor, centre);
    if (d >= kPickRadius * cellWidth) continue;
    // The previewed cell is no candidate, so staying on it reports no move.
    if (bit == previewed_ || !(free & (std::uint64_t{1} << bit))) continue;
    ++candidates;
    landing_ = (!multiCell_ || d < kFitRadius * cellWidth) && fits(bit);
    if (landing_) {
      previewed_ = bit;
      change = Change::Moved;
    } else if (previewed_ >= 0) {
      keepOrDrop();
    }
  }
  // Without candidates the loop never checked the preview's distance.
  if (candidates == 0 && previewed_ >= 0) keepOrDrop();
  return change;
}

}  // namespace kavo::level
