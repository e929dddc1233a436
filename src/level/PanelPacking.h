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
