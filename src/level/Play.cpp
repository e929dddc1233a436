/*
 * Keeps the state of one level in play as bit masks over the board cells. The constructor reduces
 * each block to axial offsets, Fit lays these on an anchor and tests them against the free cells,
 * and Place and Lift set and clear the block's bits in covered_, from which the win is counted.
 */
#include "level/Play.h"

#include <bit>

namespace kavo::level {

Play::Play(const DecodedLevel& level, const std::vector<std::vector<Cell>>& blockCells)
    : mainBlocks_(level.blocksNumber), coverable_(level.coverableMask), cellsToFill_(level.alvToFill) {
  blocks_.resize(blockCells.size());
  for (std::size_t b = 0; b < blockCells.size(); ++b) {
    const auto& cells = blockCells[b];
    if (cells.empty()) continue;
    const Axial origin = ToAxial(cells.front());
    for (const Cell& c : cells) {
      const Axial a = ToAxial(c);
      blocks_[b].offsets.push_back({a.q - origin.q, a.r - origin.r});
    }
  }
}

std::vector<Cell> Play::Fit(int b, Cell anchor) const {
  const Block& block = blocks_[Index(b)];
  if (block.offsets.empty() || block.placed) return {};
  const Axial origin = ToAxial(anchor);
  const std::uint64_t free = freeMask();
  std::vector<Cell> cells;
  cells.reserve(block.offsets.size());
  for (const Axial& o : block.offsets) {
    const Cell c = FromAxial({origin.q + o.q, origin.r + o.r});
    // One bad cell refuses the whole block. OnBoard comes first, so BitOf is asked only about
    // board cells.
    if (!OnBoard(c) || !(free & BitOf(c))) return {};
    cells.push_back(c);
  }
  return cells;
}

bool Play::Lift(int b) {
  Block& block = blocks_[Index(b)];
  if (!block.placed) return false;
  // block.on must still hold the cells here, as they say which bits to free.
  covered_ &= ~MaskOf(block.on);
  block.on.clear();
  block.placed = false;
  return true;
}

bool Play::Place(int b, Cell anchor) {
  std::vector<Cell> cells = Fit(b, anchor);
  if (cells.empty()) return false;
  Block& block = blocks_[Index(b)];
  covered_ |= MaskOf(cells);
  block.on = std::move(cells);
  block.placed = true;
  ++moves_;
  return true;
}

void Play::Drop(bool wasPlaced) {
  if (wasPlaced) ++moves_;
}

std::vector<int> Play::ResetAll() {
  std::vector<int> sent;
  for (int b = 0; b < blockCount(); ++b) {
    if (Lift(b)) sent.push_back(b);
  }
  return sent;
}

int Play::coveredCount() const { return std::popcount(covered_); }

int Play::NextHintBlock(std::string_view hintOrder, std::uint32_t revealed) const {
  for (const char letter : hintOrder) {
    // Stray characters are skipped, unlike in BlockIndexOfLetter, where they stand for block 0. b
    // is at most 25, so the shift stays within the 32 bits of revealed.
    if (letter < 'A' || letter > 'Z') continue;
    const int b = letter - 'A';
    if (b >= mainBlocks_ || b >= blockCount()) continue;
    if ((revealed >> b) & 1u) continue;
    if (blocks_[Index(b)].placed) continue;
    return b;
  }
  return -1;
}

}  // namespace kavo::level
