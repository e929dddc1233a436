// A plain Dancing Links exact-cover solver for the level instances, kept only as the yardstick
// for the level solver: the benchmark runs both on the same levels and checks that they count the
// same covers. One primary column per target cell, one secondary column per block shape that can
// be used as many times as there are blocks of that shape (covered once the last is used), one row
// per placement of a shape. It branches on the column with the fewest rows, the first one on a
// tie, and has no other pruning.
#pragma once

#include <cstdint>
#include <vector>

#include "level/HexGrid.h"

namespace kavo::bench {

class DancingLinks {
 public:
  DancingLinks(std::uint64_t target, const std::vector<std::vector<level::Cell>>& blocks);

  struct Result {
    int solutions = 0;  // up to the cap
    bool capped = false;
    std::uint64_t nodes = 0;  // rows tried
  };
  // Leaves the links as it found them, so it can be called again.
  Result Solve(int cap);

 private:
  void Cover(int c);
  void Uncover(int c);
  void Take(int c);
  void Untake(int c);
  void Search();

  // Node 0 is the root; 1..columns are column headers; the rest are row nodes.
  struct Link {
    int left, right, up, down, column;
  };
  std::vector<Link> links_;
  std::vector<int> size_;  // per column: rows in it
  std::vector<int> usesLeft_;  // per column: uses left before it is covered (1 for a cell)
  int cap_ = 1;
  Result result_;
};

}  // namespace kavo::bench
