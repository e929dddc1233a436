#pragma once

#include <string_view>
#include <vector>

#include "level/BoardLayout.h"
#include "level/HexGrid.h"

namespace kavo::level {

enum class PanelFallback {
  None,         // the panel order (or one of its rotations) packed every block with free borders
  Touching,     // blocks had to be packed without the free place between them
  Overlapping,  // even that failed: the blocks left over share places, so each still has one
};

// Taken places of the panel grid, laid out like the board (odd columns half a row lower).
class PanelGrid {
 public:
  PanelGrid(int w, int h) : w_(w), h_(h), taken_(static_cast<std::size_t>(std::max(w, 0) * std::max(h, 0)), 0) {}

  bool Inside(Cell c) const { return c.x >= 0 && c.x < w_ && c.y >= 0 && c.y < h_; }
  bool Free(Cell c) const { return !taken_[Index(c)]; }
  // The place and its six neighbours are free; places outside the grid do not matter.
  bool NeighbourhoodFree(Cell c) const {
    if (Inside(c) && !Free(c)) return false;
    for (const Cell& n : Neighbours(c)) {
      if (Inside(n) && !Free(n)) return false;
    }
    return true;
  }
  void Take(Cell c) {
    if (Inside(c)) ++taken_[Index(c)];
  }
  int TakenAt(Cell c) const { return Inside(c) ? taken_[Index(c)] : 0; }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  std::size_t Index(Cell c) const { return static_cast<std::size_t>(c.y * w_ + c.x); }
  int w_;
  int h_;
  std::vector<int> taken_;
};

// Puts `shape` (a block's cells in reading order) with its anchor, the last cell, at panel
// place (X, Y); columnLag is the row correction for cells an odd number of columns away (+1
// when X is odd and the anchor's own column even, -1 the other way round, else 0). On success
// takes the places and stores them, anchor first, then the other cells from the second-last
// to the first. The anchor's own neighbourhood is the caller's test.
bool CheckNextAlvPanel(PanelGrid& grid, const std::vector<Cell>& shape, int X, int Y, int columnLag,
                       bool keepFreeBorder, std::vector<Cell>& placesOut);

// One packing attempt: the arrangement of blocks laid in panel order from the given rotation.
struct PanelAttempt {
  std::vector<std::vector<Cell>> places;  // per block; anchor first, then reverse reading order
  int placedCount = 0;
  bool allPlaced = false;
};

struct PanelPacking {
  std::vector<std::vector<Cell>> places;  // alvPanelCoordXY
  int rotation = 0;                       // rotation of the panel order used
  PanelFallback fallback = PanelFallback::None;
  bool allPlaced = false;  // every block with cells has places
  std::vector<int> xMin;
  std::vector<int> xMax;
  float panelLagX = 0;
  float panelLagY = 0;
};

// blockCells: each block's cells in reading order, as the level decodes them (main blocks on
// the board, extra blocks in the extra rows). A block without cells gets no places.
PanelPacking PackPanel(const std::vector<std::vector<Cell>>& blockCells, std::string_view panelOrder,
                       int widthPanelAlv, int heightPanelAlv);

// A single attempt from rotation `rotation`; keepFreeBorder false lets blocks touch.
PanelAttempt PlaceBlocksInPanel(const std::vector<std::vector<Cell>>& blockCells, std::string_view panelOrder,
                                int widthPanelAlv, int heightPanelAlv, int rotation, bool keepFreeBorder = true);

// Row L of a block's home pivot: its lowest row, plus 0.5 when a cell of that row lies in an
// odd column.
float LowestPanelRow(const std::vector<Cell>& places);

// World home position (pivot) of block i: centred between its outer columns, one cell height
// below its lowest cell, so that a dragged block is drawn above the finger.
Point2 BlockHomePosition(const BoardLayout& layout, const PanelPacking& packing, int block);

}  // namespace kavo::level
