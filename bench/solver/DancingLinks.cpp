/*
 * Counts the ways to fill the target by walking a web of circular lists held in one vector. The
 * constructor lays out headers and placement rows; Solve clears the result and starts Search,
 * which picks a cell column, tries its rows and recurses. Cover and Take remove what a choice
 * rules out, and Uncover and Untake put it back in exactly the reverse order. Links are indices,
 * so they stay valid while the vector grows.
 */
#include "DancingLinks.h"

#include <algorithm>
#include <bit>

namespace kavo::bench {

using level::Axial;
using level::Cell;

DancingLinks::DancingLinks(std::uint64_t target, const std::vector<std::vector<Cell>>& blocks) {
  // Shapes in order of their first block, with how many blocks have each.
  std::vector<std::vector<Axial>> shapes;
  std::vector<int> copies;
  for (const auto& b : blocks) {
    const auto shape = level::CanonicalShape(b);
    const auto it = std::find(shapes.begin(), shapes.end(), shape);
    if (it == shapes.end()) {
      shapes.push_back(shape);
      copies.push_back(1);
    } else {
      ++copies[it - shapes.begin()];
    }
  }
  // Maps a board bit to its column; bits outside the target keep 0, which is the root and never a
  // cell column.
  int cellColumn[level::kBoardCells] = {};
  const int cells = std::popcount(target);
  const int columns = cells + static_cast<int>(shapes.size());
  auto addNode = [&](int c) {
    const int n = static_cast<int>(links_.size());
    // At the bottom of its column.
    const int last = links_[c].up;
    links_.push_back({n, n, last, c, c});
    links_[last].down = n;
    links_[c].up = n;
    return n;
  };
  // The root and the headers; only the cell columns are in the root's list.
  for (int n = 0; n <= columns; ++n) links_.push_back({n, n, n, n, n});
  size_.assign(columns + 1, 0);
  usesLeft_.assign(columns + 1, 1);
  int c = 0;
  for (int b = 0; b < level::kBoardCells; ++b) {
    if (!(target >> b & 1)) continue;
    // With 3 target cells and 2 shapes, cells get columns 1 to 3 and shapes 4 and 5.
    cellColumn[b] = ++c;
    links_[c].left = c - 1;
    links_[c - 1].right = c;
    links_[c].right = 0;
    links_[0].left = c;
  }
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    const int shapeColumn = cells + 1 + static_cast<int>(s);
    usesLeft_[shapeColumn] = copies[s];
    if (shapes[s].empty()) continue;
    // The shape's first cell lands on the anchor, so each placement is produced once.
    const Axial origin = shapes[s].front();
    for (int anchor = 0; anchor < level::kBoardCells; ++anchor) {
      const Axial at = level::ToAxial(level::CellOfBit(anchor));
      std::uint64_t mask = 0;
      bool fits = true;
      for (const Axial& a : shapes[s]) {
        const Cell cell = level::FromAxial({at.q + a.q - origin.q, at.r + a.r - origin.r});
        // The order matters: the bit index is taken only for a cell on the board.
        fits = fits && level::OnBoard(cell) && (target >> level::BitIndex(cell) & 1);
        if (fits) mask |= level::BitOf(cell);
      }
      if (!fits) continue;
      int first = -1;
      auto link = [&](int col) {
        const int n = addNode(col);
        ++size_[col];
        if (first < 0) {
          first = n;
          return;
        }
        // Inserts before the first node, which is the end of the circular row.
        links_[n].left = links_[first].left;
        links_[n].right = first;
        links_[links_[first].left].right = n;
        links_[first].left = n;
      };
      for (std::uint64_t m = mask; m; m &= m - 1) link(cellColumn[std::countr_zero(m)]);
      link(shapeColumn);
    }
  }
}

void DancingLinks::Cover(int c) {
  links_[links_[c].left].right = links_[c].right;
  links_[links_[c].right].left = links_[c].left;
  // The column's own vertical list and the removed nodes' links stay untouched; Uncover needs them
  // to find its way back.
  for (int i = links_[c].down; i != c; i = links_[i].down) {
    for (int j = links_[i].right; j != i; j = links_[j].right) {
      links_[links_[j].up].down = links_[j].down;
      links_[links_[j].down].up = links_[j].up;
      --size_[links_[j].column];
    }
  }
}

void DancingLinks::Uncover(int c) {
  for (int i = links_[c].up; i != c; i = links_[i].up) {
    for (int j = links_[i].left; j != i; j = links_[j].left) {
      ++size_[links_[j].column];
      links_[links_[j].up].down = j;
      links_[links_[j].down].up = j;
    }
  }
  links_[links_[c].left].right = c;
  links_[links_[c].right].left = c;
}

// A shape column stays open while blocks of the shape are left.
void DancingLinks::Take(int c) {
  // With 3 equal blocks, two calls only count down and the third covers the column.
  if (--usesLeft_[c] == 0) Cover(c);
}

void DancingLinks::Untake(int c) {
  if (usesLeft_[c]++ == 0) Uncover(c);
}

void DancingLinks::Search() {
  // No cell is left open. Unused blocks don't matter, and an empty target counts as one cover.
  if (links_[0].right == 0) {
    ++result_.solutions;
    return;
  }
  int c = links_[0].right;
  for (int j = links_[c].right; j != 0 && size_[c] > 0; j = links_[j].right) {
    if (size_[j] < size_[c]) c = j;
  }
  // Some cell has no row left. Nothing is covered yet at this depth, so there is nothing to undo.
  if (size_[c] == 0) return;
  Cover(c);
  for (int r = links_[c].down; r != c; r = links_[r].down) {
    ++result_.nodes;
    for (int j = links_[r].right; j != r; j = links_[j].right) Take(links_[j].column);
    Search();
    for (int j = links_[r].left; j != r; j = links_[j].left) Untake(links_[j].column);
    // Checked after the row is undone, and the break still reaches Uncover, so the links are whole
    // again. Exactly 2 covers at cap 2 also count as capped.
    if (result_.solutions >= cap_) {
      result_.capped = true;
      break;
    }
  }
  Uncover(c);
}

DancingLinks::Result DancingLinks::Solve(int cap) {
  cap_ = std::max(cap, 1);
  result_ = {};
  Search();
  return result_;
}

}  // namespace kavo::bench
