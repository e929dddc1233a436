// The level solver: counts the ways to cover a level's target cells exactly with its blocks, and
// reports what the grading needs (search nodes, the first cover and how forced its steps were).
// The 54-cell board fits one machine word, so the search keeps its whole state in a few words:
// the covered cells, the placements still usable as bits, and the number of ways to cover each
// cell as bit-sliced counters that are brought up to date by subtraction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "level/HexGrid.h"

namespace kavo::level {

// One way to lay a block on the board.
struct Placement {
  int block = 0;
  std::uint64_t mask = 0;
};

struct SolveResult {
  int solutions = 0;      // distinct covers found, up to the cap
  bool capped = false;    // the search stopped at the cap
  std::uint64_t nodes = 0;  // placements tried
  // Along the first solution: decisions where the most constrained cell left one choice, and
  // those where it left several.
  int forcedSteps = 0;
  int branchingSteps = 0;
  std::vector<Placement> first;  // the first solution found
};

// Covers a set of board cells exactly with some of the given blocks, each used at most once and
// only translated. Unused blocks are fine, so decoys are simply left out; blocks of the same
// shape are interchangeable, so covers that differ only by swapping them count once.
//
// The search branches on the empty cell with the fewest ways to be covered (the lowest such
// cell on a tie) and tries its placements by block, then by board order; it gives up on a state
// where some separate empty region has a size that no choice of the remaining blocks adds up to.
// Nodes, the first solution and its forced steps follow from that order, and the level grading
// depends on them.
class ExactCoverSolver {
 public:
  ExactCoverSolver(std::uint64_t target, const std::vector<std::vector<Cell>>& blocks);

  SolveResult Solve(int cap) const;

  // Where block i fits inside the target, in board order of the cell its shape's first cell
  // lands on.
  std::span<const std::uint64_t> PlacementsOf(int block) const;

 private:
  template <int Words, int Slices>
  struct Search;
  template <int Words, int Slices>
  SolveResult SolveWith(int cap) const;
  template <int Words>
  SolveResult SolveIn(int cap) const;

  std::uint64_t target_;
  int blockCount_;
  int words_ = 0;   // words of placement bits; 0 when the search does not take the blocks
  int slices_ = 1;  // bits of the most ways any cell can be covered
  bool exactSizes_ = false;     // the blocks add up to the target: there are no decoys
  std::uint64_t rootReps_ = 0;  // the first block of every shape

  // Placements are numbered shape by shape (shapes in order of their first block); placement p
  // is bit p % 64 of word p / 64 in a row of words_ words. Everything the search reads lies in
  // one piece, at these offsets of table_:
  struct Layout {
    std::size_t masks = 0;            // per placement: its cells
    std::size_t conflicts = 0;        // per placement, a row: those it overlaps, itself too
    std::size_t coverers = 0;         // per board cell, a row: the placements covering it
    std::size_t shapePlacements = 0;  // per shape, a row: its placements
    std::size_t shapeBlocks = 0;      // per shape: its blocks
    std::size_t shapeOf = 0;          // per block: its shape
    std::size_t firstPlacement = 0;   // per shape, and one past the last: its first placement
    std::size_t rootLive = 0;         // a row: every placement
    std::size_t rootCounts = 0;       // ways to cover each cell at the start, bit-sliced
  } at_;
  std::vector<std::uint64_t> table_;
  // Per block its size (at most 63), then per placement its shape.
  std::vector<std::uint8_t> bytes_;
};

// The cells that touch any of `cells` on the board, by word shifts; the same as joining
// BoardNeighbourMasks() over them.
std::uint64_t TouchingCells(std::uint64_t cells);

}  // namespace kavo::level
