/*
 * Checks the level generator from its plans to its finished records: plans choose the block counts
 * and theme, drawings supply the targets of themed packs, and generation turns a plan and a seed
 * into a set of levels. The later tests cover repeat detection, which reduces a record to a key
 * and pairs up the records whose keys match. They build small boards by hand to fix what counts as
 * the same puzzle, then apply that rule to two generated sets taken together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "Generator.h"
#include "Shapes.h"
#include "level/HexGrid.h"

namespace kavo::levelgen {
namespace {

TEST(Generator, SameSeedSameLevelsOtherSeedOtherLevels) {
  const SetPlan plan = AllSetPlans()[7];  // a set with stones and decoys
  const GeneratedSet a = GenerateSet(plan, 42);
  const GeneratedSet b = GenerateSet(plan, 42);
  const GeneratedSet c = GenerateSet(plan, 43);
  ASSERT_EQ(a.levels.size(), 80u);
  int same = 0;
  for (std::size_t i = 0; i < a.levels.size(); ++i) {
    EXPECT_EQ(a.levels[i].record, b.levels[i].record) << i;
    // Seeds are compared slot by slot, so a level that turns up at another index under seed 43
    // does not count. The limit below tolerates up to four chance matches.
    same += a.levels[i].record == c.levels[i].record ? 1 : 0;
    EXPECT_TRUE(level::ValidateLevel(a.levels[i].record).empty()) << i;
    EXPECT_TRUE(PacksOnReferencePanels(a.levels[i].record)) << i;
  }
  EXPECT_LT(same, 5);
}

TEST(Generator, PlansCoverEveryPackAndTheNewerSets) {
  const auto plans = AllSetPlans();
  // The sets of the packs come first, at 0 to 27, and the 14 newer ones follow, so newer set n
  // sits at index 28 + n. Index 41, the last, is therefore newer set 13. Other tests here pick
  // plans by these positions, and reordering the list would change what they check.
  ASSERT_EQ(plans.size(), 42u);
  EXPECT_EQ(SetFileName(plans[5]), "levels_05.json");
  EXPECT_EQ(SetFileName(plans[28 + 13]), "levels_v2_13.json");
  // "N Mania" packs have exactly N blocks.
  for (int k : {11, 12, 13, 23, 24}) EXPECT_EQ(plans[static_cast<std::size_t>(k)].minBlocks, plans[static_cast<std::size_t>(k)].maxBlocks);
  for (const auto& p : plans) {
    EXPECT_GE(p.minBlocks, level::kMinTotalBlocks);
    EXPECT_LE(p.maxBlocks, level::kMaxTotalBlocks);
  }
}

TEST(GeneratorDrawings, EveryDrawingIsAConnectedTargetOnTheBoard) {
  // The fewest blocks of a themed pack, of three cells each, must fit in every drawing.
  int fewest = level::kMaxTotalBlocks;
  for (const auto& p : AllSetPlans()) {
    // Starting from the upper limit leaves the smallest minBlocks among the themed plans. If it
    // were 5, for example, a drawing would need at least 15 target cells.
    if (p.theme == Theme::Letters || p.theme == Theme::Pictures) fewest = std::min(fewest, p.minBlocks);
  }
  for (const auto* pool : {&Glyphs(), &Pictures()}) {
    std::set<std::string> names;
    for (const Drawing& d : *pool) {
      EXPECT_TRUE(names.insert(d.name).second) << d.name << " twice";
      // The row count, and below it each row's length, must be asserted before indexing, as a
      // short drawing would otherwise be read past its end.
      ASSERT_EQ(d.rows.size(), static_cast<std::size_t>(level::kBoardHeight)) << d.name;
      std::vector<level::Cell> cells;
      for (int y = 0; y < level::kBoardHeight; ++y) {
        const std::string& row = d.rows[static_cast<std::size_t>(y)];
        ASSERT_EQ(row.size(), static_cast<std::size_t>(level::kBoardWidth)) << d.name;
        for (int x = 0; x < level::kBoardWidth; ++x) {
          const char ch = row[static_cast<std::size_t>(x)];
          EXPECT_TRUE(ch == 'X' || ch == '1' || ch == '.') << d.name << " has " << ch;
          // Of the three permitted characters, only X adds a cell to the target, so the
          // connectivity and size checks ignore the other two.
          if (ch == 'X') cells.push_back({x, y});
        }
      }
      EXPECT_TRUE(level::IsConnected(cells)) << d.name;
      EXPECT_GE(static_cast<int>(cells.size()), 3 * fewest) << d.name;
    }
  }
}

TEST(Generator, ThemedPacksShowEachDrawingAtMostTwice) {
  // Letters within each of their packs; pictures across the two picture packs together.
  const auto plans = AllSetPlans();
  const std::vector<std::vector<std::size_t>> groups = {{9}, {28 + 9}, {25, 26}};
  for (const auto& group : groups) {
    // The tally starts afresh for each group, not for each pack. A drawing shown once in plan 25
    // and twice in plan 26 therefore fails with three, while the two letter packs may use the same
    // drawings independently.
    std::map<std::string, int> shown;
    for (std::size_t k : group) {
      ASSERT_NE(plans[k].theme, Theme::Blob) << plans[k].name;
      for (int slot = 0; slot < level::kLevelsPerPack; ++slot) {
        const Drawing* d = DealtDrawing(plans[k], slot);
        ASSERT_NE(d, nullptr) << plans[k].name << " slot " << slot;
        ++shown[d->name];
      }
    }
    for (const auto& [name, times] : shown) EXPECT_LE(times, 2) << name << " in " << plans[group.front()].name;
  }
  // A plan without a theme is dealt no drawing, so callers must expect null unless they know the
  // plan is themed.
  EXPECT_EQ(DealtDrawing(plans[7], 0), nullptr);
}

TEST(Generator, ThemedLevelsComeFromTheirDealtDrawing) {
  // In generation order, before the ordering by difficulty.
  const SetPlan plan = AllSetPlans()[9];
  const GeneratedSet set = GenerateSet(plan, kDefaultSeed);
  ASSERT_EQ(set.levels.size(), static_cast<std::size_t>(level::kLevelsPerPack));
  for (int slot = 0; slot < level::kLevelsPerPack; ++slot) {
    const auto& l = set.levels[static_cast<std::size_t>(slot)];
    // This holds only while GenerateSet returns levels in slot order; sorting them inside it would
    // break the match. Dereferencing the drawing relies on plan 9 being themed.
    EXPECT_EQ(l.theme, DealtDrawing(plan, slot)->name) << slot;
    EXPECT_TRUE(level::ValidateLevel(l.record).empty()) << slot;
  }
}

// A record from its board rows (and any decoy rows below them); panel and hint orders in letter
// order.
level::LevelRecord Drawn(const std::vector<std::string>& rows, int b, int e = 0) {
  level::LevelRecord r;
  for (const auto& row : rows) r.g += row;
  // Decoys take the letters after the main blocks: with b = 3 and e = 1, p becomes ABCD and h
  // becomes ABC. The rows passed in must be lettered the same way.
  for (int i = 0; i < b + e; ++i) r.p += level::LetterOfBlock(i);
  for (int i = 0; i < b; ++i) r.h += level::LetterOfBlock(i);
  r.b = b;
  r.e = e;
  return r;
}

// A column of six cut into blocks of 1, 2 and 3 cells, a stone beside its top cell.
const std::vector<std::string> kColumn = {"A10000000", "B00000000", "B00000000",
                                          "C00000000", "C00000000", "C00000000"};

// Two records and whether they should count as one puzzle. The records of a case must differ, even
// when repeat is true.
struct RepeatCase {
  const char* name;
  level::LevelRecord a;
  level::LevelRecord b;
  bool repeat;
};

TEST(LevelRepeats, SameTargetStonesAndShapesWhateverTheCutOrColours) {
  const std::string empty(9, '0');
  // Odd columns sit half a cell lower, so a sideways move by one column must also shift some rows.
  // In kColumn the stone at (1, 0) touches the lower right of the cell at (0, 0). With the column
  // moved to x = 1, that same side of (1, 0) is (2, 1), not (2, 0). A move by two columns needs no
  // such correction.
  const RepeatCase cases[] = {
      // One column over is the same drawing only when the rows follow the odd column's shift.
      {"cut, lettered and placed otherwise",
       Drawn(kColumn, 3),
       Drawn({"0C0000000", "0C1000000", "0C0000000", "0A0000000", "0B0000000", "0B0000000"}, 3), true},
      {"one column over without the row shift",
       Drawn(kColumn, 3),
       Drawn({"0C1000000", "0C0000000", "0C0000000", "0A0000000", "0B0000000", "0B0000000"}, 3), false},
      {"one stone moved",
       Drawn(kColumn, 3),
       Drawn({"A00000000", "B10000000", "B00000000", "C00000000", "C00000000", "C00000000"}, 3), false},
      {"one stone fewer",
       Drawn(kColumn, 3),
       Drawn({"A00000000", "B00000000", "B00000000", "C00000000", "C00000000", "C00000000"}, 3), false},
      {"same target, other shapes",
       Drawn({"AB0000000", "AB0000000", "AB0000000", empty, empty, empty}, 2),
       Drawn({"AA0000000", "AB0000000", "BB0000000", empty, empty, empty}, 2), false},
      {"one decoy of another shape",
       Drawn({kColumn[0], kColumn[1], kColumn[2], kColumn[3], kColumn[4], kColumn[5], "D00000000", "D00000000"}, 3, 1),
       Drawn({kColumn[0], kColumn[1], kColumn[2], kColumn[3], kColumn[4], kColumn[5], "DD0000000", "D00000000"}, 3, 1),
       false},
      // The panel shows the same four blocks; which of them are decoys is the player's puzzle.
      {"a decoy and a main block trade places",
       Drawn({"A00000000", "A00000000", "B00000000", "B00000000", "B00000000", "B00000000", "C00000000",
              "C00000000", "C00000000", "D00000000", "D00000000", "D00000000"},
             2, 2),
       Drawn({"A00000000", "A00000000", "A00000000", "B00000000", "B00000000", "B00000000", "C00000000",
              "C00000000", "D00000000", "D00000000", "D00000000", "D00000000"},
             2, 2),
       true},
      {"two columns over, letters swapped",
       level::LevelRecord{"AAB000000BB0000000" + std::string(36, '0'), "AB", "AB", 2, 0},
       level::LevelRecord{"00BBA000000AA00000" + std::string(36, '0'), "AB", "BA", 2, 0}, true},
      {"one column over changes the drawn shape",
       level::LevelRecord{"AAB000000BB0000000" + std::string(36, '0'), "AB", "AB", 2, 0},
       level::LevelRecord{"0AAB000000BB000000" + std::string(36, '0'), "AB", "AB", 2, 0}, false},
      // The two repeats once shipped: Rainbow D levels 1784 and 1802, and the newer Letter & Co
      // levels 746 and 747.
      {"rainbow cut otherwise",
       level::LevelRecord{"000BBE0000BBIHHEE0BIIFFFHHEICCDDDJJHCAA000GGJA0000000G", "CBEGIDJFAH", "DFACGJEIBH", 10, 0},
       level::LevelRecord{"000BAA0000BBEEHAA0BEEGGGHHAEJJFFFCCHJDD000IICD0000000I", "AEBHFJDGIC", "FGCDIJBHAE", 10, 0},
       true},
      {"letter cut otherwise",
       level::LevelRecord{"AAACCDDD0000BC0000000BF0000000BF0000000EF0000000EE0000", "EADBFC", "BFECAD", 6, 0},
       level::LevelRecord{"CCCFFBBB0000AF0000000AA0000000DE0000000DE0000000DE0000", "DBCEFA", "DEAFCB", 6, 0}, true},
  };
  for (const auto& c : cases) {
    // The key must pool main and decoy shapes. In the trading case the target of six cells is cut
    // as 2 + 4 in one record and 3 + 3 in the other, with the remaining pair as decoys, so both
    // panels hold bars of 2, 3, 3 and 4.
    EXPECT_EQ(LevelKey(c.a) == LevelKey(c.b), c.repeat) << c.name;
    const auto found = FindRepeats({c.a, c.b});
    // Stops before found[0] is read from an empty result when an expected repeat is missed.
    ASSERT_EQ(found.size(), c.repeat ? 1u : 0u) << c.name;
    if (c.repeat) {
      EXPECT_EQ(found[0], (std::pair<std::size_t, std::size_t>{0, 1})) << c.name;
    }
    // Guards the table itself: with identical records, a plain comparison would pass as repeat
    // detection.
    EXPECT_NE(c.a, c.b) << c.name;
  }
}

TEST(LevelRepeats, FindRepeatsNamesEachRepeatAfterItsFirst) {
  const level::LevelRecord a = Drawn(kColumn, 3);
  const level::LevelRecord b =
      Drawn({"0C0000000", "0C1000000", "0C0000000", "0A0000000", "0B0000000", "0B0000000"}, 3);
  const level::LevelRecord other = Drawn({"AB0000000", "AB0000000", "AB0000000", "000000000", "000000000", "000000000"}, 2);
  // Both later copies point to index 0. The last record equals the one at 0 and also repeats the
  // one at 2, but it is reported once, against the first occurrence. The unrelated record at 1
  // appears in no pair.
  const std::vector<std::pair<std::size_t, std::size_t>> expected{{0, 2}, {0, 3}};
  EXPECT_EQ(FindRepeats({a, other, b, a}), expected);
  EXPECT_TRUE(FindRepeats({}).empty());
}

TEST(Generator, SetsTogetherHoldNoRepeatsOfTheSamePuzzle) {
  // Remaking a level that repeated the older Letter & Co once gave the newer set a letter cut
  // twice into the same pieces.
  const auto plans = AllSetPlans();
  std::vector<level::LevelRecord> records;
  // Both plans go into one call, as generating them separately would give neither set a view of
  // the other. The records are then pooled, so the check finds repeats within a set as well as
  // between the two.
  for (const auto& set : GenerateSets({plans[9], plans[28 + 9]}, kDefaultSeed, 2)) {
    ASSERT_EQ(set.levels.size(), static_cast<std::size_t>(level::kLevelsPerPack));
    for (const auto& l : set.levels) records.push_back(l.record);
  }
  EXPECT_TRUE(FindRepeats(records).empty());
}

}  // namespace
}  // namespace kavo::levelgen
