#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <set>

#include "level/ExactCoverSolver.h"
#include "level/LevelRecord.h"

namespace kavo::level {
namespace {

std::vector<Cell> Column(int x, int y0, int n) {
  std::vector<Cell> v;
  for (int i = 0; i < n; ++i) v.push_back({x, y0 + i});
  return v;
}

struct CountCase {
  const char* name;
  std::vector<Cell> target;
  std::vector<std::vector<Cell>> blocks;
  int solutions;
};

TEST(ExactCoverSolver, KnownCounts) {
  const CountCase cases[] = {
      // Bars of lengths 1, 2 and 3 in a column of 6: every order, 3! ways.
      {"bars 1 2 3", Column(4, 0, 6), {Column(0, 0, 1), Column(0, 0, 2), Column(0, 0, 3)}, 6},
      // Two equal dominoes tile a column of 4 one way: swapping them is no new solution.
      {"equal dominoes", Column(2, 1, 4), {Column(0, 0, 2), Column(5, 0, 2)}, 1},
      // Two equal singles and a domino: the domino at the top, middle or bottom.
      {"singles and domino", Column(2, 1, 4), {Column(0, 0, 1), Column(3, 3, 1), Column(0, 0, 2)}, 3},
      // A bar that does not fit the target's direction: no solution.
      {"wrong direction", {{0, 0}, {1, 0}, {2, 0}}, {Column(0, 0, 3)}, 0},
      // A full hexagon of 7 cells by its centre and six singles: the singles are alike.
      {"hexagon", {{4, 2}, {4, 1}, {4, 3}, {3, 1}, {3, 2}, {5, 1}, {5, 2}},
       {Column(0, 0, 1), Column(0, 0, 1), Column(0, 0, 1), Column(0, 0, 1), Column(0, 0, 1), Column(0, 0, 1),
        Column(0, 0, 1)},
       1},
  };
  for (const auto& tc : cases) {
    const ExactCoverSolver s(MaskOf(tc.target), tc.blocks);
    const SolveResult r = s.Solve(100);
    EXPECT_EQ(r.solutions, tc.solutions) << tc.name;
    EXPECT_FALSE(r.capped) << tc.name;
  }
}

TEST(ExactCoverSolver, DecoysAreLeftOutOrUsed) {
  // Main block: a bar of 3. Decoys: bars of 1 and 2, which can replace it in two orders, and
  // a bar of 4 that fits nowhere.
  const auto target = MaskOf(Column(3, 0, 3));
  EXPECT_EQ(ExactCoverSolver(target, {Column(0, 0, 3)}).Solve(10).solutions, 1);
  EXPECT_EQ(ExactCoverSolver(target, {Column(0, 0, 3), Column(0, 0, 4)}).Solve(10).solutions, 1);
  EXPECT_EQ(ExactCoverSolver(target, {Column(0, 0, 3), Column(0, 0, 1), Column(0, 0, 2)}).Solve(10).solutions, 3);
}

TEST(ExactCoverSolver, CapStopsTheSearch) {
  const ExactCoverSolver s(MaskOf(Column(4, 0, 6)), {Column(0, 0, 1), Column(0, 0, 2), Column(0, 0, 3)});
  const SolveResult r = s.Solve(2);
  EXPECT_EQ(r.solutions, 2);
  EXPECT_TRUE(r.capped);
}

TEST(ExactCoverSolver, FirstSolutionCoversTheTarget) {
  const LevelRecord sample{
      "000H000000GGHBE0000GHBBBEE00FFAAAEC000FFAADC00000000000000000000000II0000000I00000000I0000",
      "CHIEABGFD", "ABCDFHEG", 8, 1};
  const DecodedLevel d = DecodeLevel(sample);
  const ExactCoverSolver s(d.fillMask, d.alvCoordXY);
  const SolveResult r = s.Solve(1000);
  ASSERT_GE(r.solutions, 1);
  std::uint64_t covered = 0;
  for (const Placement& p : r.first) {
    EXPECT_EQ(covered & p.mask, 0u);
    covered |= p.mask;
  }
  EXPECT_EQ(covered, d.fillMask);
  EXPECT_EQ(r.forcedSteps + r.branchingSteps, static_cast<int>(r.first.size()));
  EXPECT_GE(r.nodes, r.first.size());
  // Each main block fits at least where the solution puts it.
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(s.PlacementsOf(i).empty());
}

// Brute force: every choice of "unused or one of its placements" per block; covers count once
// per multiset of (shape, cells).
int BruteForce(std::uint64_t target, const std::vector<std::vector<Cell>>& blocks) {
  const ExactCoverSolver s(target, blocks);
  std::set<std::multiset<std::pair<std::vector<Axial>, std::uint64_t>>> covers;
  std::vector<std::pair<std::vector<Axial>, std::uint64_t>> chosen;
  std::function<void(std::size_t, std::uint64_t)> go = [&](std::size_t i, std::uint64_t covered) {
    if (i == blocks.size()) {
      if (covered == target) covers.insert({chosen.begin(), chosen.end()});
      return;
    }
    go(i + 1, covered);
    for (std::uint64_t m : s.PlacementsOf(static_cast<int>(i))) {
      if (m & covered) continue;
      chosen.push_back({CanonicalShape(blocks[i]), m});
      go(i + 1, covered | m);
      chosen.pop_back();
    }
  };
  go(0, 0);
  return static_cast<int>(covers.size());
}

TEST(ExactCoverSolver, MatchesBruteForceOnSmallBoards) {
  std::uint64_t state = 12345;
  auto next = [&](int n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
  };
  int nonTrivial = 0;
  for (int round = 0; round < 300; ++round) {
    // A random connected target of 4..9 cells and 2..5 random small blocks (some repeated).
    std::vector<Cell> target{{4, 2}};
    const int size = 4 + next(6);
    while (static_cast<int>(target.size()) < size) {
      const Cell from = target[static_cast<std::size_t>(next(static_cast<int>(target.size())))];
      const Cell n = Neighbours(from)[static_cast<std::size_t>(next(6))];
      if (OnBoard(n) && std::find(target.begin(), target.end(), n) == target.end()) target.push_back(n);
    }
    std::vector<std::vector<Cell>> blocks;
    const int count = 2 + next(4);
    for (int b = 0; b < count; ++b) {
      if (b > 0 && next(4) == 0) {
        blocks.push_back(blocks.back());
        continue;
      }
      std::vector<Cell> shape{{4, 2}};
      const int bs = 1 + next(3);
      while (static_cast<int>(shape.size()) < bs) {
        const Cell n = Neighbours(shape[static_cast<std::size_t>(next(static_cast<int>(shape.size())))])[static_cast<std::size_t>(next(6))];
        if (std::find(shape.begin(), shape.end(), n) == shape.end()) shape.push_back(n);
      }
      blocks.push_back(shape);
    }
    const std::uint64_t mask = MaskOf(target);
    const int expected = BruteForce(mask, blocks);
    nonTrivial += expected > 0 ? 1 : 0;
    EXPECT_EQ(ExactCoverSolver(mask, blocks).Solve(1 << 20).solutions, expected) << "round " << round;
  }
  EXPECT_GT(nonTrivial, 20);  // the random cases must exercise real covers
}

// A plain count: branch on the lowest empty cell, whose covering placements all start there.
int LowestCellCount(std::uint64_t target, const std::vector<std::vector<Cell>>& blocks, int cap) {
  const ExactCoverSolver s(target, blocks);
  std::vector<std::vector<Axial>> shapes;
  std::vector<int> copies;
  std::vector<std::vector<std::pair<std::size_t, std::uint64_t>>> byLowest(kBoardCells);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto shape = CanonicalShape(blocks[i]);
    const auto g = static_cast<std::size_t>(std::find(shapes.begin(), shapes.end(), shape) - shapes.begin());
    if (g == shapes.size()) {
      shapes.push_back(shape);
      copies.push_back(0);
      for (std::uint64_t m : s.PlacementsOf(static_cast<int>(i))) byLowest[static_cast<std::size_t>(std::countr_zero(m))].push_back({g, m});
    }
    ++copies[g];
  }
  int found = 0;
  std::function<void(std::uint64_t)> go = [&](std::uint64_t covered) {
    const std::uint64_t empty = target & ~covered;
    if (!empty) {
      ++found;
      return;
    }
    for (const auto& [g, m] : byLowest[static_cast<std::size_t>(std::countr_zero(empty))]) {
      if (found >= cap || !copies[g] || (m & covered)) continue;
      --copies[g];
      go(covered | m);
      ++copies[g];
    }
  };
  go(0);
  return found;
}

std::vector<Cell> Bar(int length, Axial step) {
  std::vector<Cell> v;
  for (int k = 0; k < length; ++k) v.push_back(FromAxial({10 + k * step.q, 10 + k * step.r}));
  return v;
}

// Straight bars of 1 to 6 cells along the three axes on the whole board: 469 placements; with
// three small pieces more, 580, more than the narrower searches hold.
TEST(ExactCoverSolver, ManyPlacementsMatchAPlainCount) {
  std::vector<std::vector<Cell>> bars{Bar(1, {0, 1})};
  for (int length = 2; length <= 6; ++length) {
    for (const Axial step : {Axial{0, 1}, Axial{1, 0}, Axial{1, -1}}) bars.push_back(Bar(length, step));
  }
  auto more = bars;
  for (const auto& piece : {std::vector<Cell>{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {0, 1}, {1, 1}}, {{0, 0}, {1, 0}, {2, 0}}}) {
    more.push_back(piece);
  }
  const std::uint64_t board = (std::uint64_t{1} << kBoardCells) - 1;
  for (const auto* blocks : {&bars, &more}) {
    const ExactCoverSolver s(board, *blocks);
    std::size_t placements = 0;
    for (int i = 0; i < static_cast<int>(blocks->size()); ++i) placements += s.PlacementsOf(i).size();
    const SolveResult r = s.Solve(10);
    EXPECT_EQ(r.solutions, LowestCellCount(board, *blocks, 10)) << placements << " placements";
    EXPECT_TRUE(r.capped);
  }
}

// The region check finds neighbours by shifting words; they must be the grid's neighbours.
TEST(ExactCoverSolver, TouchingCellsAreTheGridNeighbours) {
  const auto& neighbours = BoardNeighbourMasks();
  std::uint64_t state = 777;
  for (int round = 0; round < kBoardCells + 200; ++round) {
    std::uint64_t cells = std::uint64_t{1} << (round % kBoardCells);
    if (round >= kBoardCells) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      cells = (state ^ state >> 29) & ((std::uint64_t{1} << kBoardCells) - 1);
    }
    std::uint64_t expected = 0;
    for (std::uint64_t m = cells; m; m &= m - 1) expected |= neighbours[static_cast<std::size_t>(std::countr_zero(m))];
    EXPECT_EQ(TouchingCells(cells), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace kavo::level
