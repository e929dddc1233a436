#pragma once
// Where a held block would land, frame by frame, as the finger moves it over the board: the
// board's touch controller hands over where the block's cell 0 is and where the board cells
// are, and this answers which cell the preview stands on. No engine here: positions are plain
// numbers in the board's units, so the snap distances are named and tested on their own.
//
// The rule, each frame: a free board cell within half a cell of the block's cell 0, other than
// the one previewed, where the whole block fits, becomes the previewed cell (a block of several
// cells must also be within 0.46 of a cell of it, so its other cells sit on theirs). A preview
// holds until cell 0 strays more than 0.55 of a cell from it, so the block does not flicker
// between two cells on their border.
#include <array>
#include <cstdint>
#include <functional>

#include "level/HexGrid.h"

namespace kavo::level {

class DragSnap {
 public:
  // In cell widths.
  static constexpr float kPickRadius = 0.5f;
  static constexpr float kFitRadius = 0.46f;
  static constexpr float kKeepRadius = 0.55f;

  struct Point {
    float x = 0;
    float y = 0;
  };
  // The centres of the 54 board cells, by bit index (BitIndex of each cell).
  using Centres = std::array<Point, kBoardCells>;

  enum class Change : std::uint8_t { None, Moved, Dropped };

  // `multiCell`: the held block has more than one cell.
  explicit DragSnap(bool multiCell) : multiCell_(multiCell) {}

  // One frame. `free` is the board's free mask; `fits(bit)` whether the block fits with its
  // cell 0 on that cell. Moved: the preview stands on a new cell; Dropped: it went away.
  Change Update(Point anchor, const Centres& centres, float cellWidth, std::uint64_t free,
                const std::function<bool(int bit)>& fits);

  // The previewed cell's bit index, -1 when there is none.
  int previewed() const { return previewed_; }
  // Whether letting go now lands the block on the previewed cell.
  bool landing() const { return landing_; }

 private:
  bool multiCell_;
  int previewed_ = -1;
  bool landing_ = false;
};

}  // namespace kavo::level
