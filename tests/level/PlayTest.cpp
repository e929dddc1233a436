// The rules of a level in play: where a block fits, landing, lifting, reset, moves, the win
// and the hint order, on small boards drawn as text.
#include "level/Play.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

namespace kavo::level {
namespace {

// A board of 6 rows of 9 characters: "0" no cell, "1" a stone, letters the solution's blocks.
LevelRecord Record(const std::string& rows, int mainBlocks, int extraBlocks = 0, const std::string& extraRows = "",
                   const std::string& hints = "") {
  return {rows + extraRows, "", hints, mainBlocks, extraBlocks};
}

// The blocks as the panel would draw them: their solution cells, cell 0 first.
Play Start(const LevelRecord& r) {
  const DecodedLevel d = DecodeLevel(r);
  return Play(d, d.alvCoordXY);
}

// A vertical bar A (column 1) and a bent pair B (columns 3 and 4), a stone at (6, 2).
const std::string kSmall =
    "000000000"
    "0A0B00000"
    "0A0BB0110"
    "0A0000000"
    "000000000"
    "000000000";

TEST(Play, BlocksFitWhereverTheirDrawnShapeFindsFreeCells) {
  const Play play = Start(Record(kSmall, 2));
  struct Case {
    const char* what;
    int block;
    Cell anchor;
    std::vector<Cell> cells;  // empty: does not fit
  } cases[] = {
      {"bar on its own place", 0, {1, 1}, {{1, 1}, {1, 2}, {1, 3}}},
      {"bar one cell lower runs off the target", 0, {1, 2}, {}},
      {"bar on another target column", 0, {3, 1}, {}},  // (3, 3) is no cell
      {"bend on its own place, even column", 1, {3, 1}, {{3, 1}, {3, 2}, {4, 2}}},
      {"bend one column on keeps its drawn shape across the odd column", 1, {4, 1}, {}},
      {"bend off the board", 1, {8, 1}, {}},
      {"bend onto a stone", 1, {6, 1}, {}},
      {"bend onto holes", 1, {0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(play.Fit(c.block, c.anchor), c.cells);
    EXPECT_EQ(play.CanPlace(c.block, c.anchor), !c.cells.empty());
  }
}

TEST(Play, ShapesTranslateByAxialStepsOnEvenAndOddColumns) {
  // A full board of target cells: the bend B (0,0) (0,1) (1,1) keeps its drawn shape on every
  // column. Its cell in the next column lies a row and a half below its anchor: one grid row
  // down from an even column (the next one is drawn half a cell lower), two from an odd one.
  std::string rows(54, 'A');
  rows[0] = 'B';
  rows[9] = 'B';
  rows[10] = 'B';
  const Play play = Start(Record(rows, 2));
  const struct {
    Cell anchor;
    std::vector<Cell> cells;
  } cases[] = {
      {{0, 0}, {{0, 0}, {0, 1}, {1, 1}}},  // its own place: anchor on an even column
      {{2, 3}, {{2, 3}, {2, 4}, {3, 4}}},  // even again: the same grid offsets
      {{1, 0}, {{1, 0}, {1, 1}, {2, 2}}},  // odd: two grid rows down
      {{7, 3}, {{7, 3}, {7, 4}, {8, 5}}},
      {{7, 4}, {}},  // from an odd column its right cell falls below the board
      {{8, 0}, {}},  // its right column is off the board
      {{0, 5}, {}},  // its lower cell is off the board
  };
  for (const auto& c : cases) EXPECT_EQ(play.Fit(1, c.anchor), c.cells) << c.anchor.x << "," << c.anchor.y;
}

TEST(Play, LandingLiftingMovesAndOverlap) {
  Play play = Start(Record(kSmall, 2));
  EXPECT_TRUE(play.Place(0, {1, 1}));
  EXPECT_EQ(play.moves(), 1);
  EXPECT_EQ(play.coveredCount(), 3);
  EXPECT_TRUE(play.IsPlaced(0));
  EXPECT_EQ(play.CellsOf(0), (std::vector<Cell>{{1, 1}, {1, 2}, {1, 3}}));
  // Covered cells take nothing more; a failed landing changes nothing.
  EXPECT_FALSE(play.CanPlace(1, {1, 1}));
  EXPECT_FALSE(play.Place(1, {1, 1}));
  EXPECT_EQ(play.moves(), 1);
  // Lifted from the board: its cells are free at once, the move comes with where it goes.
  EXPECT_TRUE(play.Lift(0));
  EXPECT_EQ(play.coveredCount(), 0);
  EXPECT_FALSE(play.IsPlaced(0));
  EXPECT_TRUE(play.CellsOf(0).empty());
  EXPECT_EQ(play.moves(), 1);
  play.Drop(true);  // let go where it does not fit: one move
  EXPECT_EQ(play.moves(), 2);
  EXPECT_FALSE(play.Lift(0));  // from the panel
  play.Drop(false);            // and back: no move
  EXPECT_EQ(play.moves(), 2);
  // A block on the board is lifted before it is asked about.
  EXPECT_TRUE(play.Place(0, {1, 1}));
  EXPECT_TRUE(play.Fit(0, {1, 1}).empty());
}

TEST(Play, TheWinCountsCoveredCellsWhicheverBlocksCoverThem) {
  // Two bars of three on one column of six: the decoy C is the same bar, so either covers.
  const std::string rows =
      "0A0000000"
      "0A0000000"
      "0A0000000"
      "0B0000000"
      "0B0000000"
      "0B0000000";
  Play play = Start(Record(rows, 2, 1, "00C000000""00C000000""00C000000"));
  EXPECT_EQ(play.cellsToFill(), 6);
  EXPECT_FALSE(play.IsWon());
  ASSERT_TRUE(play.Place(2, {1, 0}));  // the decoy on A's place
  EXPECT_FALSE(play.IsWon());
  ASSERT_TRUE(play.Place(1, {1, 3}));
  EXPECT_TRUE(play.IsWon());
  EXPECT_EQ(play.moves(), 2);
  // A's place is taken: A fits nowhere now.
  for (int y = 0; y < 6; ++y) EXPECT_FALSE(play.CanPlace(0, {1, y}));
}

TEST(Play, ResetSendsEveryPlacedBlockHomeAndKeepsTheMoves) {
  Play play = Start(Record(kSmall, 2));
  EXPECT_TRUE(play.ResetAll().empty());  // nothing placed, nothing happens
  ASSERT_TRUE(play.Place(1, {3, 1}));
  ASSERT_TRUE(play.Place(0, {1, 1}));
  EXPECT_EQ(play.ResetAll(), (std::vector<int>{0, 1}));  // index order
  EXPECT_EQ(play.coveredCount(), 0);
  EXPECT_EQ(play.moves(), 2);
  EXPECT_FALSE(play.IsPlaced(0));
  EXPECT_TRUE(play.CanPlace(1, {3, 1}));
}

TEST(Play, BlocksWithoutCellsNeverFit) {
  LevelRecord r = Record(kSmall, 2);
  DecodedLevel d = DecodeLevel(r);
  std::vector<std::vector<Cell>> cells = d.alvCoordXY;
  cells[1].clear();
  Play play(d, cells);
  EXPECT_FALSE(play.CanPlace(1, {3, 1}));
  EXPECT_FALSE(play.Place(1, {3, 1}));
  EXPECT_EQ(play.cellCount(1), 0);
}

TEST(Play, HintsFollowTheHintOrderSkippingRevealedAndPlacedBlocks) {
  const std::string rows =
      "0A0B0C000"
      "0A0B0C000"
      "000000000"
      "000000000"
      "000000000"
      "000000000";
  Play play = Start(Record(rows, 3, 1, "D00000000", "CAB"));
  EXPECT_EQ(play.NextHintBlock("CAB", 0), 2);
  EXPECT_EQ(play.NextHintBlock("CAB", 1u << 2), 0);
  ASSERT_TRUE(play.Place(0, {1, 0}));
  EXPECT_EQ(play.NextHintBlock("CAB", 1u << 2), 1);
  EXPECT_EQ(play.NextHintBlock("CAB", (1u << 2) | (1u << 1)), -1);
  // Letters that are no main block (the decoy D, junk) are passed over.
  EXPECT_EQ(play.NextHintBlock("D?c", 0), -1);
}

// Random landings, lifts, drops and resets keep the rules' books straight: every covered cell
// belongs to exactly one placed block, the count adds up, no block lies on a stone or a hole,
// and moves only grow.
TEST(Play, RandomPlayKeepsTheBoardConsistent) {
  const std::string rows =
      "000H00000"
      "0GGHBE000"
      "0GHBBBEE0"
      "0FFAAAEC0"
      "00FFAADC0"
      "000000001";
  Play play = Start(Record(rows, 8, 1, "000000000""0II000000""00I000000"));
  const DecodedLevel d = DecodeLevel(Record(rows, 8, 1, "000000000""0II000000""00I000000"));
  std::mt19937 rng(20261223);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  int lastMoves = 0;
  int landings = 0;
  for (int round = 0; round < 20000; ++round) {
    const int b = pick(play.blockCount());
    switch (pick(8)) {
      case 0:
        play.ResetAll();
        break;
      case 1: {
        const bool was = play.Lift(b);
        play.Drop(was);
        break;
      }
      default: {
        const bool was = play.Lift(b);
        if (play.Place(b, {pick(9), pick(6)})) {
          ++landings;
        } else {
          play.Drop(was);
        }
      }
    }
    std::uint64_t seen = 0;
    int cells = 0;
    for (int k = 0; k < play.blockCount(); ++k) {
      if (!play.IsPlaced(k)) {
        ASSERT_TRUE(play.CellsOf(k).empty());
        continue;
      }
      const std::uint64_t mask = MaskOf(play.CellsOf(k));
      ASSERT_EQ(std::popcount(mask), play.cellCount(k));
      ASSERT_EQ(seen & mask, 0u) << "round " << round << ": two blocks share a cell";
      seen |= mask;
      cells += play.cellCount(k);
    }
    ASSERT_EQ(seen, play.coveredMask());
    ASSERT_EQ(play.coveredCount(), cells);
    ASSERT_EQ(seen & ~d.coverableMask, 0u) << "round " << round << ": a block on a stone or a hole";
    ASSERT_EQ(play.freeMask(), d.coverableMask & ~seen);
    ASSERT_GE(play.moves(), lastMoves);
    lastMoves = play.moves();
  }
  EXPECT_GT(landings, 1000);
}

}  // namespace
}  // namespace kavo::level
