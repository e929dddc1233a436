#pragma once

#include <cstdint>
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
class ExactCoverSolver {
 public:
  ExactCoverSolver(std::uint64_t target, const std::vector<std::vector<Cell>>& blocks);

  SolveResult Solve(int cap) const;

  // Where block i fits inside the target.
  const std::vector<std::uint64_t>& PlacementsOf(int block) const { return placements_[static_cast<std::size_t>(block)]; }

 private:
  struct Candidate {
    int block;
    std::uint64_t mask;
  };
  struct Search;

  std::uint64_t target_;
  int blockCount_;
  std::vector<int> sizes_;
  std::vector<std::uint64_t> groupMask_;  // per block: the blocks of its shape
  std::vector<std::vector<std::uint64_t>> placements_;
  std::vector<std::vector<Candidate>> byCell_;  // per board cell: placements covering it
};

}  // namespace kavo::level
