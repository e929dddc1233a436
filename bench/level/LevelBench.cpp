/*
 * Times the work done on puzzle levels: checking and grading them, searching for their exact
 * covers, and generating the whole set. Two of the benchmarks take their levels from LoadAll,
 * which reads and parses the files before timing starts. The hard search builds its own target and
 * blocks, and generation starts from a fixed seed, so neither calls LoadAll.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Generator.h"
#include "level/BoardLayout.h"
#include "level/ExactCoverSolver.h"
#include "level/PanelPacking.h"

namespace {

using namespace kavo;

std::vector<level::LevelRecord> LoadAll() {
  std::vector<level::LevelRecord> out;
  for (const auto& plan : levelgen::AllSetPlans()) {
    std::ifstream in(std::filesystem::path(KAVO_LEVEL_DIR) / levelgen::SetFileName(plan));
    std::stringstream ss;
    ss << in.rdbuf();
    // A set that does not parse adds no levels and raises no error; the "levels" counter below
    // shows how many were really measured.
    if (auto set = level::ParseLevelSet(ss.str())) {
      for (auto& [n, r] : *set) out.push_back(r);
    }
  }
  return out;
}

// Everything the shipped-level test does, plus the grading: per pass over all files.
void BM_VerifyAndGradeAllShipped(benchmark::State& state) {
  const auto levels = LoadAll();
  for (auto _ : state) {
    int good = 0;
    for (const auto& r : levels) {
      // The packing check runs only for a level whose validation came back empty, while grading
      // runs for every level, so failing levels make a pass cheaper.
      good += level::ValidateLevel(r).empty() && levelgen::PacksOnReferencePanels(r) ? 1 : 0;
      benchmark::DoNotOptimize(levelgen::GradeLevel(r));
    }
    benchmark::DoNotOptimize(good);
  }
  state.counters["levels"] = static_cast<double>(levels.size());
}
BENCHMARK(BM_VerifyAndGradeAllShipped)->Unit(benchmark::kMillisecond);

// Full solution counts (up to the grading cap) over every shipped level: nodes per second.
void BM_SolverNodes(benchmark::State& state) {
  const auto levels = LoadAll();
  // Decoding and solver construction happen here, outside the timed loop, which leaves only the
  // search in the figures.
  std::vector<level::ExactCoverSolver> solvers;
  for (const auto& r : levels) {
    const auto d = level::DecodeLevel(r);
    solvers.emplace_back(d.fillMask, d.alvCoordXY);
  }
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    for (const auto& s : solvers) nodes += s.Solve(levelgen::kSolutionCap).nodes;
  }
  // The count covers all levels and all iterations; kIsRate divides it by the measured time.
  state.counters["nodes_per_s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolverNodes)->Unit(benchmark::kMillisecond);

// A harder search than any shipped level: six full columns of the board by eighteen bars of
// 1, 2 and 3 cells (six of each), counted up to 1000 covers.
void BM_SolverHardSearch(benchmark::State& state) {
  std::vector<std::vector<level::Cell>> blocks;
  for (int k = 0; k < 18; ++k) {
    std::vector<level::Cell> bar;
    // Bar lengths cycle through 1, 2 and 3, which makes 6 × (1 + 2 + 3) = 36 cells, exactly the 6
    // by 6 target.
    for (int y = 0; y <= k % 3; ++y) bar.push_back({0, y});
    blocks.push_back(bar);
  }
  std::uint64_t target = 0;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) target |= level::BitOf({x, y});
  }
  const level::ExactCoverSolver s(target, blocks);
  std::uint64_t nodes = 0;
  int solutions = 0;
  for (auto _ : state) {
    const auto r = s.Solve(1000);
    nodes += r.nodes;
    // Overwritten, not added up: each pass repeats the same search, whereas nodes must accumulate
    // for the rate.
    solutions = r.solutions;
  }
  state.counters["solutions"] = solutions;
  state.counters["nodes_per_s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolverHardSearch)->Unit(benchmark::kMillisecond);

void BM_GenerateAll(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(levelgen::GenerateAll(levelgen::kDefaultSeed, 2));
}
// One pass is the whole measurement, instead of the library choosing a repeat count.
BENCHMARK(BM_GenerateAll)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
