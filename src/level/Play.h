#pragma once
// The rules of one level in play, on the 54-bit board the solver uses: which board cells a
// block would cover with its cell 0 on a given cell, landing and lifting blocks, the move
// count, reset, the win, and which block a hint reveals next. Nothing here knows a screen
// coordinate: the board's controller turns the finger into a board cell and asks; the view
// draws what this answers.
//
// A block's shape is its cells relative to its cell 0 in axial coordinates, so a block fits the
// same drawn shape on any column, whatever the parity of the column it lies on.
#include <cstdint>
#include <string_view>
#include <vector>

#include "level/HexGrid.h"
#include "level/LevelRecord.h"

namespace kavo::level {

class Play {
 public:
  Play() = default;
  // `blockCells` holds, per block (main blocks, then extra ones), its cells with cell 0 first,
  // in any grid of the board's convention (the panel places it is drawn at). A block without
  // cells never fits.
  Play(const DecodedLevel& level, const std::vector<std::vector<Cell>>& blockCells);

  int blockCount() const { return static_cast<int>(blocks_.size()); }
  int cellCount(int b) const { return static_cast<int>(blocks_[Index(b)].offsets.size()); }

  // The board cells block b would cover with its cell 0 on `anchor`, in the block's cell
  // order; empty when a cell would fall off the board, on a hole or a stone, or on a covered
  // cell. The block itself must not lie on the board (lift it first).
  std::vector<Cell> Fit(int b, Cell anchor) const;
  bool CanPlace(int b, Cell anchor) const { return !Fit(b, anchor).empty(); }

  // Picks block b up. When it lay on the board, its cells are free again and true is
  // returned; no move is counted yet.
  bool Lift(int b);
  // Lands block b with its cell 0 on `anchor` and counts a move; false, and nothing changes,
  // when it does not fit there.
  bool Place(int b, Cell anchor);
  // A held block let go where it does not fit flies home: a move when it was taken from the
  // board (`wasPlaced`, as Lift answered).
  void Drop(bool wasPlaced);
  // Sends every block on the board home, in index order, and returns them. Moves stay.
  std::vector<int> ResetAll();

  // Won once the covered cells reach the cells to fill, whichever blocks cover them.
  bool IsWon() const { return coveredCount() == cellsToFill_; }
  int moves() const { return moves_; }
  int cellsToFill() const { return cellsToFill_; }
  int coveredCount() const;
  std::uint64_t coveredMask() const { return covered_; }
  // Cells a block may still land on: shown, no stone, not covered.
  std::uint64_t freeMask() const { return coverable_ & ~covered_; }
  bool IsPlaced(int b) const { return blocks_[Index(b)].placed; }
  // The board cells block b covers while placed, in its cell order; empty otherwise.
  const std::vector<Cell>& CellsOf(int b) const { return blocks_[Index(b)].on; }

  // The block a hint reveals next: the first block of `hintOrder` that is a main block, not
  // yet revealed (bit b of `revealed`) and not on the board; -1 when there is none.
  int NextHintBlock(std::string_view hintOrder, std::uint32_t revealed) const;

 private:
  struct Block {
    std::vector<Axial> offsets;  // from cell 0
    std::vector<Cell> on;        // board cells while placed
    bool placed = false;
  };
  static std::size_t Index(int b) { return static_cast<std::size_t>(b); }

  std::vector<Block> blocks_;
  int mainBlocks_ = 0;
  std::uint64_t coverable_ = 0;
  std::uint64_t covered_ = 0;
  int cellsToFill_ = 0;
  int moves_ = 0;
};

}  // namespace kavo::level
