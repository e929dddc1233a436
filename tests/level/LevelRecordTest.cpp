/*
 * Checks how a level's one-line text becomes a board with blocks, how records and sets of them
 * survive JSON, and how level numbers map to record keys. Most tests build a record by hand and
 * decode it or run one of two checks on it. UnplayableReason, whose reasons ParseLevelRecord also
 * reports, gives at most one reason and lets small or sparse records through; ValidateLevel
 * returns a list of faults and is stricter, asking for example for at least three blocks. Tables
 * of cases carry a piece of the expected message, so rewording a message in the level code breaks
 * these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "level/LevelNumbering.h"
#include "level/LevelRecord.h"

namespace kavo::level {
namespace {

// The text has 90 characters: 54 for the board of 6 rows by 9 columns, then 36 for four extra rows
// that hold the extra block I. The panel order names all nine blocks, the hint order only the
// eight main ones.
const LevelRecord kSample{
    "000H000000GGHBE0000GHBBBEE00FFAAAEC000FFAADC00000000000000000000000II0000000I00000000I0000",
    "CHIEABGFD", "ABCDFHEG", 8, 1};

// Joins rows of nine characters, so the cell (x, y) is the character at 9 * y + x.
std::string Board(const std::vector<std::string>& rows) {
  std::string g;
  for (const auto& r : rows) g += r;
  return g;
}

TEST(LevelRecord, SampleLevelDecodes) {
  const DecodedLevel d = DecodeLevel(kSample);
  EXPECT_EQ(d.alvToFill, 26);
  EXPECT_EQ(d.extraGridHeight, 4);
  EXPECT_EQ(d.heightLevel, 9);
  EXPECT_FLOAT_EQ(d.gridWidthLag, 0.0f);
  EXPECT_FLOAT_EQ(d.gridHeightLag, 0.0f);
  ASSERT_EQ(d.alvCoordXY.size(), 9u);
  const std::vector<Cell> extra{{4, 7}, {5, 7}, {4, 8}, {4, 9}};
  EXPECT_EQ(d.alvCoordXY[8], extra);
  // Reading order: the last cell is the anchor, the rightmost of the lowest row.
  EXPECT_EQ(d.alvCoordXY[0].back(), (Cell{5, 4}));
  EXPECT_TRUE(ValidateLevel(kSample).empty());
}

struct LagCase {
  const char* name;
  std::vector<std::string> rows;
  float heightLag;
  float widthLag;
};

// Each unmatched empty line at an edge moves the board half a cell: columns 6 to 8 empty give 3 *
// 0.5 = 1.5, while empty rows 0 and 5 cancel out. In the stones case row 0 holds only stones; were
// it taken as empty, it would balance row 5 and the lag would be 0 instead of 0.5.
TEST(LevelRecord, CentringLags) {
  const LagCase cases[] = {
      {"rows 0 and 5 empty", {"000000000", "0AAAAAAA0", "0AAAAAAA0", "0AAAAAAA0", "0AAAAAAA0", "000000000"}, 0.0f, 0.0f},
      {"row 5 empty", {"AAAAAAAAA", "AAAAAAAAA", "AAAAAAAAA", "AAAAAAAAA", "AAAAAAAAA", "000000000"}, 0.5f, 0.0f},
      {"hole row 2", {"AAAAAAAAA", "AAAAAAAAA", "000000000", "AAAAAAAAA", "AAAAAAAAA", "AAAAAAAAA"}, 0.0f, 0.0f},
      {"columns 6 to 8 empty", {"AAAAAA000", "AAAAAA000", "AAAAAA000", "AAAAAA000", "AAAAAA000", "AAAAAA000"}, 0.0f, 1.5f},
      {"middle column counts nothing", {"AAAA0AAAA", "AAAA0AAAA", "AAAA0AAAA", "AAAA0AAAA", "AAAA0AAAA", "AAAA0AAAA"}, 0.0f, 0.0f},
      {"stones count as used", {"111111111", "AAAAAAAAA", "AAAAAAAAA", "AAAAAAAAA", "AAAAAAAAA", "000000000"}, 0.5f, 0.0f},
  };
  for (const auto& tc : cases) {
    const DecodedLevel d = DecodeLevel({Board(tc.rows), "A", "A", 1, 0});
    EXPECT_FLOAT_EQ(d.gridHeightLag, tc.heightLag) << tc.name;
    EXPECT_FLOAT_EQ(d.gridWidthLag, tc.widthLag) << tc.name;
  }
}

TEST(LevelRecord, StonesAndOtherCharacters) {
  const std::string g = Board({"1AAB00000", "00BB00000", "00000000Z", "000000000", "000000000", "000000000"});
  const DecodedLevel d = DecodeLevel({g, "AB", "AB", 2, 0});
  // Two cells of A and three of B. The stone is not counted, nor is Z, which lies past the two
  // blocks of this record.
  EXPECT_EQ(d.alvToFill, 5);
  EXPECT_EQ(d.stoneMask, BitOf({0, 0}));
  EXPECT_TRUE(d.coverableMask & BitOf({8, 2}));  // covered but not counted
  EXPECT_FALSE(d.fillMask & BitOf({8, 2}));
  EXPECT_FALSE(ValidateLevel({g, "AB", "AB", 2, 0}).empty());
}

TEST(LevelRecord, MalformedExtraPartGivesNoExtraRows) {
  LevelRecord r = kSample;
  r.g.pop_back();
  const DecodedLevel d = DecodeLevel(r);
  EXPECT_TRUE(d.extraMalformed);
  EXPECT_EQ(d.extraGridHeight, 0);
  EXPECT_TRUE(d.alvCoordXY[8].empty());
  // With no extra block the characters past the board are ignored.
  r.e = 0;
  // Drops I, which names no block once the extra count is 0.
  r.p = "CHEABGFD";
  EXPECT_FALSE(DecodeLevel(r).extraMalformed);
}

TEST(LevelRecord, ShortGridDoesNotReadPastTheText) {
  const DecodedLevel d = DecodeLevel({"AAA", "A", "A", 1, 0});
  EXPECT_EQ(d.alvToFill, 3);
}

TEST(LevelRecord, ParseAndEncode) {
  // The text itself is compared, not just its parsed values, because the keys must come in the
  // order g, p, h, b, e without spaces. A default nlohmann::json object would write them sorted by
  // name.
  const std::string text = EncodeLevelRecord(kSample);
  EXPECT_EQ(text.substr(0, 6), "{\"g\":\"");
  EXPECT_NE(text.find("\",\"p\":\"CHIEABGFD\",\"h\":\"ABCDFHEG\",\"b\":8,\"e\":1}"), std::string::npos);
  const auto back = ParseLevelRecord(nlohmann::json::parse(text));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, kSample);

  // In turn: not an object, "e" absent, "g" a number, "b" a string, "b" negative, and no main
  // block at all.
  const char* bad[] = {R"([1])", R"({"g":"x","p":"A","h":"A","b":1})", R"({"g":1,"p":"A","h":"A","b":1,"e":0})",
                       R"({"g":"x","p":"A","h":"A","b":"1","e":0})", R"({"g":"x","p":"A","h":"A","b":-1,"e":0})",
                       R"({"g":"","p":"","h":"","b":0,"e":0})"};
  for (const char* b : bad) {
    std::string error;
    EXPECT_FALSE(ParseLevelRecord(nlohmann::json::parse(b), &error)) << b;
    EXPECT_FALSE(error.empty()) << b;
  }
  // Unknown keys are ignored, and empty panel and hint orders are accepted at this stage.
  EXPECT_TRUE(ParseLevelRecord(nlohmann::json::parse(R"({"g":"A","p":"","h":"","b":1,"e":0,"x":true})")));
}

// The record check takes only what the board can show; the edges just inside are kept.
TEST(LevelRecord, RecordCheckHoldsToWhatTheBoardShows) {
  // Every main block has a cell on the board: the first letters, then A to the end.
  const std::string board = std::string("ABCDEFGHIJKLM") + std::string(54 - 13, 'A');
  const std::string row(9, 'B');
  std::string missingC = board;
  std::replace(missingC.begin(), missingC.end(), 'C', 'A');
  auto rows = [&](int n) {
    std::string g = board;
    for (int i = 0; i < n; ++i) g += row;
    return g;
  };
  // The board holds A to M, so up to 13 main blocks have a cell and only the count can fail. With
  // 15, N and O have no cell either, yet the count is what must be reported. The 927 characters
  // are 54 + 97 * 9, which ties that message to a kMaxExtraRows of 96: change the limit and this
  // text must change too.
  struct Case {
    const char* name;
    LevelRecord record;
    const char* fault;  // nullptr: accepted
  } cases[] = {
      {"thirteen blocks", {board, "A", "A", 12, 1}, nullptr},
      {"fourteen blocks", {board, "A", "A", 13, 1}, "13 main and 1 extra blocks"},
      {"fifteen main blocks", {board, "A", "A", 15, 0}, "15 main and 0 extra blocks"},
      {"no main block", {board, "A", "A", 0, 3}, "0 main and 3 extra blocks"},
      {"negative extra blocks", {board, "A", "A", 3, -1}, "3 main and -1 extra blocks"},
      {"every extra row the decoys can use", {rows(kMaxExtraRows), "AB", "A", 1, 1}, nullptr},
      {"one extra row more", {rows(kMaxExtraRows + 1), "AB", "A", 1, 1}, "grid has 927 characters"},
      {"a megabyte of grid", {rows(1 << 17), "AB", "A", 1, 1}, "extra rows"},
      {"a long panel order", {board, std::string(27, 'A'), "A", 1, 0}, "longer than 26 letters"},
      {"a long hint order", {board, "A", std::string(1000, 'A'), 1, 0}, "longer than 26 letters"},
      {"a main block missing from the board", {missingC, "ABCD", "ABCD", 4, 0}, "main block C has no cell on the board"},
      {"a main block only in the extra rows", {std::string(54, 'A') + row, "AB", "AB", 2, 0}, "main block B has no cell"},
      {"an empty grid", {"", "A", "A", 1, 0}, "main block A has no cell"},
      {"a short grid that holds every main block", {"ABC", "ABC", "ABC", 3, 0}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto why = UnplayableReason(c.record);
    EXPECT_EQ(why.has_value(), c.fault != nullptr) << why.value_or("");
    // A failed EXPECT does not end the test, so the reason is tested again before it is
    // dereferenced.
    if (c.fault && why) {
      EXPECT_NE(why->find(c.fault), std::string::npos) << *why;
    }
    // The same record goes through the parser, which must agree with the direct check and pass on
    // its reason.
    nlohmann::json node = {{"g", c.record.g}, {"p", c.record.p}, {"h", c.record.h}, {"b", c.record.b}, {"e", c.record.e}};
    std::string error;
    EXPECT_EQ(ParseLevelRecord(node, &error).has_value(), c.fault == nullptr);
    if (c.fault) {
      EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
  }
  // Counts beyond any integer type read as too many blocks, never as few.
  std::string error;
  // This number is 2^64 - 1, which a plain cast to int would turn into -1.
  EXPECT_FALSE(ParseLevelRecord(nlohmann::json::parse(R"({"g":"","p":"","h":"","b":18446744073709551615,"e":0})"), &error));
  EXPECT_NE(error.find("extra blocks"), std::string::npos) << error;
}

TEST(LevelRecord, LevelSetRoundTripAndBadKeys) {
  LevelSet set{{401, kSample}, {402, kSample}};
  const std::string text = EncodeLevelSet(set);
  std::vector<std::string> errors;
  auto back = ParseLevelSet(text, &errors);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, set);
  EXPECT_TRUE(errors.empty());
  // One key is no number and the other holds a bad record. Each is skipped with one error while
  // the set itself still parses; only text that is not JSON gives no set. The errors list is still
  // empty from the first call, so the 2 counts this call alone.
  back = ParseLevelSet(R"({"x1":{},"5":{"g":1}})", &errors);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->empty());
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_FALSE(ParseLevelSet("not json"));
}

struct FaultCase {
  const char* name;
  LevelRecord record;
  const char* fault;  // part of the expected message
};

TEST(LevelRecord, ValidationFindsEachFault) {
  const std::string two = Board({"AABB00000", "000000000", "000000000", "000000000", "000000000", "000000000"});
  // Block A has cells in columns 0, 1 and 3 of row 0, and the gap at column 2 splits it. Row 0 has
  // no B or C, so the last case keeps that row and pads with 45 zeros back to a full board.
  const std::string split = Board({"AA0A00000", "BBB000000", "CCC000000", "000000000", "000000000", "000000000"});
  const FaultCase cases[] = {
      {"too few blocks", {two, "AB", "AB", 2, 0}, "outside 3..13"},
      {"grid length", {kSample.g + "0", kSample.p, kSample.h, 8, 1}, "grid length"},
      {"panel misses a block", {kSample.g, "CHIEABGF", kSample.h, 8, 1}, "\"p\" has 8 letters"},
      {"hint repeats", {kSample.g, kSample.p, "ABCDFHEA", 8, 1}, "\"h\" repeats 'A'"},
      {"hint names a decoy", {kSample.g, kSample.p, "ABCDFHEI", 8, 1}, "is no block"},
      {"block not connected", {split, "ABC", "ABC", 3, 0}, "block A is not connected"},
      {"block has no cell", {split.substr(0, 9) + std::string(45, '0'), "ABC", "ABC", 3, 0}, "has no cell"},
  };
  for (const auto& tc : cases) {
    const auto faults = ValidateLevel(tc.record);
    bool found = false;
    // A record may have several faults, so the expected one is looked for anywhere in the list.
    for (const auto& f : faults) found = found || f.find(tc.fault) != std::string::npos;
    EXPECT_TRUE(found) << tc.name;
  }
  // A decoy with the shape of a main block is rejected.
  LevelRecord decoy;
  // C lies in the first extra row, six rows below A and in the same columns, so it is A's bar of
  // four moved straight down.
  decoy = {Board({"0AAAA0000", "00BBB0000", "000000000", "000000000", "000000000", "000000000"}) + "0CCCC0000", "ABC", "AB", 2, 1};
  bool flagged = false;
  for (const auto& f : ValidateLevel(decoy)) flagged = flagged || f.find("has the shape of main block A") != std::string::npos;
  EXPECT_TRUE(flagged);
}

TEST(LevelNumbering, OlderOrderAndKeys) {
  // Without the new sets, packs 8, 4 and 7 map to sets 4, 5 and 8, while the other packs tried
  // keep their number. With them, the pack number is the set number.
  const struct {
    int pack;
    bool hasNew;
    int set;
  } cases[] = {{8, false, 4}, {4, false, 5}, {7, false, 8}, {3, false, 3}, {13, false, 13},
               {20, false, 20}, {8, true, 8}, {4, true, 4}, {27, true, 27}};
  for (const auto& c : cases) EXPECT_EQ(LevelSetOf({c.pack}, c.hasNew).value, c.set) << c.pack << " " << c.hasNew;
  // Sets count from 0 and hold 80 levels each, so this is 27 * 80 + 79. Record keys count from 1:
  // set 5 starts at index 400, key "401".
  EXPECT_EQ(GlobalLevelIndex(27, 79), 2239);
  const GlobalLevel last = GlobalLevel::Of({27}, kLastLevelIndex);
  EXPECT_EQ(last.value, 2239);
  EXPECT_TRUE(last.inCatalogue());
  EXPECT_FALSE(GlobalLevel{kLevelCount}.inCatalogue());
  EXPECT_EQ(GlobalLevel{1600 + 17}.set().value, 20);
  EXPECT_EQ(GlobalLevel{1600 + 17}.levelIndex(), 17);
  EXPECT_EQ(RecordKey(GlobalLevelIndex(5, 0)), "401");
  EXPECT_EQ(RecordKey(GlobalLevelIndex(5, 79)), "480");
}

TEST(LevelNumbering, ColourRotation) {
  // The result is the colours 0 to 9 in cyclic order, here starting at 5 and wrapping after 9;
  // zero colours give an empty list.
  EXPECT_EQ(ColorRotation(10, 2, 163), (std::vector<int>{5, 6, 7, 8, 9, 0, 1, 2, 3, 4}));
  EXPECT_EQ(ColorRotation(10, 27, 2169), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(ColorRotation(0, 1, 1).empty());
}

}  // namespace
}  // namespace kavo::level
