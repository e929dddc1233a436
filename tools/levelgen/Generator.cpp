/*
 * Makes sets of puzzle levels for a hex board from a seed: a plan sets block counts, theme, stones
 * and decoys, and each slot of the set gets a level drawn at random until one passes. A try shapes
 * a target, cuts it into connected blocks, adds decoys, then decodes its own record and keeps it
 * only if it can be solved and its panel packs on the reference screens. GenerateSets does this on
 * several threads, then, on one thread and in a fixed order, remakes repeats and sorts each set by
 * grade. Random numbers come from seed, set, slot and salt, so adding, dropping or reordering a
 * draw changes the levels that follow from it.
 */
#include "Generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <atomic>
#include <optional>
#include <thread>

#include "Random.h"
#include "Shapes.h"
#include "level/BoardLayout.h"
#include "level/ExactCoverSolver.h"
#include "level/PanelPacking.h"

namespace kavo::levelgen {

using level::Axial;
using level::Cell;
using level::kBoardHeight;
using level::kBoardWidth;

// Both families of sets read the same table, so a row's place is its setIndex and neither
// kPackCount nor kNewerSetCount may exceed the 28 rows.
std::vector<SetPlan> AllSetPlans() {
  // setIndex, name, b + e range, theme, stones, decoys (max, from), single solution from.
  struct Row {
    const char* name;
    int lo, hi;
    Theme theme;
    double stones;
    int decoys;
    double decoyFrom;
    double uniqueFrom;
  };
  // A range such as 3, 5 counts main blocks and decoys together. The last three numbers are shares
  // of the way through the pack, from 0 at the first slot to 1 at the last, except that the decoy
  // maximum is a plain count.
  static const Row rows[28] = {
      {"Novice", 3, 5, Theme::Blob, 0, 0, 1, 0.5},
      {"Beginner", 5, 6, Theme::Blob, 0, 0, 1, 0.4},
      {"Junior", 3, 6, Theme::Blob, 0.15, 0, 1, 0.3},
      {"Regular", 3, 6, Theme::Blob, 0.25, 0, 1, 0.2},
      {"Advanced", 5, 6, Theme::Blob, 0.2, 0, 1, 0.1},
      {"Senior", 6, 7, Theme::Blob, 0.25, 0, 1, 0.1},
      {"Expert", 7, 8, Theme::Blob, 0.25, 1, 0.75, 0},
      {"Master", 8, 9, Theme::Blob, 0.3, 1, 0.6, 0},
      {"Great Master", 9, 10, Theme::Blob, 0.3, 1, 0.5, 0},
      {"Letter & Co", 6, 10, Theme::Letters, 0, 1, 0.6, 0},
      {"Specialist", 7, 10, Theme::Blob, 0.35, 2, 0.4, 0},
      {"5 Mania", 5, 5, Theme::Blob, 0.2, 1, 0.6, 0},
      {"6 Mania", 6, 6, Theme::Blob, 0.25, 1, 0.5, 0},
      {"7 Mania", 7, 7, Theme::Blob, 0.3, 1, 0.4, 0},
      {"Scientist", 6, 7, Theme::Blob, 0.35, 1, 0.3, 0},
      {"Scholar", 7, 8, Theme::Blob, 0.35, 2, 0.3, 0},
      {"Rainbow A", 5, 8, Theme::Rainbow, 0, 1, 0.5, 0},
      {"Rainbow B", 5, 8, Theme::Rainbow, 0, 2, 0.4, 0},
      {"Champion", 8, 9, Theme::Blob, 0.4, 2, 0.3, 0},
      {"Genious", 9, 10, Theme::Blob, 0.4, 2, 0.25, 0},
      {"Hero", 10, 11, Theme::Blob, 0.4, 2, 0.2, 0},
      {"Rainbow C", 8, 11, Theme::Rainbow, 0, 2, 0.3, 0},
      {"Rainbow D", 8, 11, Theme::Rainbow, 0, 2, 0.2, 0},
      {"8 Mania", 8, 8, Theme::Blob, 0.4, 2, 0.2, 0},
      {"9 Mania", 9, 9, Theme::Blob, 0.4, 2, 0.2, 0},
      {"Kavo Artist", 6, 11, Theme::Pictures, 0, 1, 0.4, 0},
      {"Kavo Creator", 6, 12, Theme::Pictures, 0, 2, 0.3, 0},
      {"Demigod", 7, 12, Theme::Blob, 0.45, 3, 0.1, 0},
  };
  std::vector<SetPlan> plans;
  for (int newer = 0; newer < 2; ++newer) {
    for (int k = 0; k < (newer ? level::kNewerSetCount : level::kPackCount); ++k) {
      const Row& r = rows[k];
      SetPlan p;
      p.setIndex = k;
      p.newer = newer == 1;
      p.name = r.name;
      p.minBlocks = r.lo;
      p.maxBlocks = r.hi;
      p.theme = r.theme;
      p.stoneChance = r.stones;
      p.maxDecoys = r.decoys;
      p.decoyFrom = r.decoyFrom;
      p.uniqueFrom = r.uniqueFrom;
      // A power below 1 lifts the block count early in the pack: a quarter of the way through, 0.5
      // gives 0.25^0.5 = 0.5 of the range instead of 0.25.
      if (k == 10 || k == 16 || k == 17) p.rampPower = 0.7;
      if (k == 21 || k == 22 || k >= 25) p.rampPower = 0.5;
      // The last packs keep the hardest of a few candidates per level.
      if (k >= 18) p.candidates = k == 27 ? 4 : 1 + (k - 18) / 4;
      if (p.newer) {
        // The newer sets teach more gently: stones and decoys come later, a single solution
        // is asked for only once the pack is under way.
        p.stoneChance *= 0.6;
        // Expert's decoys move from 0.75 to 0.9 of the pack. The cap at 1.0 keeps the start on the
        // scale that GenerateLevel compares with its slot position.
        p.decoyFrom = std::min(1.0, p.decoyFrom + 0.15);
        p.uniqueFrom = std::min(1.0, p.uniqueFrom + 0.2);
      }
      plans.push_back(p);
    }
  }
  return plans;
}

// Panel size depends on the block count as well as on the screen, so the list is worked out for
// each count. Screens that lead to the same panel are listed once, which saves packing it again.
std::vector<PanelSize> ReferencePanels(int blocksNumber) {
  static const int screens[5][2] = {{1080, 1920}, {1080, 2340}, {1080, 2520}, {1536, 2048}, {450, 975}};
  std::vector<PanelSize> out;
  for (const auto& s : screens) {
    for (bool banner : {false, true}) {
      const auto l = level::ComputeBoardLayout({s[0], s[1], banner, 0.866f, blocksNumber});
      const PanelSize p{l.widthPanelAlv, l.heightPanelAlv};
      if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
  }
  return out;
}

// Needs record.p to be filled in, since the packing follows that order. A packing that had to use
// one of the fallbacks counts as a failure, even if it is only on one of the panels.
bool PacksOnReferencePanels(const level::LevelRecord& record) {
  const auto d = level::DecodeLevel(record);
  for (const PanelSize& p : ReferencePanels(record.b)) {
    if (level::PackPanel(d.alvCoordXY, record.p, p.width, p.height).fallback != level::PanelFallback::None) {
      return false;
    }
  }
  return true;
}

// Two levels are repeats when their keys are equal. Only shifts are evened out for the board, so a
// mirrored drawing gets a key of its own.
std::string LevelKey(const level::LevelRecord& record) {
  const auto d = level::DecodeLevel(record);
  // The board drawing moves as a whole: target, stones and any loose coverable cell keep their
  // places relative to one another.
  const std::uint64_t groups[3] = {d.fillMask, d.stoneMask, d.coverableMask & ~d.fillMask};
  // The shift is taken in axial coordinates because odd columns sit half a row lower: in x and y,
  // the same drawing moved by one column would get different offsets.
  Axial origin{1 << 20, 1 << 20};
  for (const Cell& c : level::CellsOf(groups[0] | groups[1] | groups[2])) {
    origin.q = std::min(origin.q, level::ToAxial(c).q);
    origin.r = std::min(origin.r, level::ToAxial(c).r);
  }
  std::string key;
  auto put = [&](const std::vector<Axial>& v) {
    for (const Axial& a : v) key += std::to_string(a.q) + "," + std::to_string(a.r) + ";";
    // The bar is written for an empty group too, so a board without stones cannot read like one
    // whose stones are listed as target cells.
    key += "|";
  };
  for (const std::uint64_t mask : groups) {
    std::vector<Axial> cells;
    for (const Cell& c : level::CellsOf(mask)) {
      const Axial a = level::ToAxial(c);
      cells.push_back({a.q - origin.q, a.r - origin.r});
    }
    // Sorting makes the text independent of the order in which the cells were visited.
    std::sort(cells.begin(), cells.end());
    put(cells);
  }
  // The player sees one panel of blocks and cannot tell a decoy from a main block, so all of
  // them make one multiset of shapes; where each lies in the solution does not matter.
  std::vector<std::vector<Axial>> shapes;
  for (const auto& cells : d.alvCoordXY) shapes.push_back(level::CanonicalShape(cells));
  std::sort(shapes.begin(), shapes.end());
  key += "#";
  for (const auto& s : shapes) put(s);
  return key;
}

// Each repeat is paired with the first level that had its key, not with the one just before: equal
// levels at 2, 5 and 9 give (2, 5) and (2, 9).
std::vector<std::pair<std::size_t, std::size_t>> FindRepeats(const std::vector<level::LevelRecord>& levels) {
  std::vector<std::pair<std::size_t, std::size_t>> repeats;
  std::map<std::string, std::size_t> first;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const auto [it, fresh] = first.emplace(LevelKey(levels[i]), i);
    if (!fresh) repeats.emplace_back(it->second, i);
  }
  return repeats;
}

Grade GradeLevel(const level::LevelRecord& record) {
  const auto d = level::DecodeLevel(record);
  const level::ExactCoverSolver solver(d.fillMask, d.alvCoordXY);
  // The count stops at kSolutionCap, so levels with more solutions than that get the same
  // deduction below.
  const auto r = solver.Solve(kSolutionCap);
  Grade g;
  g.solutions = r.solutions;
  g.nodes = r.nodes;
  g.forcedSteps = r.forcedSteps;
  g.branchingSteps = r.branchingSteps;
  // More search and more real choices make a level harder; many solutions make it easier.
  g.difficulty = std::log2(1.0 + static_cast<double>(r.nodes)) + 0.8 * record.e + 0.15 * (record.b + record.e) +
                 0.04 * d.alvToFill + 0.3 * r.branchingSteps - 0.7 * std::log2(std::max(1, r.solutions));
  return g;
}

namespace {

using CellSet = std::vector<Cell>;

bool Contains(const CellSet& s, Cell c) { return std::find(s.begin(), s.end(), c) != s.end(); }

int NeighboursIn(const CellSet& s, Cell c) {
  int n = 0;
  for (const Cell& m : level::Neighbours(c)) n += Contains(s, m) ? 1 : 0;
  return n;
}

// Only 'X' becomes target. Cells marked '1' are appended to stones if the caller passes a list;
// with nullptr they are dropped. Mirroring swaps columns about the middle one, so column 1 becomes
// 7.
CellSet FromDrawing(const Drawing& d, bool mirror, CellSet* stones) {
  CellSet cells;
  for (int y = 0; y < kBoardHeight; ++y) {
    for (int x = 0; x < kBoardWidth; ++x) {
      const char ch = d.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const Cell c{mirror ? kBoardWidth - 1 - x : x, y};
      if (ch == 'X') cells.push_back(c);
      if (ch == '1' && stones) stones->push_back(c);
    }
  }
  return cells;
}

// A compact blob of about n cells grown from the middle; mirrored about the middle column when
// symmetric.
CellSet GrowBlob(int n, bool symmetric, double compactness, Random& rng) {
  CellSet s;
  const Cell start{4, rng.Between(2, 3)};
  s.push_back(start);
  // The frontier is rebuilt for each new cell, because the weights depend on what has been added
  // so far.
  while (static_cast<int>(s.size()) < n) {
    std::vector<std::pair<double, Cell>> frontier;
    for (const Cell& c : s) {
      for (const Cell& m : level::Neighbours(c)) {
        if (!level::OnBoard(m) || Contains(s, m)) continue;
        // A symmetric blob chooses only among columns up to the middle; the other half comes from
        // the mirrored cell added with each choice.
        if (symmetric && m.x > 4) continue;
        bool dup = false;
        for (auto& f : frontier) dup = dup || f.second == m;
        if (dup) continue;
        const int k = NeighboursIn(s, m);
        // Cells that close a gap and stay near the middle keep the shape round.
        const double ddx = (m.x - start.x) * 0.76326;
        const double ddy = (m.y + ((m.x & 1) ? 0.5 : 0.0) - start.y) * 0.866;
        // Height differences count 1.6 times in the squared distance, so the blob tends to spread
        // sideways rather than up and down.
        const double near = 1.0 / (1.0 + 0.08 * (ddx * ddx + ddy * ddy * 1.6));
        // Being touched by more cells weighs heavily: at a compactness of 2.2, a cell with three
        // neighbours in the blob gets about 11 times the weight of a cell with one.
        frontier.push_back({std::pow(static_cast<double>(k), compactness) * near * (0.5 + rng.Unit()), m});
      }
    }
    // No free cell is left to add, so the blob comes back smaller than asked.
    if (frontier.empty()) break;
    double total = 0;
    for (auto& f : frontier) total += f.first;
    double pick = rng.Unit() * total;
    // A weighted draw: pick runs down through the weights until it reaches zero. Starting from the
    // last cell covers the case where rounding leaves a little of pick over.
    Cell chosen = frontier.back().second;
    for (auto& f : frontier) {
      pick -= f.first;
      if (pick <= 0) {
        chosen = f.second;
        break;
      }
    }
    s.push_back(chosen);
    const Cell mirror{kBoardWidth - 1 - chosen.x, chosen.y};
    // Adding a pair can overshoot n by one cell. A cell in the middle column is its own mirror and
    // must not be added twice.
    if (symmetric && mirror != chosen) s.push_back(mirror);
  }
  return s;
}

// Steps between two hexes: for dq = 2 and dr = -1 this gives (2 + 1 + 1) / 2 = 2.
int CubeDistance(Axial a, Axial b) {
  const int dq = a.q - b.q, dr = a.r - b.r;
  return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}

// Concentric arcs around a centre below the board: the bands of a rainbow.
struct Arch {
  CellSet cells;
  std::vector<CellSet> bands;  // each in order along the arc
};

// Bands run from the outer ring inwards, each holding the board cells at exactly distance d from
// the centre. The trims leave out whole columns at the sides.
Arch MakeArch(int centreRow, int outer, int thickness, int trimLeft, int trimRight) {
  const Axial centre = level::ToAxial({4, centreRow});
  Arch a;
  for (int d = outer; d > outer - thickness && d > 0; --d) {
    std::vector<std::pair<double, Cell>> band;
    for (int y = 0; y < kBoardHeight; ++y) {
      for (int x = trimLeft; x < kBoardWidth - trimRight; ++x) {
        const Cell c{x, y};
        if (CubeDistance(level::ToAxial(c), centre) != d) continue;
        const double px = x * 0.76326, py = (y + ((x & 1) ? 0.5 : 0.0)) * 0.866;
        const double cx = 4 * 0.76326, cy = centreRow * 0.866;
        band.push_back({std::atan2(cy - py, px - cx), c});
      }
    }
    // For cells above the centre, a falling angle runs from the left end over the top to the right
    // end. CutArch relies on this order, as it cuts a band into runs of consecutive cells.
    std::sort(band.begin(), band.end(), [](auto& l, auto& r) { return l.first > r.first; });
    CellSet ordered;
    for (auto& b : band) ordered.push_back(b.second);
    // Rings that miss the board are skipped, so a stored band has at least one cell.
    if (ordered.empty()) continue;
    a.bands.push_back(ordered);
    for (const Cell& c : ordered) a.cells.push_back(c);
  }
  return a;
}

// Cuts `cells` into `count` connected pieces of minSize..maxSize cells by growing them from
// far-apart seeds, the smallest piece first.
std::vector<CellSet> CutIntoBlocks(const CellSet& cells, int count, int minSize, int maxSize, Random& rng) {
  const int n = static_cast<int>(cells.size());
  // With sizes 3 to 5, four blocks need 12 to 20 cells; outside that no cut can exist.
  if (count <= 0 || n < count * minSize || n > count * maxSize) return {};
  std::map<Cell, int> owner;
  // The map serves two purposes: its keys tell which cells belong to the shape, and its value is
  // the owning piece, or -1 while the cell is free.
  for (const Cell& c : cells) owner[c] = -1;
  auto distances = [&](Cell from) {
    std::map<Cell, int> dist{{from, 0}};
    std::vector<Cell> queue{from};
    for (std::size_t i = 0; i < queue.size(); ++i) {
      for (const Cell& m : level::Neighbours(queue[i])) {
        if (owner.count(m) && !dist.count(m)) {
          dist[m] = dist[queue[i]] + 1;
          queue.push_back(m);
        }
      }
    }
    return dist;
  };
  std::vector<Cell> seeds{cells[static_cast<std::size_t>(rng.Below(n))]};
  std::map<Cell, int> nearest = distances(seeds[0]);
  // The walk from the first seed did not reach all cells, so the shape is in several parts and
  // cannot be shared out by growing.
  if (static_cast<int>(nearest.size()) != n) return {};
  // Each further seed is drawn from the cells farthest from their nearest seed, so the pieces
  // start with room around them.
  while (static_cast<int>(seeds.size()) < count) {
    int best = -1;
    std::vector<Cell> far;
    for (const auto& [c, d] : nearest) {
      if (d > best) {
        best = d;
        far.clear();
      }
      if (d == best) far.push_back(c);
    }
    if (best <= 0) return {};
    const Cell s = far[static_cast<std::size_t>(rng.Below(static_cast<int>(far.size())))];
    seeds.push_back(s);
    for (const auto& [c, d] : distances(s)) nearest[c] = std::min(nearest[c], d);
  }
  std::vector<CellSet> pieces(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    pieces[static_cast<std::size_t>(i)].push_back(seeds[static_cast<std::size_t>(i)]);
    owner[seeds[static_cast<std::size_t>(i)]] = i;
  }
  int assigned = count;
  // A piece without a free neighbour is out for good, because cells that have an owner are not
  // released again.
  std::vector<bool> stuck(static_cast<std::size_t>(count), false);
  while (assigned < n) {
    int piece = -1;
    for (int i = 0; i < count; ++i) {
      if (stuck[static_cast<std::size_t>(i)]) continue;
      if (static_cast<int>(pieces[static_cast<std::size_t>(i)].size()) >= maxSize) continue;
      // The smallest piece that can still grow goes next, which keeps sizes even and helps each
      // reach minSize. A coin decides ties, so the first seed is not favoured.
      if (piece < 0 || pieces[static_cast<std::size_t>(i)].size() < pieces[static_cast<std::size_t>(piece)].size() ||
          (pieces[static_cast<std::size_t>(i)].size() == pieces[static_cast<std::size_t>(piece)].size() && rng.Chance(0.5))) {
        piece = i;
      }
    }
    // Cells remain, but each piece is either full or walled in.
    if (piece < 0) return {};
    auto& p = pieces[static_cast<std::size_t>(piece)];
    std::vector<std::pair<double, Cell>> frontier;
    for (const Cell& c : p) {
      for (const Cell& m : level::Neighbours(c)) {
        auto it = owner.find(m);
        if (it == owner.end() || it->second != -1) continue;
        bool dup = false;
        for (auto& f : frontier) dup = dup || f.second == m;
        // One more touching cell adds 2 while chance adds up to 1.5, so compact growth wins and
        // chance only decides between cells with equally many neighbours.
        if (!dup) frontier.push_back({NeighboursIn(p, m) * 2.0 + rng.Unit() * 1.5, m});
      }
    }
    if (frontier.empty()) {
      stuck[static_cast<std::size_t>(piece)] = true;
      continue;
    }
    const auto best = std::max_element(frontier.begin(), frontier.end(),
                                       [](auto& l, auto& r) { return l.first < r.first; });
    p.push_back(best->second);
    owner[best->second] = piece;
    ++assigned;
  }
  for (const auto& p : pieces) {
    if (static_cast<int>(p.size()) < minSize || !level::IsConnected(p)) return {};
  }
  return pieces;
}

// Cuts each rainbow band into arcs.
std::vector<CellSet> CutArch(const Arch& arch, int count, int minSize, int maxSize, Random& rng) {
  const int n = static_cast<int>(arch.cells.size());
  if (n < count * minSize || n > count * maxSize || static_cast<int>(arch.bands.size()) > count) return {};
  std::vector<int> perBand;
  int sum = 0;
  for (const auto& b : arch.bands) {
    // Blocks are shared out by band length: bands of 9, 7 and 4 cells with 5 blocks give 2.25,
    // 1.75 and 1.0, rounded to 2, 2 and 1.
    const int k = std::max(1, static_cast<int>(std::lround(static_cast<double>(b.size()) * count / n)));
    perBand.push_back(k);
    sum += k;
  }
  // Rounding can miss the total, so random bands gain or lose a block until it fits. This ends
  // because a sum above count, with no more bands than count, leaves some band with two or more.
  while (sum != count) {
    const int i = rng.Below(static_cast<int>(perBand.size()));
    if (sum < count) {
      ++perBand[static_cast<std::size_t>(i)];
      ++sum;
    } else if (perBand[static_cast<std::size_t>(i)] > 1) {
      --perBand[static_cast<std::size_t>(i)];
      --sum;
    }
  }
  std::vector<CellSet> pieces;
  for (std::size_t b = 0; b < arch.bands.size(); ++b) {
    const auto& band = arch.bands[b];
    const int k = perBand[b];
    const int len = static_cast<int>(band.size());
    std::vector<int> sizes(static_cast<std::size_t>(k), len / k);
    // Left-over cells go to random arcs, and one arc may get several: 11 cells in 3 arcs become 4,
    // 4, 3 or 5, 3, 3.
    for (int i = 0; i < len % k; ++i) ++sizes[static_cast<std::size_t>(rng.Below(k))];
    std::size_t at = 0;
    for (int s : sizes) {
      CellSet piece(band.begin() + static_cast<long>(at), band.begin() + static_cast<long>(at) + s);
      at += static_cast<std::size_t>(s);
      // Consecutive cells need not touch where the board's edge interrupts a ring, so each arc is
      // tested for connection as well as for size.
      if (s < minSize || s > maxSize || !level::IsConnected(piece)) return {};
      pieces.push_back(piece);
    }
  }
  return pieces;
}

// A decoy: one of the solution's shapes with a cell moved, or a fresh small shape.
CellSet MakeDecoy(const std::vector<CellSet>& mains, const std::vector<std::vector<Axial>>& taken, Random& rng) {
  for (int attempt = 0; attempt < 60; ++attempt) {
    CellSet shape;
    if (rng.Chance(0.6)) {
      shape = mains[static_cast<std::size_t>(rng.Below(static_cast<int>(mains.size())))];
      const std::size_t drop = static_cast<std::size_t>(rng.Below(static_cast<int>(shape.size())));
      shape.erase(shape.begin() + static_cast<long>(drop));
      if (shape.empty() || !level::IsConnected(shape)) continue;
      std::vector<Cell> options;
      for (const Cell& c : shape) {
        for (const Cell& m : level::Neighbours(c)) {
          // A cell that touches the shape in several places is listed several times and is
          // therefore likelier to be drawn. The dropped cell may come back too; the test against
          // taken then rejects the shape.
          if (!Contains(shape, m)) options.push_back(m);
        }
      }
      shape.push_back(options[static_cast<std::size_t>(rng.Below(static_cast<int>(options.size())))]);
    } else {
      const int size = rng.Between(3, 5);
      shape = {{4, 2}};
      while (static_cast<int>(shape.size()) < size) {
        const Cell from = shape[static_cast<std::size_t>(rng.Below(static_cast<int>(shape.size())))];
        const Cell m = level::Neighbours(from)[static_cast<std::size_t>(rng.Below(6))];
        if (!Contains(shape, m)) shape.push_back(m);
      }
    }
    const auto canon = level::CanonicalShape(shape);
    // A decoy shaped like a main block could simply take its place, so shapes already in use are
    // refused.
    if (std::find(taken.begin(), taken.end(), canon) != taken.end()) continue;
    // Keep decoys about as wide as a block, so that they fit the panel.
    int qSpan = 0;
    for (const Axial& a : canon) qSpan = std::max(qSpan, a.q);
    // Reading the largest q as the width relies on canonical shapes starting at q = 0. A span of 3
    // means four columns, which also fits the placing in DecoyRows.
    if (qSpan > 3) continue;
    return shape;
  }
  return {};
}

// Rows of the grid string below the board that draw the decoys, one under the other.
std::string DecoyRows(const std::vector<CellSet>& decoys, int firstLetter) {
  std::string rows;
  for (std::size_t k = 0; k < decoys.size(); ++k) {
    const auto canon = level::CanonicalShape(decoys[k]);
    CellSet cells;
    int minY = 1 << 20, maxY = -(1 << 20);
    for (const Axial& a : canon) {
      // The shift by 2 puts q 0 to 3 into columns 2 to 5. Rows can then start anywhere, even above
      // zero, so the band is cut to the rows from minY to maxY; the half-row step depends on the
      // column alone, so this keeps the shape.
      const Cell c = level::FromAxial({a.q + 2, a.r});
      cells.push_back(c);
      minY = std::min(minY, c.y);
      maxY = std::max(maxY, c.y);
    }
    std::string band(static_cast<std::size_t>((maxY - minY + 1) * kBoardWidth), '0');
    for (const Cell& c : cells) band[static_cast<std::size_t>((c.y - minY) * kBoardWidth + c.x)] = level::LetterOfBlock(firstLetter + static_cast<int>(k));
    rows += band;
  }
  return rows;
}

// Cells of `target` turned into stones: inner cells, mirrored when the target is symmetric.
CellSet PickStones(const CellSet& target, int count, bool symmetric, Random& rng) {
  std::vector<Cell> inner;
  for (const Cell& c : target) {
    if (NeighboursIn(target, c) >= 5 && (!symmetric || c.x <= 4)) inner.push_back(c);
  }
  rng.Shuffle(inner);
  CellSet stones;
  for (const Cell& c : inner) {
    if (static_cast<int>(stones.size()) >= count) break;
    bool touches = false;
    for (const Cell& s : stones) touches = touches || level::AreNeighbours(s, c);
    // Stones are kept apart so that they stay single holes. Testing the left one of a pair is
    // enough, because the stones chosen so far are symmetric too.
    if (touches) continue;
    stones.push_back(c);
    const Cell m{kBoardWidth - 1 - c.x, c.y};
    if (symmetric && m != c) stones.push_back(m);
  }
  return stones;
}

CellSet Without(const CellSet& cells, const CellSet& remove) {
  CellSet out;
  for (const Cell& c : cells) {
    if (!Contains(remove, c)) out.push_back(c);
  }
  return out;
}

struct Attempt {
  level::LevelRecord record;
  std::string theme;
  // Counted only up to 2, enough to tell a single solution from several; the full count is made in
  // GradeLevel.
  int solutions = 0;
};

// Average block size the panel can take for a count of blocks.
double AverageBlockSize(int total) {
  if (total <= 4) return 4.6;
  if (total <= 6) return 4.2;
  if (total <= 8) return 4.0;
  if (total <= 10) return 3.7;
  return 3.4;
}

// One try at a level; a result of nullopt just means draw again. The Letters and Pictures themes
// need a drawing that is not null, the others ignore it. rng is shared between tries, so a
// repeated call gives a different level.
std::optional<Attempt> TryLevel(const SetPlan& plan, const Drawing* drawing, double t, int total, int decoys,
                                bool wantUnique, Random& rng) {
  const int mainBlocks = total - decoys;
  const int minSize = 3;
  const int maxSize = mainBlocks <= 4 ? 6 : 5;
  CellSet target;
  CellSet stones;
  std::string theme;
  std::vector<CellSet> pieces;
  // The draw comes last and is skipped when the plan has no stones or the slot is early. This
  // rules only the stones of blobs; a drawing brings its own.
  const bool withStones = plan.stoneChance > 0 && t > 0.15 && rng.Chance(plan.stoneChance);

  if (plan.theme == Theme::Letters || plan.theme == Theme::Pictures) {
    const Drawing& d = *drawing;
    const bool mirror = plan.theme == Theme::Pictures && rng.Chance(0.5);
    target = FromDrawing(d, mirror, &stones);
    theme = d.name;
    // Pictures vary by a trimmed edge cell or two, so repeats of a drawing differ.
    if (plan.theme == Theme::Pictures) {
      for (int k = rng.Below(3); k > 0; --k) {
        std::vector<Cell> edge;
        for (const Cell& c : target) {
          if (NeighboursIn(target, c) <= 3) edge.push_back(c);
        }
        if (edge.empty()) break;
        const Cell drop = edge[static_cast<std::size_t>(rng.Below(static_cast<int>(edge.size())))];
        // A trim that would break the picture apart is passed over, so the target stays connected
        // if it was so before.
        CellSet trimmed = Without(target, {drop});
        if (level::IsConnected(trimmed)) target = trimmed;
      }
    }
    if (!level::IsConnected(target)) return std::nullopt;
    const int cells = static_cast<int>(target.size());
    // The drawing fixes the cells; the block count follows, within the pack's range.
    const int lo = std::max(plan.minBlocks - decoys, 2);
    const int hi = std::min(mainBlocks, plan.maxBlocks - decoys);
    // Follow the pack's ramp as far as the drawing's cells allow blocks of 3.5 to 5 cells on
    // average (all-3 cuts of a thin drawing rarely come out); a large drawing on a slot that
    // asks for few blocks still gets as many as it needs.
    const int fewest = std::max(lo, (cells + 4) / 5);
    // For 30 cells the limits are 34 / 5 = 6 and 60 / 7 = 8 blocks, so a wish for 4 becomes 6 and
    // a wish for 10 becomes 8. The outer max keeps the upper limit from falling below the lower
    // one, which clamp requires.
    const int b = std::clamp(mainBlocks, fewest, std::max(fewest, std::min(hi, cells * 2 / 7)));
    if (b < 2 || cells > b * 5 + 2 || cells < b * 3) return std::nullopt;
    pieces = CutIntoBlocks(target, b, minSize, cells > b * 5 ? 6 : 5, rng);
  } else if (plan.theme == Theme::Rainbow) {
    const int centreRow = rng.Between(5, 8);
    // The outer ring is never larger than centreRow, so its top in the middle column lies on the
    // board, at row centreRow - outer, between 0 and 3.
    const int outer = rng.Between(std::max(3, centreRow - 3), centreRow);
    const int thickness = rng.Between(2, std::min(4, outer));
    const int trim = rng.Chance(0.3) ? rng.Between(0, 1) : 0;
    const Arch arch = MakeArch(centreRow, outer, thickness, trim, trim);
    target = arch.cells;
    theme = "arch";
    pieces = CutArch(arch, mainBlocks, minSize, 6, rng);
  } else {
    const double avg = AverageBlockSize(total);
    // Seven main blocks at an average of 4.0 give 26 to 30 cells, as the random part moves the
    // average by up to 0.3 either way.
    const int cells = std::min(46, static_cast<int>(std::lround(mainBlocks * (avg + rng.Unit() * 0.6 - 0.3))));
    const bool symmetric = rng.Chance(0.65);
    const double compactness = 2.2 + rng.Unit() * 2.0;
    target = GrowBlob(cells, symmetric, compactness, rng);
    theme = symmetric ? "mirror" : "blob";
    if (withStones) {
      stones = PickStones(target, rng.Between(1, 2), symmetric, rng);
      target = Without(target, stones);
      // Taking out stones can split the blob, and one cut covers one connected area only.
      if (!level::IsConnected(target)) return std::nullopt;
    }
    const int n = static_cast<int>(target.size());
    // The size limit rises to the rounded-up average if that is larger, so the cell count alone
    // cannot make the cut fail: 26 cells in 5 blocks would need a 6.
    pieces = CutIntoBlocks(target, mainBlocks, minSize, std::max(maxSize, (n + mainBlocks - 1) / mainBlocks), rng);
  }
  if (pieces.empty()) return std::nullopt;
  const int b = static_cast<int>(pieces.size());
  const int e = std::min(decoys, level::kMaxTotalBlocks - b);
  // A drawing can yield a different number of blocks than the slot asked for, so the total is
  // checked against the pack again.
  if (b + e < plan.minBlocks || b + e > plan.maxBlocks) return std::nullopt;

  // Letters: a shuffled naming, so that colours do not follow the reading order.
  std::vector<int> letters(static_cast<std::size_t>(b));
  for (int i = 0; i < b; ++i) letters[static_cast<std::size_t>(i)] = i;
  rng.Shuffle(letters);
  std::string grid(level::kBoardCells, '0');
  for (const Cell& s : stones) grid[static_cast<std::size_t>(level::BitIndex(s))] = '1';
  std::vector<CellSet> mains(static_cast<std::size_t>(b));
  for (int i = 0; i < b; ++i) {
    for (const Cell& c : pieces[static_cast<std::size_t>(i)]) {
      grid[static_cast<std::size_t>(level::BitIndex(c))] = level::LetterOfBlock(letters[static_cast<std::size_t>(i)]);
    }
    // Filed under the letter, not the cutting order, so that an index into mains means the same
    // block as the letter in the grid.
    mains[static_cast<std::size_t>(letters[static_cast<std::size_t>(i)])] = pieces[static_cast<std::size_t>(i)];
  }
  std::vector<std::vector<Axial>> taken;
  for (const auto& m : mains) taken.push_back(level::CanonicalShape(m));
  std::vector<CellSet> decoyShapes;
  for (int k = 0; k < e; ++k) {
    CellSet d = MakeDecoy(mains, taken, rng);
    if (d.empty()) return std::nullopt;
    // The new decoy joins the list so that the next one differs from it as well.
    taken.push_back(level::CanonicalShape(d));
    decoyShapes.push_back(d);
  }
  level::LevelRecord rec;
  rec.g = grid + DecoyRows(decoyShapes, b);
  rec.b = b;
  rec.e = e;

  // The checks work on the decoded record, not on the pieces, so they judge what will be written
  // out. Decoding comes after g, b and e are set.
  const auto decoded = level::DecodeLevel(rec);
  const level::ExactCoverSolver solver(decoded.fillMask, decoded.alvCoordXY);
  // Two is enough to tell no solution, one and several apart, and stops the search early.
  const auto solved = solver.Solve(2);
  if (solved.solutions == 0) return std::nullopt;
  if (wantUnique && solved.solutions > 1) return std::nullopt;

  // Hints first reveal the blocks with the most places to go: those are the hard ones.
  std::vector<int> hint(static_cast<std::size_t>(b));
  for (int i = 0; i < b; ++i) hint[static_cast<std::size_t>(i)] = i;
  // Blocks with equally many placements keep their letter order, which makes the hint string
  // reproducible. Decoys are not in the list.
  std::stable_sort(hint.begin(), hint.end(), [&](int l, int r) {
    return solver.PlacementsOf(l).size() > solver.PlacementsOf(r).size();
  });
  for (int i : hint) rec.h += level::LetterOfBlock(i);

  // Panel order: largest blocks first packs best; otherwise a few shuffles.
  std::vector<int> order(static_cast<std::size_t>(b + e));
  for (int i = 0; i < b + e; ++i) order[static_cast<std::size_t>(i)] = i;
  std::vector<std::vector<int>> orders;
  for (int k = 0; k < 5; ++k) {
    rng.Shuffle(order);
    orders.push_back(order);
  }
  std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
    return decoded.alvCoordXY[static_cast<std::size_t>(l)].size() > decoded.alvCoordXY[static_cast<std::size_t>(r)].size();
  });
  // The order by size is added last, so it is used only when none of the five shuffles packs.
  orders.push_back(order);
  for (const auto& o : orders) {
    rec.p.clear();
    for (int i : o) rec.p += level::LetterOfBlock(i);
    // The first order that packs on all reference panels is kept; if none does, the whole try is
    // dropped.
    if (PacksOnReferencePanels(rec)) {
      return Attempt{rec, theme, solved.solutions};
    }
  }
  return std::nullopt;
}

int DrawnCells(const Drawing& d) {
  int n = 0;
  for (const auto& row : d.rows) n += static_cast<int>(std::count(row.begin(), row.end(), 'X'));
  return n;
}

// The drawings a themed pack deals out over its slots, smallest first so that the block counts
// still ramp. Drawings that cannot give the pack's fewest blocks of three cells are left out.
std::vector<const Drawing*> DealtDrawings(const SetPlan& plan) {
  // The pointers lead into the lists behind Glyphs and Pictures, which have to outlive the deal.
  // Themes without drawings get an empty list.
  std::vector<const Drawing*> usable;
  if (plan.theme != Theme::Letters && plan.theme != Theme::Pictures) return usable;
  for (const Drawing& d : plan.theme == Theme::Letters ? Glyphs() : Pictures()) {
    // A pack starting at 6 blocks needs drawings of at least 18 'X' cells; stones do not count.
    if (DrawnCells(d) >= 3 * plan.minBlocks && level::IsConnected(FromDrawing(d, false, nullptr))) usable.push_back(&d);
  }
  std::stable_sort(usable.begin(), usable.end(),
                   [](const Drawing* l, const Drawing* r) { return DrawnCells(*l) < DrawnCells(*r); });
  return usable;
}

}  // namespace

const Drawing* DealtDrawing(const SetPlan& plan, int slot, std::size_t skip) {
  // Slot k gets drawing (k * size + offset) / 80 of the deal, so that with half as many drawings
  // as slots none comes up more than twice in a pack; neighbouring packs deal half a step apart,
  // so that between them they leave out no drawing.
  const auto deal = DealtDrawings(plan);
  if (deal.empty()) return nullptr;
  const std::size_t slots = static_cast<std::size_t>(level::kLevelsPerPack);
  const std::size_t offset = static_cast<std::size_t>(plan.setIndex % 2) * slots / 2;
  // With 40 drawings and 80 slots, an even set gives slots 0 and 1 drawing 0 and slot 79 drawing
  // 39. In an odd set slot 79 comes to 40, which the modulo wraps to 0. skip moves on to later
  // drawings in the same way.
  return deal[((static_cast<std::size_t>(slot) * deal.size() + offset) / slots + skip) % deal.size()];
}

namespace {

// Tries until plan.candidates levels are found and returns the hardest. Levels whose key is in
// avoid do not count. If nothing is found, it reports the slot on stderr and returns an empty
// level.
GeneratedLevel GenerateLevel(const SetPlan& plan, int slot, std::uint64_t seed, int salt,
                             const std::set<std::string>& avoid) {
  const double t = slot / static_cast<double>(level::kLevelsPerPack - 1);
  // Set, family and slot each feed the seed, and salt gives a slot a fresh stream: newer set 3
  // mixes in 7, and slot 12 with salt 1 mixes in 12001.
  Random rng(MixSeed(MixSeed(seed, static_cast<std::uint64_t>(plan.setIndex * 2 + (plan.newer ? 1 : 0))),
                     static_cast<std::uint64_t>(slot * 1000 + salt)));
  const int span = plan.maxBlocks - plan.minBlocks + 1;
  // For 7 to 12 blocks with a power of 0.5, slot 20 of 80 has t = 0.253 and gives 7 + 3 = 10. At
  // the last slot the power gives the full span of 6, so the min holds the total at 12.
  int total = plan.minBlocks + std::min(span - 1, static_cast<int>(std::pow(t, plan.rampPower) * span));
  // The older sets ramp less evenly.
  if (!plan.newer && span > 1 && rng.Chance(0.35)) total = rng.Between(plan.minBlocks, plan.maxBlocks);
  int decoys = 0;
  if (plan.maxDecoys > 0 && t >= plan.decoyFrom) {
    const double into = plan.decoyFrom < 1 ? (t - plan.decoyFrom) / (1 - plan.decoyFrom) : 0;
    // With up to 3 decoys from 0.1 on, t = 0.5 gives 1 + int(0.44 * 3) = 2. At t = 1 the sum would
    // be 4, and the min brings it back to 3.
    decoys = std::min(plan.maxDecoys, 1 + static_cast<int>(into * plan.maxDecoys));
    // Three rainbow blocks only make the same small arc over and over: a rainbow keeps four.
    decoys = std::min(decoys, total - (plan.theme == Theme::Rainbow ? 4 : 3));
    if (decoys < 0) decoys = 0;
  }
  const bool wantUnique = t >= plan.uniqueFrom;
  // Only a drawing that gives no level at all hands the slot on to the next one.
  const std::size_t drawings = DealtDrawings(plan).size();
  std::optional<GeneratedLevel> best;
  // Themes without drawings make one pass with a null drawing. For the others, finding a single
  // level ends the loop, even if fewer than plan.candidates turned up.
  for (std::size_t shift = 0; !best && shift < std::max<std::size_t>(1, drawings); ++shift) {
    const Drawing* drawing = DealtDrawing(plan, slot, shift);
    int found = 0;
    for (int attempt = 0; attempt < 4000 && found < plan.candidates; ++attempt) {
      // Relax step by step so that a hard corner of the plan cannot stall the generator.
      const bool unique = wantUnique && attempt < 1500;
      // The total stays the same, so the decoy given up becomes one more main block.
      const int useDecoys = attempt < 2500 ? decoys : std::max(0, decoys - 1);
      auto a = TryLevel(plan, drawing, t, total, useDecoys, unique, rng);
      if (!a) continue;
      if (avoid.count(LevelKey(a->record))) continue;
      GeneratedLevel out;
      out.record = a->record;
      out.theme = a->theme;
      out.grade = GradeLevel(out.record);
      ++found;
      // Only a strictly harder level replaces the best, so the earlier one wins a tie.
      if (!best || out.grade.difficulty > best->grade.difficulty) best = std::move(out);
    }
  }
  if (best) return *best;
  std::fprintf(stderr, "levelgen: no level for set %d slot %d\n", plan.setIndex, slot);
  return {};
}

}  // namespace

// Makes one set slot by slot, handing each slot the keys of those before it. The levels stay in
// slot order here and are not sorted by difficulty.
GeneratedSet GenerateSet(const SetPlan& plan, std::uint64_t seed) {
  GeneratedSet set;
  set.plan = plan;
  std::set<std::string> keys;
  for (int slot = 0; slot < level::kLevelsPerPack; ++slot) {
    GeneratedLevel l = GenerateLevel(plan, slot, seed, 0, keys);
    keys.insert(LevelKey(l.record));
    set.levels.push_back(std::move(l));
  }
  return set;
}

namespace {

// Equal grades keep their slot order, so the result is the same from run to run.
void OrderByDifficulty(GeneratedSet& set) {
  std::stable_sort(set.levels.begin(), set.levels.end(),
                   [](const GeneratedLevel& l, const GeneratedLevel& r) { return l.grade.difficulty < r.grade.difficulty; });
}

}  // namespace

std::vector<GeneratedSet> GenerateAll(std::uint64_t seed, int jobs) { return GenerateSets(AllSetPlans(), seed, jobs); }

std::vector<GeneratedSet> GenerateSets(const std::vector<SetPlan>& plans, std::uint64_t seed, int jobs) {
  std::vector<GeneratedSet> sets(plans.size());
  std::vector<std::pair<std::size_t, int>> tasks;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    sets[i].plan = plans[i];
    // The levels exist before the threads start, so each worker writes to an element of its own
    // and no vector moves under it; no lock is needed.
    sets[i].levels.resize(level::kLevelsPerPack);
    for (int slot = 0; slot < level::kLevelsPerPack; ++slot) tasks.emplace_back(i, slot);
  }
  // Every level depends only on its seed, set and slot, so the threads cannot change a byte.
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    // fetch_add hands each task number to one thread only, and a thread ends once the numbers run
    // past the list.
    for (std::size_t k; (k = next.fetch_add(1)) < tasks.size();) {
      const auto [i, slot] = tasks[k];
      // The avoid set is empty on purpose: passing levels that happen to be finished would make
      // the result depend on thread timing.
      sets[i].levels[static_cast<std::size_t>(slot)] = GenerateLevel(plans[i], slot, seed, 0, {});
    }
  };
  std::vector<std::thread> threads;
  // One thread is started even if jobs is zero or negative.
  for (int j = 0; j < std::max(1, jobs); ++j) threads.emplace_back(worker);
  for (auto& th : threads) th.join();

  // No level may repeat, within a set or across sets: in a fixed order, a repeat is made anew.
  std::set<std::string> seen;
  for (auto& set : sets) {
    for (int slot = 0; slot < static_cast<int>(set.levels.size()); ++slot) {
      auto& l = set.levels[static_cast<std::size_t>(slot)];
      std::string key = LevelKey(l.record);
      // Salt 0 was used in the first pass, so remaking starts at 1; the same salt would give the
      // same draws again.
      for (int salt = 1; seen.count(key); ++salt) {
        l = GenerateLevel(set.plan, slot, seed, salt, seen);
        key = LevelKey(l.record);
      }
      seen.insert(key);
    }
    // Sorting has to wait until the repeats of this set are remade, because until then a level's
    // position is the slot passed to GenerateLevel.
    OrderByDifficulty(set);
  }
  return sets;
}

// Set 3 becomes levels_03.json, or levels_v2_03.json in the newer family, so the two families do
// not overwrite each other.
std::string SetFileName(const SetPlan& plan) {
  char name[32];
  std::snprintf(name, sizeof name, plan.newer ? "levels_v2_%02d.json" : "levels_%02d.json", plan.setIndex);
  return name;
}

std::vector<std::pair<std::string, std::string>> EncodeFiles(const std::vector<GeneratedSet>& sets) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& set : sets) {
    level::LevelSet out;
    for (int i = 0; i < static_cast<int>(set.levels.size()); ++i) {
      // Keys are one above the global index of the set and the level's place after sorting. Older
      // and newer sets with the same setIndex share the same keys and are told apart by file name
      // alone.
      out.emplace(level::GlobalLevelIndex(set.plan.setIndex, i) + 1, set.levels[static_cast<std::size_t>(i)].record);
    }
    files.emplace_back(SetFileName(set.plan), level::EncodeLevelSet(out));
  }
  // The base text only has to be present and not "{}".
  files.emplace_back("base.json", "{\"version\":1}\n");
  return files;
}

}  // namespace kavo::levelgen
