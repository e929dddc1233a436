#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "level/LevelNumbering.h"
#include "level/LevelRecord.h"

namespace kavo::levelgen {

enum class Theme { Blob, Letters, Rainbow, Pictures };

// What one level set asks for: its pack's name, the blocks the player sees (b + e) and its look.
struct SetPlan {
  int setIndex = 0;
  bool newer = false;  // the newer version of sets 0..13
  std::string name;
  int minBlocks = 3;
  int maxBlocks = 5;
  Theme theme = Theme::Blob;
  double stoneChance = 0;  // share of levels with stones
  int maxDecoys = 0;
  double decoyFrom = 1.0;  // position in the pack (0..1) from which decoys appear
  double uniqueFrom = 0;   // position from which a single solution is required
  // Block counts follow position^rampPower through the range: below 1 the wide-range packs at
  // the end of the menu spend more of their levels near the top of the range.
  double rampPower = 1.0;
  int candidates = 1;  // levels made per slot; the hardest is kept
};

std::vector<SetPlan> AllSetPlans();  // sets 0..27, then the newer sets 0..13

struct Drawing;
// The drawing a slot of a themed pack draws its target from, or the one `skip` places further on
// in the pack's deal; nullptr for packs without drawings.
const Drawing* DealtDrawing(const SetPlan& plan, int slot, std::size_t skip = 0);

struct Grade {
  int solutions = 0;  // capped at kSolutionCap
  std::uint64_t nodes = 0;
  int forcedSteps = 0;
  int branchingSteps = 0;
  double difficulty = 0;
};

inline constexpr int kSolutionCap = 64;

Grade GradeLevel(const level::LevelRecord& record);

struct GeneratedLevel {
  level::LevelRecord record;
  Grade grade;
  std::string theme;  // the drawing or family the target came from
};

// Screens on which every shipped level must pack without falling back, as (width, rows) of the
// panel: both for levels of up to 10 main blocks and of more.
struct PanelSize {
  int width;
  int height;
  bool operator==(const PanelSize&) const = default;
};
std::vector<PanelSize> ReferencePanels(int blocksNumber);
bool PacksOnReferencePanels(const level::LevelRecord& record);

// Two levels are the same puzzle, and have the same key, when their board drawings (target and
// stones) match up to a translation and their blocks, decoys included, make the same multiset of
// shapes up to translation: how the target is cut and which letter (so colour) a block has do
// not count.
std::string LevelKey(const level::LevelRecord& record);

// Every level that repeats an earlier one of the list, as (index of the first, index of the
// repeat), in list order.
std::vector<std::pair<std::size_t, std::size_t>> FindRepeats(const std::vector<level::LevelRecord>& levels);

struct GeneratedSet {
  SetPlan plan;
  std::vector<GeneratedLevel> levels;  // in play order
};

// One set on its own, in generation order (before the cross-set check and the ordering by
// difficulty that GenerateAll adds).
GeneratedSet GenerateSet(const SetPlan& plan, std::uint64_t seed);

// Every set, sets 0..27 then the newer 0..13. Deterministic for a seed whatever `jobs` is.
std::vector<GeneratedSet> GenerateAll(std::uint64_t seed, int jobs);
// The same for some of the sets only, in the order given: no level repeats another of them.
std::vector<GeneratedSet> GenerateSets(const std::vector<SetPlan>& plans, std::uint64_t seed, int jobs);

std::string SetFileName(const SetPlan& plan);
// File name -> contents of every file of assets/levels.
std::vector<std::pair<std::string, std::string>> EncodeFiles(const std::vector<GeneratedSet>& sets);

inline constexpr std::uint64_t kDefaultSeed = 20261223;

}  // namespace kavo::levelgen
