#include "level/ExactCoverSolver.h"

#include <algorithm>
#include <bit>

namespace kavo::level {

ExactCoverSolver::ExactCoverSolver(std::uint64_t target, const std::vector<std::vector<Cell>>& blocks)
    : target_(target),
      blockCount_(static_cast<int>(blocks.size())),
      sizes_(blocks.size(), 0),
      groupMask_(blocks.size(), 0),
      placements_(blocks.size()),
      byCell_(kBoardCells) {
  std::vector<std::vector<Axial>> shapes;
  for (const auto& b : blocks) shapes.push_back(CanonicalShape(b));
  for (int i = 0; i < blockCount_; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    sizes_[ui] = static_cast<int>(shapes[ui].size());
    for (int j = 0; j < blockCount_; ++j) {
      if (shapes[ui] == shapes[static_cast<std::size_t>(j)]) groupMask_[ui] |= std::uint64_t{1} << j;
    }
    if (shapes[ui].empty()) continue;
    // Try every translation that puts the shape's first cell on a board cell.
    const Axial origin = shapes[ui].front();
    for (int b = 0; b < kBoardCells; ++b) {
      const Axial at = ToAxial(CellOfBit(b));
      std::uint64_t mask = 0;
      bool fits = true;
      for (const Axial& a : shapes[ui]) {
        const Cell c = FromAxial({at.q + a.q - origin.q, at.r + a.r - origin.r});
        if (!OnBoard(c) || !(target >> BitIndex(c) & 1)) {
          fits = false;
          break;
        }
        mask |= BitOf(c);
      }
      if (fits) placements_[ui].push_back(mask);
    }
    for (std::uint64_t mask : placements_[ui]) {
      for (std::uint64_t m = mask; m; m &= m - 1) {
        byCell_[static_cast<std::size_t>(std::countr_zero(m))].push_back({i, mask});
      }
    }
  }
}

struct ExactCoverSolver::Search {
  const ExactCoverSolver& s;
  int cap;
  SolveResult result;
  std::vector<Placement> path;
  std::vector<int> pathChoices;

  // Sizes of the unused blocks that some subset can add up to (bit k: k cells).
  std::uint64_t SubsetSums(std::uint64_t used) const {
    std::uint64_t sums = 1;
    for (int i = 0; i < s.blockCount_; ++i) {
      if (!(used >> i & 1)) sums |= sums << s.sizes_[static_cast<std::size_t>(i)];
    }
    return sums;
  }

  // Every separate empty region must be fillable by some of the remaining blocks.
  bool RegionsFillable(std::uint64_t empty, std::uint64_t used) const {
    const std::uint64_t sums = SubsetSums(used);
    const auto& nb = BoardNeighbourMasks();
    while (empty) {
      std::uint64_t region = empty & (~empty + 1);
      std::uint64_t frontier = region;
      while (frontier) {
        std::uint64_t grow = 0;
        for (std::uint64_t f = frontier; f; f &= f - 1) grow |= nb[static_cast<std::size_t>(std::countr_zero(f))];
        grow &= empty & ~region;
        region |= grow;
        frontier = grow;
      }
      const int size = std::popcount(region);
      if (size >= 64 || !(sums >> size & 1)) return false;
      empty &= ~region;
    }
    return true;
  }

  bool Allowed(int block, std::uint64_t used) const {
    if (used >> block & 1) return false;
    // Only the lowest unused block of a shape is tried.
    const std::uint64_t free = s.groupMask_[static_cast<std::size_t>(block)] & ~used;
    return std::countr_zero(free) == block;
  }

  void Run(std::uint64_t covered, std::uint64_t used) {
    const std::uint64_t empty = s.target_ & ~covered;
    if (!empty) {
      if (result.solutions == 0) {
        result.first = path;
        for (int c : pathChoices) (c == 1 ? result.forcedSteps : result.branchingSteps) += 1;
      }
      ++result.solutions;
      return;
    }
    if (!RegionsFillable(empty, used)) return;
    // The empty cell with the fewest ways to be covered.
    int bestCell = -1;
    int bestCount = 1 << 30;
    for (std::uint64_t e = empty; e; e &= e - 1) {
      const int cell = std::countr_zero(e);
      int count = 0;
      for (const Candidate& c : s.byCell_[static_cast<std::size_t>(cell)]) {
        if (!(c.mask & covered) && Allowed(c.block, used)) ++count;
      }
      if (count < bestCount) {
        bestCount = count;
        bestCell = cell;
        if (count == 0) return;
      }
    }
    for (const Candidate& c : s.byCell_[static_cast<std::size_t>(bestCell)]) {
      if ((c.mask & covered) || !Allowed(c.block, used)) continue;
      ++result.nodes;
      path.push_back({c.block, c.mask});
      pathChoices.push_back(bestCount);
      Run(covered | c.mask, used | std::uint64_t{1} << c.block);
      path.pop_back();
      pathChoices.pop_back();
      if (result.solutions >= cap) {
        result.capped = true;
        return;
      }
    }
  }
};

SolveResult ExactCoverSolver::Solve(int cap) const {
  Search search{*this, std::max(cap, 1), {}, {}, {}};
  if (blockCount_ > 63) return search.result;
  search.Run(0, 0);
  return search.result;
}

}  // namespace kavo::level
