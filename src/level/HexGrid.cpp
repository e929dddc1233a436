/*
 * Geometry of the 9 by 6 hex board, with the same cells held in three forms: grid cells, axial
 * coordinates and a 64-bit mask. Neighbour tests and mirroring work on grid cells, where the
 * parity of the column decides what touches; comparing and moving shapes goes through axial
 * coordinates, where a move is plain addition. Masks hold board cells only, in bits 0 to 53, so
 * cells off the board are dropped before they become bits.
 */
#include "level/HexGrid.h"

#include <algorithm>
#include <climits>

namespace kavo::level {

std::array<Cell, 6> Neighbours(Cell c) {
  const int odd = c.x & 1;
  // Even columns touch rows y - 1 and y of the side columns; odd columns rows y and y + 1.
  const int top = odd ? c.y : c.y - 1;
  return {Cell{c.x, c.y - 1}, Cell{c.x, c.y + 1}, Cell{c.x - 1, top}, Cell{c.x - 1, top + 1},
          Cell{c.x + 1, top},  Cell{c.x + 1, top + 1}};
}

bool AreNeighbours(Cell a, Cell b) {
  for (const Cell& n : Neighbours(a)) {
    if (n == b) return true;
  }
  return false;
}

std::uint64_t MaskOf(const std::vector<Cell>& cells) {
  std::uint64_t m = 0;
  for (const Cell& c : cells) {
    // BitOf does not check its cell: (9, 0) would give bit 9, which belongs to (0, 1), and a
    // negative index would be an undefined shift.
    if (OnBoard(c)) m |= BitOf(c);
  }
  return m;
}

std::vector<Cell> CellsOf(std::uint64_t mask) {
  std::vector<Cell> out;
  for (int b = 0; b < kBoardCells; ++b) {
    if (mask >> b & 1) out.push_back(CellOfBit(b));
  }
  return out;
}

bool IsConnected(const std::vector<Cell>& cells) {
  if (cells.empty()) return false;
  std::vector<bool> seen(cells.size(), false);
  std::vector<std::size_t> stack{0};
  seen[0] = true;
  // Cells are counted when marked, not when popped, so one with several reached neighbours counts
  // once.
  std::size_t reached = 1;
  while (!stack.empty()) {
    const Cell c = cells[stack.back()];
    stack.pop_back();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (!seen[i] && AreNeighbours(c, cells[i])) {
        seen[i] = true;
        ++reached;
        stack.push_back(i);
      }
    }
  }
  return reached == cells.size();
}

// Cells (0, 0), (1, 0) and cells (1, 0), (2, 1) both give axial (0, 0), (1, 0), so equal lists
// mean the same shape, not rotated or mirrored.
std::vector<Axial> CanonicalShape(const std::vector<Cell>& cells) {
  std::vector<Axial> out;
  out.reserve(cells.size());
  int minQ = INT_MAX;
  int minR = INT_MAX;
  for (const Cell& c : cells) {
    const Axial a = ToAxial(c);
    out.push_back(a);
    minQ = std::min(minQ, a.q);
    minR = std::min(minR, a.r);
  }
  for (Axial& a : out) {
    a.q -= minQ;
    a.r -= minR;
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void SortReadingOrder(std::vector<Cell>& cells) {
  std::sort(cells.begin(), cells.end(),
            [](Cell a, Cell b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
}

std::vector<Cell> Translate(const std::vector<Cell>& cells, Axial by) {
  std::vector<Cell> out;
  out.reserve(cells.size());
  for (const Cell& c : cells) {
    const Axial a = ToAxial(c);
    out.push_back(FromAxial({a.q + by.q, a.r + by.r}));
  }
  return out;
}

std::vector<Cell> MirrorOnBoard(const std::vector<Cell>& cells) {
  std::vector<Cell> out;
  out.reserve(cells.size());
  for (const Cell& c : cells) out.push_back({kBoardWidth - 1 - c.x, c.y});
  return out;
}

const std::array<std::uint64_t, kBoardCells>& BoardNeighbourMasks() {
  static const std::array<std::uint64_t, kBoardCells> masks = [] {
    std::array<std::uint64_t, kBoardCells> m{};
    for (int b = 0; b < kBoardCells; ++b) {
      for (const Cell& n : Neighbours(CellOfBit(b))) {
        if (OnBoard(n)) m[b] |= BitOf(n);
      }
    }
    return m;
  }();
  return masks;
}

}  // namespace kavo::level
