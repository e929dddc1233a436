#include "level/ExactCoverSolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace kavo::level {

namespace {

// Bits whose column (bit % 9) passes `keep`, over the whole word so that a bit shifted past the
// last row still has a column.
constexpr std::uint64_t ColumnsWhere(bool (*keep)(int x)) {
  std::uint64_t m = 0;
  for (int b = 0; b < 64; ++b) {
    if (keep(b % kBoardWidth)) m |= std::uint64_t{1} << b;
  }
  return m;
}

constexpr std::uint64_t kEven = ColumnsWhere([](int x) { return x % 2 == 0; });
constexpr std::uint64_t kHasLeft = ColumnsWhere([](int x) { return x > 0; });
constexpr std::uint64_t kHasRight = ColumnsWhere([](int x) { return x < kBoardWidth - 1; });
constexpr std::uint64_t kBoard = (std::uint64_t{1} << kBoardCells) - 1;
constexpr std::array<std::uint64_t, kBoardWidth> kColumn = [] {
  std::array<std::uint64_t, kBoardWidth> c{};
  for (int b = 0; b < kBoardCells; ++b) c[static_cast<std::size_t>(b % kBoardWidth)] |= std::uint64_t{1} << b;
  return c;
}();

// The cells touching board cells `cells`, and some bits past the board, which callers mask off.
// An even column touches rows y - 1 and y of its side columns, an odd column rows y and y + 1:
// so the side neighbours are those in the same row of the cell itself and of the one above (even)
// or below (odd) it. A row is 9 bits.
constexpr std::uint64_t Touching(std::uint64_t cells) {
  const std::uint64_t rows = cells | (cells & kEven) >> kBoardWidth | (cells & ~kEven) << kBoardWidth;
  return cells >> kBoardWidth | cells << kBoardWidth | (rows & kHasLeft) >> 1 | (rows & kHasRight) << 1;
}

// The prepared searches: placements in 1, 2, 3, 4 or 8 words with counts of up to 6 bits, and
// one for everything else the solver takes (63 shapes of 54 placements: 54 words; no cell can
// be covered more than 63 * 54 ways, 12 bits).
constexpr int kFastSlices = 6;
constexpr int kWideWords = 64;
constexpr int kWideSlices = 12;

// Appends the placements of a shape inside the target, in board order of the cell its first
// cell lands on. From an anchor cell in column x, a cell of the shape lies dq columns and
// dr + (x % 2 + dq) / 2 (rounded down) rows away, so one bit pattern per column parity, shifted
// to the anchor, gives every placement; the anchors where it fits are found for all at once.
void AddPlacements(const std::vector<Axial>& shape, std::uint64_t target, std::vector<std::uint64_t>& out) {
  std::uint64_t bits[2] = {};  // per parity: the cells, moved so that the lowest is bit 0
  int lowest[2] = {};          // per parity: bit offset of the lowest cell from the anchor
  std::uint64_t anchors = 0;
  const Axial origin = shape.front();
  for (int parity = 0; parity < 2; ++parity) {
    int left = 0, right = 0, up = 0, down = 0;  // how far the cells reach from the anchor
    for (const Axial& a : shape) {
      const int dx = a.q - origin.q;
      const int dy = a.r - origin.r + ((parity + dx) >> 1);
      left = std::max(left, -dx);
      right = std::max(right, dx);
      up = std::max(up, -dy);
      down = std::max(down, dy);
      lowest[parity] = std::min(lowest[parity], dy * kBoardWidth + dx);
    }
    if (left + right >= kBoardWidth || up + down >= kBoardHeight) continue;
    std::uint64_t fit = ((std::uint64_t{1} << (kBoardWidth * (kBoardHeight - down))) - 1) & ~((std::uint64_t{1} << (kBoardWidth * up)) - 1);
    for (int x = 0; x < kBoardWidth; ++x) {
      if (x % 2 != parity || x < left || x + right >= kBoardWidth) fit &= ~kColumn[static_cast<std::size_t>(x)];
    }
    for (const Axial& a : shape) {
      const int dx = a.q - origin.q;
      const int offset = (a.r - origin.r + ((parity + dx) >> 1)) * kBoardWidth + dx;
      bits[parity] |= std::uint64_t{1} << (offset - lowest[parity]);
      fit &= offset >= 0 ? target >> offset : target << -offset;
    }
    anchors |= fit;
  }
  for (; anchors; anchors &= anchors - 1) {
    const int anchor = std::countr_zero(anchors);
    const auto parity = static_cast<std::size_t>(~kEven >> anchor & 1);
    out.push_back(bits[parity] << (anchor + lowest[parity]));
  }
}

}  // namespace

std::uint64_t TouchingCells(std::uint64_t cells) { return Touching(cells & kBoard) & kBoard; }

ExactCoverSolver::ExactCoverSolver(std::uint64_t target, const std::vector<std::vector<Cell>>& blocks)
    : target_(target), blockCount_(static_cast<int>(blocks.size())) {
  const std::size_t blockCount = blocks.size();
  std::vector<std::vector<Axial>> shapes;
  shapes.reserve(blockCount);
  for (const auto& b : blocks) shapes.push_back(CanonicalShape(b));
  // Shapes in order of their first block.
  std::vector<std::size_t> firstOf;
  std::vector<std::size_t> shapeOf(blockCount);
  std::size_t totalSize = 0;
  for (std::size_t i = 0; i < blockCount; ++i) {
    std::size_t g = 0;
    while (g < firstOf.size() && shapes[firstOf[g]] != shapes[i]) ++g;
    if (g == firstOf.size()) firstOf.push_back(i);
    shapeOf[i] = g;
    totalSize += shapes[i].size();
  }
  exactSizes_ = totalSize == static_cast<std::size_t>(std::popcount(target));
  const std::size_t groups = firstOf.size();

  // Every translation that puts a shape's first cell on a board cell and the rest inside the
  // target, shape by shape, each in board order of that first cell.
  std::vector<std::uint64_t> masks;
  masks.reserve(groups * kBoardCells);
  std::vector<std::size_t> firstPlacement(groups + 1, 0);
  for (std::size_t g = 0; g < groups; ++g) {
    firstPlacement[g] = masks.size();
    const auto& shape = shapes[firstOf[g]];
    if (!shape.empty()) AddPlacements(shape, target, masks);
  }
  firstPlacement[groups] = masks.size();
  const std::size_t count = masks.size();

  // Ways to cover each cell at the start, bit-sliced: how wide the counts must be. The masks go
  // into a 4-bit count first, which is added to the wide one before it can overflow.
  std::array<std::uint64_t, kWideSlices> rootCounts{};
  std::array<std::uint64_t, 4> low{};
  auto flush = [&] {
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k < rootCounts.size(); ++k) {
      const std::uint64_t a = rootCounts[k], b = k < low.size() ? low[k] : 0;
      rootCounts[k] = a ^ b ^ carry;
      carry = (a & b) | (carry & (a ^ b));
    }
    low = {};
  };
  for (std::size_t p = 0; p < masks.size(); ++p) {
    std::uint64_t cells = masks[p];
    for (std::uint64_t& bit : low) {
      const std::uint64_t carry = bit & cells;
      bit ^= cells;
      cells = carry;
    }
    if (p % 15 == 14) flush();
  }
  flush();
  slices_ = 1;
  for (int k = 0; k < kWideSlices; ++k) {
    if (rootCounts[static_cast<std::size_t>(k)]) slices_ = k + 1;
  }
  // As few words of placement bits as a prepared search takes; none past 63 blocks.
  words_ = 0;
  for (const int w : {1, 2, 3, 4, 8, kWideWords}) {
    if (blockCount <= 63 && count <= static_cast<std::size_t>(w) * 64 && (slices_ <= kFastSlices || w == kWideWords)) {
      words_ = w;
      break;
    }
  }
  const auto w = static_cast<std::size_t>(words_);

  at_.masks = 0;
  at_.conflicts = at_.masks + count;
  at_.coverers = at_.conflicts + count * w;
  at_.shapePlacements = at_.coverers + kBoardCells * w;
  at_.shapeBlocks = at_.shapePlacements + groups * w;
  at_.shapeOf = at_.shapeBlocks + groups;
  at_.firstPlacement = at_.shapeOf + blockCount;
  at_.rootLive = at_.firstPlacement + groups + 1;
  at_.rootCounts = at_.rootLive + w;
  table_.assign(at_.rootCounts + kWideSlices, 0);
  std::uint64_t* t = table_.data();
  std::copy(masks.begin(), masks.end(), t + at_.masks);
  for (std::size_t i = 0; i < blockCount; ++i) {
    t[at_.shapeOf + i] = shapeOf[i];
    if (i < 64) t[at_.shapeBlocks + shapeOf[i]] |= std::uint64_t{1} << i;
  }
  for (std::size_t g = 0; g <= groups; ++g) t[at_.firstPlacement + g] = firstPlacement[g];
  std::copy(rootCounts.begin(), rootCounts.end(), t + at_.rootCounts);
  if (words_ == 0) return;

  for (std::size_t p = 0; p < count; ++p) {
    const std::uint64_t bit = std::uint64_t{1} << (p % 64);
    for (std::uint64_t m = masks[p]; m; m &= m - 1) t[at_.coverers + static_cast<std::size_t>(std::countr_zero(m)) * w + p / 64] |= bit;
    t[at_.rootLive + p / 64] |= bit;
  }
  for (std::size_t p = 0; p < count; ++p) {
    for (std::size_t k = 0; k < w; ++k) {
      std::uint64_t over = 0;
      for (std::uint64_t m = masks[p]; m; m &= m - 1) over |= t[at_.coverers + static_cast<std::size_t>(std::countr_zero(m)) * w + k];
      t[at_.conflicts + p * w + k] = over;
    }
  }
  bytes_.assign(2 * blockCount + count, 0);
  for (std::size_t i = 0; i < blockCount; ++i) {
    // A block larger than the board fits nowhere; 63 keeps it out of every sum that matters.
    bytes_[i] = static_cast<std::uint8_t>(std::min<std::size_t>(shapes[i].size(), 63));
    for (std::size_t j = i; j < blockCount; ++j) bytes_[blockCount + i] += shapeOf[j] == shapeOf[i] ? 1 : 0;
  }
  for (std::size_t g = 0; g < groups; ++g) {
    for (std::size_t p = firstPlacement[g]; p < firstPlacement[g + 1]; ++p) {
      t[at_.shapePlacements + g * w + p / 64] |= std::uint64_t{1} << (p % 64);
      bytes_[2 * blockCount + p] = static_cast<std::uint8_t>(g);
    }
    const std::uint64_t ofShape = t[at_.shapeBlocks + g];
    rootReps_ |= ofShape & (~ofShape + 1);
  }
}

std::span<const std::uint64_t> ExactCoverSolver::PlacementsOf(int block) const {
  const std::size_t g = table_[at_.shapeOf + static_cast<std::size_t>(block)];
  const std::size_t first = table_[at_.firstPlacement + g];
  return {table_.data() + at_.masks + first, static_cast<std::size_t>(table_[at_.firstPlacement + g + 1] - first)};
}

// A node is the covered cells, the used blocks, the placements still usable (no overlap with
// the covered cells, a block of their shape left) as bits of a few words, and per cell how many
// usable placements cover it: a count of up to Slices bits, bit k of every cell's count in word
// k. A placement taken removes the placements it overlaps (precomputed per placement) and, when
// it used the last block of its shape, the rest of that shape's; their cells come off the counts
// by a borrow ripple. Children are built in the parent's frame, so going back costs nothing.
template <int Words, int Slices>
struct ExactCoverSolver::Search {
  using Counts = std::array<std::uint64_t, Slices>;
  static constexpr auto W = static_cast<std::size_t>(Words);

  struct Node {
    std::uint64_t covered;
    std::uint64_t used;
    // Per shape with a block left, its lowest unused block: the one tried, so that swapping
    // blocks of a shape is never a new cover.
    std::uint64_t reps;
    int empty;  // target cells not covered
    // The empty cells of the parent were one region, and the last block went there: then the
    // empty cells are one region as soon as those next to that block are joined.
    bool parentJoined;
    bool joined;  // found by the region check: the empty cells are one region
    std::uint64_t nextToPlaced;  // the cells touching the last block placed
    // The subset sums of the unused sizes, worked out for `sumsFor` (the used blocks): brothers
    // that place the same block share them.
    std::uint64_t sumsFor;
    std::uint64_t sums;
    std::array<std::uint64_t, Words> live;
    Counts counts;
  };

  Search(const ExactCoverSolver& s, int cap)
      : target(s.target_),
        exactSizes(s.exactSizes_),
        rootReps(s.rootReps_),
        fewShapes(std::popcount(s.rootReps_) <= 4),
        cap(std::max(cap, 1)),
        masks(s.table_.data() + s.at_.masks),
        conflicts(s.table_.data() + s.at_.conflicts),
        coverers(s.table_.data() + s.at_.coverers),
        shapePlacements(s.table_.data() + s.at_.shapePlacements),
        shapeBlocks(s.table_.data() + s.at_.shapeBlocks),
        shapeOf(s.table_.data() + s.at_.shapeOf),
        sizes(s.bytes_.data()),
        copiesFrom(s.bytes_.data() + s.blockCount_),
        shapeOfPlacement(s.bytes_.data() + 2 * s.blockCount_) {}

  const std::uint64_t target;
  const bool exactSizes;
  const std::uint64_t rootReps;
  const bool fewShapes;
  const int cap;
  const std::uint64_t* const masks;
  const std::uint64_t* const conflicts;
  const std::uint64_t* const coverers;
  const std::uint64_t* const shapePlacements;
  const std::uint64_t* const shapeBlocks;
  const std::uint64_t* const shapeOf;
  const std::uint8_t* const sizes;
  const std::uint8_t* const copiesFrom;  // per block: the blocks of its shape from it on
  const std::uint8_t* const shapeOfPlacement;
  SolveResult result;
  // Along the current branch: the placements and how many ways each decision had. Written as
  // the search goes down, so left uninitialised.
  std::array<Placement, 64> path;
  std::array<int, 64> choices;

  // The count helpers are spelled out slice by slice, so that the counts stay in registers.
  template <std::size_t... K>
  static void Subtract(Counts& counts, std::uint64_t cells, std::index_sequence<K...>) {
    ((counts[K] ^= cells, cells &= counts[K]), ...);
  }

  // Cells with a count of 4 or more.
  template <std::size_t... K>
  static std::uint64_t Many(const Counts& counts, std::index_sequence<K...>) {
    return (counts[K + 2] | ...);
  }

  // Cells with a count above 0.
  template <std::size_t... K>
  static std::uint64_t Coverable(const Counts& counts, std::index_sequence<K...>) {
    return (counts[K] | ...);
  }

  // Of `cells`, those with the smallest count: from the top bit down, keep those with a 0 where
  // some other has a 1.
  template <std::size_t... K>
  static std::uint64_t Fewest(const Counts& counts, std::uint64_t cells, std::index_sequence<K...>) {
    ((cells = (cells & ~counts[Slices - 1 - K]) ? cells & ~counts[Slices - 1 - K] : cells), ...);
    return cells;
  }

  template <std::size_t... K>
  static int CountAt(const Counts& counts, int cell, std::index_sequence<K...>) {
    return ((static_cast<int>(counts[K] >> cell & 1) << K) | ...);
  }

  // Sizes of the unused blocks that some subset can add up to (bit k: k cells). The unused blocks
  // of a shape are its representative and those after it; c of them give 0 to c times the size,
  // which steps of 1, 2, 4, ... blocks (and the rest) reach.
  static std::uint64_t SubsetSums(std::uint64_t reps, const std::uint8_t* sizes, const std::uint8_t* copiesFrom) {
    std::uint64_t sums = 1;
    for (; reps; reps &= reps - 1) {
      const int block = std::countr_zero(reps);
      const int size = sizes[block];
      int copies = copiesFrom[block];
      for (int step = 1; copies > 0; step *= 2) {
        const int take = std::min(step, copies);
        if (take * size < 64) sums |= sums << (take * size);
        copies -= take;
      }
    }
    return sums;
  }

  // Every separate empty region must be fillable by some of the remaining blocks.
  bool RegionsFillable(Node& n, std::uint64_t empty) const {
    int cells = n.empty;
    bool first = true;
    auto fits = [&](std::uint64_t region, bool last) {
      if (last && first && exactSizes) return true;  // all the unused blocks fill the one region
      if (n.sumsFor != n.used) {
        n.sums = SubsetSums(n.reps, sizes, copiesFrom);
        n.sumsFor = n.used;
      }
      const int size = last ? cells : std::popcount(region);
      cells -= size;
      first = false;
      return (n.sums >> size & 1) != 0;
    };
    n.joined = false;
    const std::uint64_t around = n.parentJoined ? n.nextToPlaced & empty : 0;
    if (around) {
      // Grow from one cell next to the placed block until every such cell is reached: each
      // empty cell was joined to the block, so to one of them.
      std::uint64_t region = around & (~around + 1);
      for (std::uint64_t grown; (region & around) != around; region = grown) {
        grown = (region | Touching(region)) & empty;
        if (grown == region) break;
      }
      if ((region & around) == around) {
        n.joined = true;
        return fits(empty, true);
      }
      // Cut off, so a whole region; the rest is checked below.
      if (!fits(region, false)) return false;
      empty &= ~region;
    }
    // A region grows from its lowest cell by one ring of neighbours a step.
    for (;;) {
      std::uint64_t region = empty & (~empty + 1);
      for (std::uint64_t grown;; region = grown) {
        grown = (region | Touching(region)) & empty;
        if (grown == region) break;
      }
      const bool last = region == empty;
      n.joined = last && first;
      if (!fits(region, last)) return false;
      if (last) return true;
      empty &= ~region;
    }
  }

  void Record(int depth) {
    if (result.solutions == 0) {
      result.first.assign(path.begin(), path.begin() + depth);
      for (int d = 0; d < depth; ++d) (choices[static_cast<std::size_t>(d)] == 1 ? result.forcedSteps : result.branchingSteps) += 1;
    }
    ++result.solutions;
  }

  void Run(int depth, Node& n) {
    const std::uint64_t empty = target & ~n.covered;
    if (!empty) {
      Record(depth);
      return;
    }
    constexpr auto slices = std::make_index_sequence<Slices>{};
    if (empty & ~Coverable(n.counts, slices)) return;
    if (!RegionsFillable(n, empty)) return;
    const int cell = std::countr_zero(Fewest(n.counts, empty, slices));
    const int ways = CountAt(n.counts, cell, slices);
    choices[static_cast<std::size_t>(depth)] = ways;

    const std::uint64_t* cellCoverers = coverers + static_cast<std::size_t>(cell) * W;
    std::array<std::uint64_t, Words> here;
    for (std::size_t k = 0; k < W; ++k) here[k] = n.live[k] & cellCoverers[k];
    Node child;
    child.parentJoined = n.joined;
    child.sumsFor = ~std::uint64_t{0};
    // By block, then by board order. While every shape's first block is its representative, that
    // is the order of the placement bits.
    if ((n.reps & ~rootReps) == 0) {
      for (std::size_t k = 0; k < W; ++k) {
        for (std::uint64_t a = here[k]; a; a &= a - 1) {
          const std::size_t p = k * 64 + static_cast<std::size_t>(std::countr_zero(a));
          const std::size_t g = shapeOfPlacement[p];
          if (Try(depth, n, child, std::countr_zero(n.reps & shapeBlocks[g]), g, p)) return;
        }
      }
      return;
    }
    // Otherwise, with few shapes, walk the representatives.
    if (fewShapes) {
      for (std::uint64_t r = n.reps; r; r &= r - 1) {
        const int block = std::countr_zero(r);
        const std::size_t g = shapeOf[block];
        const std::uint64_t* ofShape = shapePlacements + g * W;
        for (std::size_t k = 0; k < W; ++k) {
          for (std::uint64_t a = here[k] & ofShape[k]; a; a &= a - 1) {
            if (Try(depth, n, child, block, g, k * 64 + static_cast<std::size_t>(std::countr_zero(a)))) return;
          }
        }
      }
      return;
    }
    // With many, find the shapes with a placement here, each as its representative block and its
    // number, and put them in order of the block.
    std::array<std::uint64_t, 64> order;
    std::size_t shapes = 0;
    std::size_t last = 0xff;  // a shape's placements may run on into the next word
    for (std::size_t k = 0; k < W; ++k) {
      for (std::uint64_t a = here[k]; a;) {
        const std::size_t g = shapeOfPlacement[k * 64 + static_cast<std::size_t>(std::countr_zero(a))];
        a &= ~shapePlacements[g * W + k];
        if (g == last) continue;
        last = g;
        const auto key = static_cast<std::uint64_t>(std::countr_zero(n.reps & shapeBlocks[g])) << 8 | g;
        std::size_t at = shapes++;
        for (; at > 0 && order[at - 1] > key; --at) order[at] = order[at - 1];
        order[at] = key;
      }
    }
    for (std::size_t i = 0; i < shapes; ++i) {
      const std::size_t g = order[i] & 0xff;
      const std::uint64_t* ofShape = shapePlacements + g * W;
      for (std::size_t k = 0; k < W; ++k) {
        for (std::uint64_t a = here[k] & ofShape[k]; a; a &= a - 1) {
          if (Try(depth, n, child, static_cast<int>(order[i] >> 8), g, k * 64 + static_cast<std::size_t>(std::countr_zero(a)))) return;
        }
      }
    }
  }

  // Lays placement p of block `block` (of shape g) and searches on; true once at the cap.
  bool Try(int depth, const Node& n, Node& child, int block, std::size_t g, std::size_t p) {
    const std::uint64_t mask = masks[p];
    ++result.nodes;
    path[static_cast<std::size_t>(depth)] = {block, mask};
    if ((n.covered | mask) == target) {
      Record(depth + 1);
    } else {
      child.covered = n.covered | mask;
      child.nextToPlaced = Touching(mask);
      child.used = n.used | std::uint64_t{1} << block;
      child.empty = n.empty - sizes[block];
      const std::uint64_t left = shapeBlocks[g] & ~child.used;
      child.reps = (n.reps & ~(std::uint64_t{1} << block)) | (left & (~left + 1));
      const std::uint64_t* over = conflicts + p * W;
      const std::uint64_t* ofShape = shapePlacements + g * W;
      std::array<std::uint64_t, Words> gone;
      for (std::size_t j = 0; j < W; ++j) {
        gone[j] = n.live[j] & (over[j] | (left ? 0 : ofShape[j]));
        child.live[j] = n.live[j] & ~gone[j];
      }
      // A cell next to the block with few ways left often loses them all: then the child would
      // only be dropped, so its counts are not worth working out.
      for (std::uint64_t c = child.nextToPlaced & target & ~child.covered & ~Many(n.counts, std::make_index_sequence<Slices - 2>{}); c; c &= c - 1) {
        const std::uint64_t* by = coverers + static_cast<std::size_t>(std::countr_zero(c)) * W;
        std::uint64_t any = 0;
        for (std::size_t j = 0; j < W; ++j) any |= child.live[j] & by[j];
        if (!any) return false;
      }
      Counts counts = n.counts;
      for (std::size_t j = 0; j < W; ++j) {
        for (std::uint64_t d = gone[j]; d; d &= d - 1) {
          Subtract(counts, masks[j * 64 + static_cast<std::size_t>(std::countr_zero(d))], std::make_index_sequence<Slices>{});
        }
      }
      child.counts = counts;
      Run(depth + 1, child);
    }
    if (result.solutions >= cap) {
      result.capped = true;
      return true;
    }
    return false;
  }
};

template <int Words, int Slices>
SolveResult ExactCoverSolver::SolveWith(int cap) const {
  using S = Search<Words, Slices>;
  S search(*this, cap);
  // Room for the first solution now, so that the search itself allocates nothing.
  search.result.first.reserve(static_cast<std::size_t>(blockCount_));
  typename S::Node root;
  root.covered = 0;
  root.used = 0;
  root.reps = rootReps_;
  root.empty = std::popcount(target_);
  root.parentJoined = false;
  root.sumsFor = ~std::uint64_t{0};
  std::copy_n(table_.data() + at_.rootLive, S::W, root.live.begin());
  std::copy_n(table_.data() + at_.rootCounts, Slices, root.counts.begin());
  search.Run(0, root);
  return std::move(search.result);
}

template <int Words>
SolveResult ExactCoverSolver::SolveIn(int cap) const {
  if (slices_ <= 3) return SolveWith<Words, 3>(cap);
  if (slices_ <= 4) return SolveWith<Words, 4>(cap);
  if (slices_ <= 5) return SolveWith<Words, 5>(cap);
  return SolveWith<Words, kFastSlices>(cap);
}

SolveResult ExactCoverSolver::Solve(int cap) const {
  switch (words_) {
    case 0: return {};  // more blocks than a word has bits
    case 1: return SolveIn<1>(cap);
    case 2: return SolveIn<2>(cap);
    case 3: return SolveIn<3>(cap);
    case 4: return SolveIn<4>(cap);
    case 8: return SolveIn<8>(cap);
    default: return SolveWith<kWideWords, kWideSlices>(cap);
  }
}

}  // namespace kavo::level
