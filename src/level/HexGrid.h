#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <vector>

namespace kavo::level {

inline constexpr int kBoardWidth = 9;
inline constexpr int kBoardHeight = 6;
inline constexpr int kBoardCells = kBoardWidth * kBoardHeight;
inline constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A place in the board (or panel) grid: column x, row y, row 0 at the top, odd columns drawn
// half a cell lower.
struct Cell {
  int x = 0;
  int y = 0;
  auto operator<=>(const Cell&) const = default;
};

// Axial hex coordinates: a plain vector translation here keeps the drawn shape, whatever the
// parity of the columns it crosses.
struct Axial {
  int q = 0;
  int r = 0;
  auto operator<=>(const Axial&) const = default;
};

constexpr Axial ToAxial(Cell c) { return {c.x, c.y - (c.x - (c.x & 1)) / 2}; }
constexpr Cell FromAxial(Axial a) { return {a.q, a.r + (a.q - (a.q & 1)) / 2}; }

// The six touching places of c, in grid convention (may lie outside any grid).
std::array<Cell, 6> Neighbours(Cell c);
bool AreNeighbours(Cell a, Cell b);

constexpr bool OnBoard(Cell c) { return c.x >= 0 && c.x < kBoardWidth && c.y >= 0 && c.y < kBoardHeight; }
constexpr int BitIndex(Cell c) { return c.y * kBoardWidth + c.x; }
constexpr Cell CellOfBit(int bit) { return {bit % kBoardWidth, bit / kBoardWidth}; }
constexpr std::uint64_t BitOf(Cell c) { return std::uint64_t{1} << BitIndex(c); }

// Board mask of cells; every cell must lie on the board.
std::uint64_t MaskOf(const std::vector<Cell>& cells);
std::vector<Cell> CellsOf(std::uint64_t mask);

// Cells connected through the six-neighbourhood (an empty list is not connected).
bool IsConnected(const std::vector<Cell>& cells);

// The shape up to translation: axial cells moved so that the smallest q and r are 0, sorted.
std::vector<Axial> CanonicalShape(const std::vector<Cell>& cells);

// Cells in reading order: row by row from the top, left to right.
void SortReadingOrder(std::vector<Cell>& cells);

// Translate a shape by an axial vector.
std::vector<Cell> Translate(const std::vector<Cell>& cells, Axial by);

// Mirror across the vertical axis of the board; columns 8 - x keep their parity, so the drawn
// shape is mirrored exactly.
std::vector<Cell> MirrorOnBoard(const std::vector<Cell>& cells);

// Neighbour mask of each board cell (within the board).
const std::array<std::uint64_t, kBoardCells>& BoardNeighbourMasks();

}  // namespace kavo::level
