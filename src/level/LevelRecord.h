#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/HexGrid.h"

namespace kavo::level {

// One level as stored in a level-set file: grid string, panel order, hint order, main and
// extra block counts.
struct LevelRecord {
  std::string g;
  std::string p;
  std::string h;
  int b = 0;
  int e = 0;
  bool operator==(const LevelRecord&) const = default;
};

inline constexpr int kMinTotalBlocks = 3;
inline constexpr int kMaxTotalBlocks = 13;
// Extra rows draw the decoys' shapes, each at most a panel's height (8 rows) tall: more rows
// than all decoys can use are no level the board can show.
inline constexpr int kMaxExtraRows = 8 * (kMaxTotalBlocks - 1);
inline constexpr std::size_t kMaxGridLength = kBoardCells + std::size_t{kMaxExtraRows} * kBoardWidth;
// One letter per block at most; "p" and "h" name blocks.
inline constexpr std::size_t kMaxOrderLength = 26;

// Why the board cannot show a record, or nothing when it can: at least one main block, at most
// kMaxTotalBlocks blocks in all (one star coefficient and one colour each), a grid of at most
// kMaxGridLength characters, orders of at most kMaxOrderLength letters, and every main block
// with a cell on the board (a missing one would let the rest win alone). The finer rules of
// a shipped level are ValidateLevel's.
std::optional<std::string> UnplayableReason(const LevelRecord& record);

// Reads "g", "p", "h" (strings) and "b", "e" (integers); other members are ignored. Returns
// nothing and fills *error when a member is missing or of the wrong type, or the record is
// one the board cannot show (UnplayableReason).
std::optional<LevelRecord> ParseLevelRecord(const nlohmann::json& node, std::string* error = nullptr);

// Compact JSON with the members in the order g, p, h, b, e.
std::string EncodeLevelRecord(const LevelRecord& record);

// Index of a block letter; letters outside the alphabet stand for block 0.
int BlockIndexOfLetter(char letter);
char LetterOfBlock(int index);

// The board model that a record decodes to.
struct DecodedLevel {
  int blocksNumber = 0;
  int extraBlocksNumber = 0;
  int extraGridHeight = 0;
  bool extraMalformed = false;  // the part past the board was not whole rows
  // Per block, main then extra, its cells in reading order (board rows for main blocks, extra
  // rows, numbered from 6, for extra blocks).
  std::vector<std::vector<Cell>> alvCoordXY;
  int alvToFill = 0;
  std::uint64_t coverableMask = 0;  // every board cell a block may cover
  std::uint64_t fillMask = 0;       // the cells of main blocks
  std::uint64_t stoneMask = 0;
  int heightLevel = 0;
  int widthLevel = 0;
  float gridHeightLag = 0.0f;
  float gridWidthLag = 0.0f;
};

DecodedLevel DecodeLevel(const LevelRecord& record);

// Everything a shipped level must satisfy (apart from the panel packing, which needs screens).
// Empty when the record is good; otherwise one readable line per fault.
std::vector<std::string> ValidateLevel(const LevelRecord& record);

// A level set: records by global level number (the key is the decimal text).
using LevelSet = std::map<int, LevelRecord>;

// Reads a parsed level-set document; bad records are reported in *errors and left out.
std::optional<LevelSet> ReadLevelSet(const nlohmann::json& doc, std::vector<std::string>* errors = nullptr);
// Parses the text of a level-set file the tools wrote. The game reads its level sets through
// the catalogue, which parses them within the limits of outside text first.
std::optional<LevelSet> ParseLevelSet(std::string_view text, std::vector<std::string>* errors = nullptr);

// One record a line, keys in increasing order, so that files diff well and stay byte-stable.
std::string EncodeLevelSet(const LevelSet& set);

}  // namespace kavo::level
