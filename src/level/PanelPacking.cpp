/*
 * Finds places in the panel grid for a level's blocks and turns them into drawing positions.
 * PackPanel runs first-fit attempts from each rotation of the panel order, at first with a free
 * border around blocks, then with blocks touching, and as a last resort lets leftover blocks
 * overlap. Each attempt fills its own PanelGrid, which CheckNextAlvPanel marks only once a whole
 * shape fits. Finish then derives the column bounds and centring lags, which BlockHomePosition
 * needs besides the places.
 */
#include "level/PanelPacking.h"

#include <algorithm>
#include <climits>

#include "level/LevelRecord.h"

namespace kavo::level {

namespace {


// Row correction for an anchor at column X of a shape whose anchor lies in column ax: odd
// columns are drawn half a row lower, so cells one column away need it to keep the shape.
int ColumnCorrection(int X, int ax) {
  if ((X & 1) == (ax & 1)) return 0;
  // Take an anchor in column 2 with a neighbour in column 3 of the same row, drawn half a row
  // lower. With the anchor in column 5, itself half a row low, the neighbour in column 6 must go
  // one row down to keep that offset, hence +1.
  return (X & 1) ? 1 : -1;
}

// The shape's cells moved so that its anchor (last cell in reading order) sits at (X, Y):
// anchor first, then the other cells from the second-last to the first.
std::vector<Cell> ShapeAt(const std::vector<Cell>& shape, int X, int Y, int columnLag) {
  const Cell a = shape.back();
  std::vector<Cell> out{{X, Y}};
  for (std::size_t k = shape.size() - 1; k-- > 0;) {
    const Cell c = shape[k];
    const int dx = c.x - a.x;
    out.push_back({X + dx, Y + c.y - a.y + ((dx & 1) ? columnLag : 0)});
  }
  return out;
}

// A position past the end of a short order yields block 0, which Attempt skips when block 0 is
// already laid.
int BlockOfOrder(std::string_view order, int position) {
  if (position < 0 || position >= static_cast<int>(order.size())) return 0;
  return BlockIndexOfLetter(order[static_cast<std::size_t>(position)]);
}

// Blocks in the order an attempt lays them: the panel order read from `rotation`, wrapping.
std::vector<int> LayingOrder(std::string_view order, int total, int rotation) {
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(total));
  // With 4 blocks and rotation 3 the positions are read as 3, 0, 1, 2. The modulo needs a total
  // above zero, which the callers check.
  for (int k = 0; k < total; ++k) out.push_back(BlockOfOrder(order, (rotation + k) % total));
  return out;
}

// Greedy first fit without backtracking: the scan starts at the bottom right, goes leftwards and
// then up, and a block that finds no anchor is passed over while the rest are still tried. An
// early block can use up room that a later one needs, so the rotation changes the outcome.
PanelAttempt Attempt(const std::vector<std::vector<Cell>>& blocks, std::string_view order, int w, int h,
                     int rotation, bool keepFreeBorder, PanelGrid* gridOut) {
  const int total = static_cast<int>(blocks.size());
  PanelGrid grid(w, h);
  PanelAttempt out;
  out.places.assign(blocks.size(), {});
  std::vector<bool> done(blocks.size(), false);
  for (int block : total > 0 ? LayingOrder(order, total, rotation) : std::vector<int>{}) {
    // An index past the blocks or a letter repeated would place a block twice: skip it.
    if (block >= total || done[static_cast<std::size_t>(block)]) continue;
    const auto& shape = blocks[static_cast<std::size_t>(block)];
    if (shape.empty()) continue;
    bool placed = false;
    for (int R = h - 1; R >= 0 && !placed; --R) {
      for (int C = w - 1; C >= 0 && !placed; --C) {
        const Cell anchor{C, R};
        if (!grid.Free(anchor)) continue;
        if (keepFreeBorder && !grid.NeighbourhoodFree(anchor)) continue;
        placed = CheckNextAlvPanel(grid, shape, C, R, ColumnCorrection(C, shape.back().x), keepFreeBorder,
                                   out.places[static_cast<std::size_t>(block)]);
      }
    }
    if (placed) {
      done[static_cast<std::size_t>(block)] = true;
      ++out.placedCount;
    }
  }
  // Blocks without cells are not counted, but a block the order never names is, so with such an
  // order allPlaced stays false.
  int needed = 0;
  for (const auto& b : blocks) needed += b.empty() ? 0 : 1;
  out.allPlaced = out.placedCount == needed;
  if (gridOut) *gridOut = grid;
  return out;
}

void Finish(PanelPacking& p, int w, int h) {
  const std::size_t n = p.places.size();
  p.xMin.assign(n, 0);
  p.xMax.assign(n, 0);
  int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
  for (std::size_t i = 0; i < n; ++i) {
    if (p.places[i].empty()) continue;
    int lo = INT_MAX, hi = INT_MIN;
    for (const Cell& c : p.places[i]) {
      lo = std::min(lo, c.x);
      hi = std::max(hi, c.x);
      minY = std::min(minY, c.y);
      maxY = std::max(maxY, c.y);
    }
    p.xMin[i] = lo;
    p.xMax[i] = hi;
    minX = std::min(minX, lo);
    maxX = std::max(maxX, hi);
  }
  if (minX == INT_MAX) {
    p.panelLagX = 0;
    p.panelLagY = 0;
    return;
  }
  // Centres the used columns in the panel: with w = 10 and columns 1 to 6 in use, the lag is 4.5 -
  // 3.5 = 1.
  p.panelLagX = static_cast<float>(w - 1) * 0.5f - static_cast<float>(minX + maxX) * 0.5f;
  p.panelLagY = static_cast<float>(h - 1) * 0.5f - static_cast<float>(minY + maxY) * 0.5f + 0.5f;
}

}  // namespace

bool CheckNextAlvPanel(PanelGrid& grid, const std::vector<Cell>& shape, int X, int Y, int columnLag,
                       bool keepFreeBorder, std::vector<Cell>& placesOut) {
  if (shape.empty()) return false;
  std::vector<Cell> places = ShapeAt(shape, X, Y, columnLag);
  // Nothing is taken until all cells have passed, so a refusal leaves the grid as it was, and the
  // shape's own cells do not break its free border.
  for (std::size_t k = 1; k < places.size(); ++k) {
    const Cell c = places[k];
    if (!grid.Inside(c) || !grid.Free(c)) return false;
    if (keepFreeBorder && !grid.NeighbourhoodFree(c)) return false;
  }
  for (const Cell& c : places) grid.Take(c);
  placesOut = std::move(places);
  return true;
}

PanelAttempt PlaceBlocksInPanel(const std::vector<std::vector<Cell>>& blockCells, std::string_view panelOrder,
                                int widthPanelAlv, int heightPanelAlv, int rotation, bool keepFreeBorder) {
  return Attempt(blockCells, panelOrder, widthPanelAlv, heightPanelAlv, rotation, keepFreeBorder, nullptr);
}

PanelPacking PackPanel(const std::vector<std::vector<Cell>>& blockCells, std::string_view panelOrder,
                       int widthPanelAlv, int heightPanelAlv) {
  const int w = std::max(widthPanelAlv, 0);
  const int h = std::max(heightPanelAlv, 0);
  const int total = static_cast<int>(blockCells.size());
  PanelPacking out;
  const int rotations = std::max(total, 1);

  // Every rotation is tried with borders before any without, so a bordered packing from the last
  // rotation beats a touching one from the first. With no blocks the first attempt succeeds.
  for (bool border : {true, false}) {
    for (int r = 0; r < rotations; ++r) {
      PanelAttempt a = Attempt(blockCells, panelOrder, w, h, r, border, nullptr);
      if (a.allPlaced) {
        out.places = std::move(a.places);
        out.rotation = r;
        out.fallback = border ? PanelFallback::None : PanelFallback::Touching;
        out.allPlaced = true;
        Finish(out, w, h);
        return out;
      }
    }
  }

  // Last resort, for a panel too small for the level: keep the touching attempt that placed
  // most, then give every block left over the place that overlaps the fewest taken places,
  // preferring places inside the panel. Overlapping blocks can still be dragged off one by one.
  int bestRotation = 0;
  // Starting at -1 lets rotation 0 count even if it places nothing; on a tie the earlier rotation
  // stays.
  int bestCount = -1;
  for (int r = 0; r < rotations; ++r) {
    const int count = Attempt(blockCells, panelOrder, w, h, r, false, nullptr).placedCount;
    if (count > bestCount) {
      bestCount = count;
      bestRotation = r;
    }
  }
  PanelGrid grid(w, h);
  // The counting attempts kept no grid. The same input gives the same result, so the best one is
  // run again for its taken places.
  PanelAttempt a = Attempt(blockCells, panelOrder, w, h, bestRotation, false, &grid);
  std::vector<int> order = total > 0 ? LayingOrder(panelOrder, total, bestRotation) : std::vector<int>{};
  for (int i = 0; i < total; ++i) order.push_back(i);  // blocks the order never names
  for (int block : order) {
    if (block >= total) continue;
    auto& places = a.places[static_cast<std::size_t>(block)];
    const auto& shape = blockCells[static_cast<std::size_t>(block)];
    if (!places.empty() || shape.empty()) continue;
    long bestScore = LONG_MAX;
    std::vector<Cell> best;
    // At least one anchor is tried even in a panel of zero size, so best is never left empty.
    for (int R = std::max(h, 1) - 1; R >= 0; --R) {
      for (int C = std::max(w, 1) - 1; C >= 0; --C) {
        std::vector<Cell> candidate = ShapeAt(shape, C, R, ColumnCorrection(C, shape.back().x));
        long outside = 0, overlap = 0;
        for (const Cell& c : candidate) {
          if (!grid.Inside(c)) ++outside;
          overlap += grid.TakenAt(c);
        }
        // A cell outside costs 1000, so a candidate with 7 overlaps inside the panel beats one
        // with a single cell outside. Equal scores keep the first anchor scanned, the lowest and
        // then the rightmost.
        const long score = outside * 1000 + overlap;
        if (score < bestScore) {
          bestScore = score;
          best = std::move(candidate);
        }
      }
    }
    for (const Cell& c : best) grid.Take(c);
    places = std::move(best);
  }
  out.places = std::move(a.places);
  out.rotation = bestRotation;
  out.fallback = PanelFallback::Overlapping;
  out.allPlaced = true;
  for (int i = 0; i < total; ++i) {
    if (!blockCells[static_cast<std::size_t>(i)].empty() && out.places[static_cast<std::size_t>(i)].empty()) {
      out.allPlaced = false;
    }
  }
  Finish(out, w, h);
  return out;
}

float LowestPanelRow(const std::vector<Cell>& places) {
  // Rows grow downwards, so the largest y is the lowest. Cells (2,4) and (3,4) give 4.5, while
  // (2,4) and (3,3) give 4. The list must not be empty, or INT_MIN is what comes back.
  int lowest = INT_MIN;
  for (const Cell& c : places) lowest = std::max(lowest, c.y);
  bool odd = false;
  for (const Cell& c : places) odd = odd || (c.y == lowest && (c.x & 1));
  return static_cast<float>(lowest) + (odd ? 0.5f : 0.0f);
}

Point2 BlockHomePosition(const BoardLayout& l, const PanelPacking& p, int block) {
  const auto i = static_cast<std::size_t>(block);
  if (block < 0 || i >= p.places.size() || p.places[i].empty()) return {};
  // Columns 2 to 5 with a lag of 1 give 3.5 + 1 = 4.5, still counted in columns.
  const float columns = static_cast<float>(p.xMin[i] + p.xMax[i]) * 0.5f + p.panelLagX;
  return {l.marginWidthPanel - l.screenWidth * 0.5f + columns * l.alvPanelSize * kGoldNumb,
          l.panelPosition + l.panelHeight * 0.5f -
              l.ratioAlv * l.alvPanelSize * (LowestPanelRow(p.places[i]) + p.panelLagY + 1.0f)};
}

}  // namespace kavo::level
