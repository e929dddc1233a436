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

// Reads "g", "p", "h" (strings) and "b", "e" (integers); other members are ignored. Returns
// nothing and fills *error when a member is missing or of the wrong type.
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

// Parses the text of a level-set file; bad records are reported in *errors and left out.
std::optional<LevelSet> ParseLevelSet(std::string_view text, std::vector<std::string>* errors = nullptr);

// One record a line, keys in increasing order, so that files diff well and stay byte-stable.
std::string EncodeLevelSet(const LevelSet& set);

}  // namespace kavo::level
