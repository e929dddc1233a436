// The level solver against a plain Dancing Links solver, on every shipped level and on one hard
// search. First both count the covers of every level at several caps and must agree; then both
// are timed, and a summary gives Dancing Links' time divided by ours and the nodes a second of
// each. Run it on one core: taskset -c 2 build/release/bench/solver/solver_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "DancingLinks.h"
#include "Generator.h"
#include "level/ExactCoverSolver.h"

namespace {

using namespace kavo;

struct Instance {
  std::string name;
  std::uint64_t target = 0;
  std::vector<std::vector<level::Cell>> blocks;
};

std::vector<Instance> ShippedLevels() {
  std::vector<Instance> out;
  for (const auto& plan : levelgen::AllSetPlans()) {
    const std::string file = levelgen::SetFileName(plan);
    std::ifstream in(std::filesystem::path(KAVO_LEVEL_DIR) / file);
    std::stringstream ss;
    ss << in.rdbuf();
    if (auto set = level::ParseLevelSet(ss.str())) {
      for (const auto& [number, record] : *set) {
        const auto d = level::DecodeLevel(record);
        out.push_back({file + " level " + std::to_string(number), d.fillMask, d.alvCoordXY});
      }
    }
  }
  return out;
}

// Six full columns of the board by eighteen bars of 1, 2 and 3 cells (six of each), counted up
// to 1000 covers: a wider search than any shipped level's.
Instance HardSearch() {
  Instance h{"hard search", 0, {}};
  for (int k = 0; k < 18; ++k) {
    std::vector<level::Cell> bar;
    for (int y = 0; y <= k % 3; ++y) bar.push_back({0, y});
    h.blocks.push_back(bar);
  }
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) h.target |= level::BitOf({x, y});
  }
  return h;
}
constexpr int kHardCap = 1000;

const std::vector<Instance>& Levels() {
  static const std::vector<Instance> levels = ShippedLevels();
  return levels;
}

const Instance& Hard() {
  static const Instance hard = HardSearch();
  return hard;
}

std::vector<level::ExactCoverSolver> Ours(const std::vector<Instance>& instances) {
  std::vector<level::ExactCoverSolver> out;
  out.reserve(instances.size());
  for (const auto& i : instances) out.emplace_back(i.target, i.blocks);
  return out;
}

std::vector<bench::DancingLinks> Links(const std::vector<Instance>& instances) {
  std::vector<bench::DancingLinks> out;
  out.reserve(instances.size());
  for (const auto& i : instances) out.emplace_back(i.target, i.blocks);
  return out;
}

// Nodes of one pass, by benchmark name, for the summary.
std::map<std::string, double>& PassNodes() {
  static std::map<std::string, double> nodes;
  return nodes;
}

template <typename Solvers>
void SolveAll(benchmark::State& state, const char* name, Solvers solvers, int cap) {
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    for (auto& s : solvers) nodes += s.Solve(cap).nodes;
  }
  state.counters["nodes_per_s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  PassNodes()[name] = static_cast<double>(nodes) / static_cast<double>(state.iterations());
}

void BM_OursShipped(benchmark::State& state) { SolveAll(state, __func__, Ours(Levels()), levelgen::kSolutionCap); }
void BM_LinksShipped(benchmark::State& state) { SolveAll(state, __func__, Links(Levels()), levelgen::kSolutionCap); }
void BM_OursHard(benchmark::State& state) { SolveAll(state, __func__, Ours({Hard()}), kHardCap); }
void BM_LinksHard(benchmark::State& state) { SolveAll(state, __func__, Links({Hard()}), kHardCap); }

// With the setup of each solver counted too, as the generator and the level check use them: one
// solver built per level and solved once.
template <typename Solver>
void BuildAndSolveAll(benchmark::State& state, const char* name) {
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    for (const auto& i : Levels()) nodes += Solver(i.target, i.blocks).Solve(levelgen::kSolutionCap).nodes;
  }
  state.counters["nodes_per_s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  PassNodes()[name] = static_cast<double>(nodes) / static_cast<double>(state.iterations());
}
void BM_OursBuildAndSolveShipped(benchmark::State& state) { BuildAndSolveAll<level::ExactCoverSolver>(state, __func__); }
void BM_LinksBuildAndSolveShipped(benchmark::State& state) { BuildAndSolveAll<bench::DancingLinks>(state, __func__); }

BENCHMARK(BM_OursShipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinksShipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursHard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinksHard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursBuildAndSolveShipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinksBuildAndSolveShipped)->Unit(benchmark::kMillisecond);

// Both solvers must count the same covers (and agree on reaching the cap) everywhere.
bool SameCounts() {
  std::vector<Instance> all = Levels();
  const std::size_t shipped = all.size();
  all.push_back(Hard());
  const auto ours = Ours(all);
  auto links = Links(all);
  int differing = 0;
  for (const int cap : {2, levelgen::kSolutionCap, 100000}) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      const auto a = ours[i].Solve(cap);
      const auto b = links[i].Solve(cap);
      if (a.solutions != b.solutions || a.capped != b.capped) {
        if (++differing <= 10) {
          std::printf("%s at cap %d: %d covers%s, Dancing Links %d%s\n", all[i].name.c_str(), cap, a.solutions,
                      a.capped ? " (capped)" : "", b.solutions, b.capped ? " (capped)" : "");
        }
      }
    }
  }
  std::printf("same counts: %s on %zu shipped levels and the hard search, at caps 2, %d and 100000\n",
              differing == 0 ? "yes" : "NO", shipped, levelgen::kSolutionCap);
  return differing == 0;
}

// Keeps the fastest time a pass of each benchmark took, for the summary.
class Reporter : public benchmark::ConsoleReporter {
 public:
  Reporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      const double ms = r.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      auto [it, fresh] = best.emplace(r.run_name.function_name, ms);
      if (!fresh) it->second = std::min(it->second, ms);
    }
  }
  std::map<std::string, double> best;  // ms a pass
};

void Summary(const Reporter& reporter) {
  std::printf("\n%-26s %12s %12s %14s %14s %8s\n", "case", "ours ms", "DLX ms", "ours nodes/s", "DLX nodes/s", "DLX/ours");
  const char* cases[][3] = {{"every shipped level, cap 64", "BM_OursShipped", "BM_LinksShipped"},
                            {"hard search, cap 1000", "BM_OursHard", "BM_LinksHard"},
                            {"shipped, with setup", "BM_OursBuildAndSolveShipped", "BM_LinksBuildAndSolveShipped"}};
  for (const auto& c : cases) {
    const auto ours = reporter.best.find(c[1]);
    const auto links = reporter.best.find(c[2]);
    if (ours == reporter.best.end() || links == reporter.best.end()) continue;
    const double oursNodes = PassNodes()[c[1]], linksNodes = PassNodes()[c[2]];
    std::printf("%-26s %12.3f %12.3f %13.2fM %13.2fM %7.2fx\n", c[0], ours->second, links->second,
                oursNodes / ours->second / 1e3, linksNodes / links->second / 1e3, links->second / ours->second);
    std::printf("%-26s %12.0f %12.0f   nodes a pass\n", "", oursNodes, linksNodes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!SameCounts()) return 1;
  std::fflush(stdout);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  Summary(reporter);
  return 0;
}
