/*
 * Turns level records from JSON into structs and back, expands a record into board masks and cell
 * lists, and checks it by two standards. Reading a set runs its values through ParseLevelRecord,
 * which tests the members' types, brings the counts into a small range and then asks
 * UnplayableReason whether the board can show the level. A record that fails is reported and
 * skipped, so one bad level does not cost the others. ValidateLevel is stricter and gathers its
 * complaints in a list, first from the raw text, then from what DecodeLevel makes of it.
 */
#include "level/LevelRecord.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>

namespace kavo::level {

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// strchr also finds the terminator that ends the alphabet, so a zero character has to be ruled out
// separately. With blocks = 4 the letters at positions 0 to 3 pass and the one at position 4 does
// not.
bool IsBoardLetter(char ch, int blocks) {
  const char* pos = std::strchr(kAlphabet, ch);
  return ch != '\0' && pos && pos - kAlphabet < blocks;
}

}  // namespace

std::optional<LevelRecord> ParseLevelRecord(const nlohmann::json& node, std::string* error) {
  if (!node.is_object()) {
    SetError(error, "level record is not an object");
    return std::nullopt;
  }
  LevelRecord r;
  // These type checks must come before the reads below: operator[] on a const object has no
  // defined result for a missing key, and get throws on a wrong type.
  for (const char* key : {"g", "p", "h"}) {
    const auto it = node.find(key);
    if (it == node.end() || !it->is_string()) {
      SetError(error, std::string("level record has no string \"") + key + "\"");
      return std::nullopt;
    }
  }
  for (const char* key : {"b", "e"}) {
    const auto it = node.find(key);
    if (it == node.end() || !it->is_number_integer()) {
      SetError(error, std::string("level record has no integer \"") + key + "\"");
      return std::nullopt;
    }
  }
  r.g = node["g"].get<std::string>();
  r.p = node["p"].get<std::string>();
  r.h = node["h"].get<std::string>();
  // Unsigned values above the signed range read as too many blocks, never as negative ones.
  auto count = [&](const char* key) {
    const auto& v = node[key];
    // Both branches squeeze the value into -1000 to 1000, so b + e cannot overflow: 5000000000
    // reads as 1000 and fails the block limit below.
    return v.is_number_unsigned() ? static_cast<long long>(std::min<std::uint64_t>(v.get<std::uint64_t>(), 1000))
                                  : std::clamp<long long>(v.get<long long>(), -1000, 1000);
  };
  const long long b = count("b"), e = count("e");
  if (b < 1 || e < 0 || b + e > kMaxTotalBlocks) {
    SetError(error, "level record has " + std::to_string(b) + " main and " + std::to_string(e) +
                        " extra blocks; the board shows 1 to " + std::to_string(kMaxTotalBlocks) +
                        " blocks, at least one of them main");
    return std::nullopt;
  }
  r.b = static_cast<int>(b);
  r.e = static_cast<int>(e);
  if (auto why = UnplayableReason(r)) {
    SetError(error, "level record " + *why);
    return std::nullopt;
  }
  return r;
}

std::optional<std::string> UnplayableReason(const LevelRecord& r) {
  if (r.b < 1 || r.e < 0 || r.b + r.e > kMaxTotalBlocks) {
    return "has " + std::to_string(r.b) + " main and " + std::to_string(r.e) + " extra blocks; the board shows 1 to " +
           std::to_string(kMaxTotalBlocks) + " blocks, at least one of them main";
  }
  // The limit is 54 board cells plus 96 extra rows of 9, so 918 characters.
  if (r.g.size() > kMaxGridLength) {
    return "grid has " + std::to_string(r.g.size()) + " characters; the board shows at most " +
           std::to_string(kMaxGridLength) + " (" + std::to_string(kMaxExtraRows) + " extra rows)";
  }
  if (r.p.size() > kMaxOrderLength || r.h.size() > kMaxOrderLength) {
    return "block orders are longer than " + std::to_string(kMaxOrderLength) + " letters";
  }
  // A main block with no target cell is never placed, so the others alone would win the level.
  const std::string_view board = std::string_view(r.g).substr(0, kBoardCells);
  for (int i = 0; i < r.b; ++i) {
    if (board.find(kAlphabet[i]) == std::string_view::npos) {
      return std::string("main block ") + kAlphabet[i] + " has no cell on the board";
    }
  }
  return std::nullopt;
}

// Built by hand because a json object would write its members sorted by key, as b, e, g, h, p.
std::string EncodeLevelRecord(const LevelRecord& r) {
  // The strings hold letters and digits only in shipped files; dump() escapes anything else.
  std::string out = "{\"g\":";
  out += nlohmann::json(r.g).dump();
  out += ",\"p\":";
  out += nlohmann::json(r.p).dump();
  out += ",\"h\":";
  out += nlohmann::json(r.h).dump();
  out += ",\"b\":" + std::to_string(r.b) + ",\"e\":" + std::to_string(r.e) + "}";
  return out;
}

int BlockIndexOfLetter(char letter) {
  // The zero character is caught first, since strchr would find the terminator and give an index
  // past the last letter. A result of 0 can mean the first block or an unknown letter.
  const char* pos = letter ? std::strchr(kAlphabet, letter) : nullptr;
  return pos ? static_cast<int>(pos - kAlphabet) : 0;
}

char LetterOfBlock(int index) { return kAlphabet[index]; }

DecodedLevel DecodeLevel(const LevelRecord& r) {
  DecodedLevel d;
  d.blocksNumber = r.b;
  d.extraBlocksNumber = r.e;
  d.alvCoordXY.assign(static_cast<std::size_t>(r.b + r.e), {});
  std::string grid = r.g;
  // A short grid reads as empty places, so the decoder never reads past the text.
  if (grid.size() < static_cast<std::size_t>(kBoardCells)) grid.resize(kBoardCells, '0');
  // Text past the board counts only when there are extra blocks. A grid of 81 characters leaves
  // 27, which makes 3 extra rows; one of 80 leaves 26, which is no whole number of rows, so the
  // tail is flagged and none of it is read.
  if (r.e > 0) {
    const std::size_t extra = grid.size() - kBoardCells;
    if (extra % kBoardWidth != 0) {
      d.extraMalformed = true;
    } else {
      d.extraGridHeight = static_cast<int>(extra / kBoardWidth);
    }
  }
  const int rows = kBoardHeight + d.extraGridHeight;
  std::vector<bool> lineIs(static_cast<std::size_t>(rows), false);
  std::array<bool, kBoardWidth> columnIs{};
  auto at = [&](int x, int y) { return grid[static_cast<std::size_t>(y * kBoardWidth + x)]; };
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < kBoardWidth; ++x) {
      if (y >= kBoardHeight || at(x, y) != '0') lineIs[static_cast<std::size_t>(y)] = true;
      if (y < kBoardHeight && at(x, y) != '0') columnIs[static_cast<std::size_t>(x)] = true;
    }
  }
  for (bool used : lineIs) d.heightLevel += used ? 1 : 0;
  for (bool used : columnIs) d.widthLevel += used ? 1 : 0;

  for (int y = 0; y < kBoardHeight; ++y) {
    for (int x = 0; x < kBoardWidth; ++x) {
      const char ch = at(x, y);
      const Cell c{x, y};
      if (ch == '0') continue;
      if (ch == '1') {
        d.stoneMask |= BitOf(c);
        continue;
      }
      // A character other than 0 and 1 makes the cell coverable, but only a main block's letter
      // also puts it into fillMask and the count. ValidateLevel compares the two masks to find
      // cells where this differs.
      d.coverableMask |= BitOf(c);
      for (int i = 0; i < r.b; ++i) {
        if (ch == kAlphabet[i]) {
          d.alvCoordXY[static_cast<std::size_t>(i)].push_back(c);
          d.fillMask |= BitOf(c);
          ++d.alvToFill;
        }
      }
    }
  }
  for (int y = kBoardHeight; y < rows; ++y) {
    for (int x = 0; x < kBoardWidth; ++x) {
      for (int m = 0; m < r.e; ++m) {
        // Extra blocks take the letters after the main ones: with 4 main blocks, the first extra
        // block has the letter at position 4. Their cells keep y from 6 upwards and go into no
        // board mask.
        if (at(x, y) == kAlphabet[r.b + m]) d.alvCoordXY[static_cast<std::size_t>(r.b + m)].push_back({x, y});
      }
    }
  }

  // Centring: empty outer rows and columns shift the drawing by half a cell each, holes inside
  // the shape do not.
  auto lag = [](auto used, int count, float middle) {
    float out = 0.0f;
    for (int j = 0; j < count; ++j) {
      if (used(j)) continue;
      // An empty line between two used ones is a hole. The first and last lines have a neighbour
      // on one side only, so the bounds are tested before used is called.
      if (j > 0 && j < count - 1 && used(j - 1) && used(j + 1)) continue;
      // With columns 0 and 1 empty and the rest used, each takes off 0.5 and the result is -1. If
      // column 8 is empty too, it adds 0.5 and leaves -0.5. An empty middle column, 4, adds
      // nothing.
      if (static_cast<float>(j) < middle) out -= 0.5f;
      if (static_cast<float>(j) > middle) out += 0.5f;
    }
    return out;
  };
  if (d.heightLevel < kBoardHeight) {
    d.gridHeightLag = lag([&](int j) { return bool(lineIs[static_cast<std::size_t>(j)]); }, kBoardHeight, 2.5f);
  }
  if (d.widthLevel < kBoardWidth) {
    d.gridWidthLag = lag([&](int j) { return columnIs[static_cast<std::size_t>(j)]; }, kBoardWidth, 4.0f);
  }
  return d;
}

std::vector<std::string> ValidateLevel(const LevelRecord& r) {
  std::vector<std::string> faults;
  const int total = r.b + r.e;
  if (r.b < 1) faults.push_back("no main block");
  if (total < kMinTotalBlocks || total > kMaxTotalBlocks) {
    faults.push_back("b + e = " + std::to_string(total) + " is outside 3..13");
    // The later steps index blocks by this total and split the text into whole rows, so a failure
    // here or in the grid length ends the check.
    return faults;
  }
  if (r.g.size() < static_cast<std::size_t>(kBoardCells) || (r.g.size() - kBoardCells) % kBoardWidth != 0) {
    faults.push_back("grid length " + std::to_string(r.g.size()) + " is not 54 plus whole rows");
    return faults;
  }
  for (std::size_t i = 0; i < r.g.size(); ++i) {
    const char ch = r.g[i];
    if (i < static_cast<std::size_t>(kBoardCells)) {
      if (ch != '0' && ch != '1' && !IsBoardLetter(ch, r.b)) {
        faults.push_back(std::string("board character '") + ch + "' is neither 0, 1 nor a main block");
      }
    } else if (ch != '0' && !(IsBoardLetter(ch, total) && !IsBoardLetter(ch, r.b))) {
      faults.push_back(std::string("extra-row character '") + ch + "' is neither 0 nor an extra block");
    }
  }
  auto checkOrder = [&](const std::string& order, int count, const char* name) {
    // A wrong length does not stop the letter checks. The right length, known letters and no
    // repeats together mean that each of the count blocks is named exactly once.
    if (order.size() != static_cast<std::size_t>(count)) {
      faults.push_back(std::string(name) + " has " + std::to_string(order.size()) + " letters, expected " +
                       std::to_string(count));
    }
    std::set<char> seen;
    for (char ch : order) {
      if (!IsBoardLetter(ch, count)) faults.push_back(std::string(name) + " letter '" + ch + "' is no block");
      if (!seen.insert(ch).second) faults.push_back(std::string(name) + " repeats '" + ch + "'");
    }
  };
  checkOrder(r.p, total, "\"p\"");
  checkOrder(r.h, r.b, "\"h\"");
  const DecodedLevel d = DecodeLevel(r);
  for (int i = 0; i < total; ++i) {
    const auto& cells = d.alvCoordXY[static_cast<std::size_t>(i)];
    if (cells.empty()) {
      faults.push_back(std::string("block ") + kAlphabet[i] + " has no cell");
    } else if (!IsConnected(cells)) {
      faults.push_back(std::string("block ") + kAlphabet[i] + " is not connected");
    }
  }
  // Main blocks are the solution: they must be exactly the coverable cells.
  if (d.fillMask != d.coverableMask) faults.push_back("target has cells that no main block covers");
  // Decoys must not be a shape the solution uses.
  for (int m = r.b; m < total; ++m) {
    const auto shape = CanonicalShape(d.alvCoordXY[static_cast<std::size_t>(m)]);
    for (int i = 0; i < r.b; ++i) {
      if (!shape.empty() && shape == CanonicalShape(d.alvCoordXY[static_cast<std::size_t>(i)])) {
        faults.push_back(std::string("decoy ") + kAlphabet[m] + " has the shape of main block " + kAlphabet[i]);
      }
    }
  }
  return faults;
}

std::optional<LevelSet> ParseLevelSet(std::string_view text, std::vector<std::string>* errors) {
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    if (errors) errors->push_back("level set is not a JSON object");
    return std::nullopt;
  }
  return ReadLevelSet(doc, errors);
}

std::optional<LevelSet> ReadLevelSet(const nlohmann::json& doc, std::vector<std::string>* errors) {
  if (!doc.is_object()) {
    if (errors) errors->push_back("level set is not a JSON object");
    return std::nullopt;
  }
  LevelSet set;
  for (const auto& [key, value] : doc.items()) {
    int number = 0;
    const auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), number);
    // The whole key must be a positive number that fits an int: "12" passes, while "12a" leaves a
    // rest, "-3" is not positive and "99999999999" is out of range.
    if (ec != std::errc() || ptr != key.data() + key.size() || number <= 0) {
      if (errors) errors->push_back("level set key \"" + key + "\" is not a level number");
      continue;
    }
    std::string error;
    auto record = ParseLevelRecord(value, &error);
    if (!record) {
      if (errors) errors->push_back("level " + key + ": " + error);
      continue;
    }
    // emplace keeps the record already there, so of two keys with the same value, such as "07" and
    // "7", the one met first wins.
    set.emplace(number, std::move(*record));
  }
  return set;
}

std::string EncodeLevelSet(const LevelSet& set) {
  std::string out = "{\n";
  bool first = true;
  for (const auto& [number, record] : set) {
    if (!first) out += ",\n";
    first = false;
    // Appended piece by piece: GCC 12 at -O3 warns falsely about the chained temporaries.
    out += '"';
    out += std::to_string(number);
    out += "\":";
    out += EncodeLevelRecord(record);
  }
  out += "\n}\n";
  return out;
}

}  // namespace kavo::level
