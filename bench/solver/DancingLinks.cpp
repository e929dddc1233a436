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
  int cellColumn[level::kBoardCells] = {};
  const int cells = std::popcount(target);
  const int columns = cells + static_cast<int>(shapes.size());
  auto addNode = [&](int c) {
    const int n = static_cast<int>(left_.size());
    left_.push_back(n);
    right_.push_back(n);
    column_.push_back(c);
    // At the bottom of its column.
    const int last = up_[c];
    up_.push_back(last);
    down_.push_back(c);
    down_[last] = n;
    up_[c] = n;
    return n;
  };
  // The root and the headers; only the cell columns are in the root's list.
  for (int n = 0; n <= columns; ++n) {
    left_.push_back(n);
    right_.push_back(n);
    up_.push_back(n);
    down_.push_back(n);
    column_.push_back(n);
  }
  size_.assign(columns + 1, 0);
  usesLeft_.assign(columns + 1, 1);
  int c = 0;
  for (int b = 0; b < level::kBoardCells; ++b) {
    if (!(target >> b & 1)) continue;
    cellColumn[b] = ++c;
    left_[c] = c - 1;
    right_[c - 1] = c;
    right_[c] = 0;
    left_[0] = c;
  }
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    const int shapeColumn = cells + 1 + static_cast<int>(s);
    usesLeft_[shapeColumn] = copies[s];
    if (shapes[s].empty()) continue;
    const Axial origin = shapes[s].front();
    for (int anchor = 0; anchor < level::kBoardCells; ++anchor) {
      const Axial at = level::ToAxial(level::CellOfBit(anchor));
      std::uint64_t mask = 0;
      bool fits = true;
      for (const Axial& a : shapes[s]) {
        const Cell cell = level::FromAxial({at.q + a.q - origin.q, at.r + a.r - origin.r});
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
        left_[n] = left_[first];
        right_[n] = first;
        right_[left_[first]] = n;
        left_[first] = n;
      };
      for (std::uint64_t m = mask; m; m &= m - 1) link(cellColumn[std::countr_zero(m)]);
      link(shapeColumn);
    }
  }
}

void DancingLinks::Cover(int c) {
  right_[left_[c]] = right_[c];
  left_[right_[c]] = left_[c];
  for (int i = down_[c]; i != c; i = down_[i]) {
    for (int j = right_[i]; j != i; j = right_[j]) {
      down_[up_[j]] = down_[j];
      up_[down_[j]] = up_[j];
      --size_[column_[j]];
    }
  }
}

void DancingLinks::Uncover(int c) {
  for (int i = up_[c]; i != c; i = up_[i]) {
    for (int j = left_[i]; j != i; j = left_[j]) {
      ++size_[column_[j]];
      down_[up_[j]] = j;
      up_[down_[j]] = j;
    }
  }
  right_[left_[c]] = c;
  left_[right_[c]] = c;
}

// A shape column stays open while blocks of the shape are left.
void DancingLinks::Take(int c) {
  if (--usesLeft_[c] == 0) Cover(c);
}

void DancingLinks::Untake(int c) {
  if (usesLeft_[c]++ == 0) Uncover(c);
}

void DancingLinks::Search() {
  if (right_[0] == 0) {
    ++result_.solutions;
    return;
  }
  int c = right_[0];
  for (int j = right_[c]; j != 0 && size_[c] > 0; j = right_[j]) {
    if (size_[j] < size_[c]) c = j;
  }
  if (size_[c] == 0) return;
  Cover(c);
  for (int r = down_[c]; r != c; r = down_[r]) {
    ++result_.nodes;
    for (int j = right_[r]; j != r; j = right_[j]) Take(column_[j]);
    Search();
    for (int j = left_[r]; j != r; j = left_[j]) Untake(column_[j]);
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
