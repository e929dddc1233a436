// The rules every screen shares: star rating, labels, and which level set a pack plays.
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "state/LevelLabels.h"
#include "state/StarRating.h"
#include "state/StaticData.h"

namespace kavo {
namespace {

using engine::LogCapture;

TEST(StarRating, RatingByHintsMovesAndBlocks) {
  struct Case {
    int hints, moves, blocks, stars;
  } cases[] = {
      {0, 8, 8, 3},   // one move a block scores 1000
      {0, 24, 8, 2},  // 760
      {0, 42, 8, 1},  // 490
      {1, 8, 8, 3},   // a hint costs 84 there
      {1, 3, 3, 2},   // 580
      {2, 3, 3, 1},   // 160
      {0, 8, 9, 3},   // the sample level: fewer moves than blocks, above 1000
      {5, 34, 12, 2},  // exactly 500 is not below 500
      {0, 22, 8, 2},   // 790
      {0, 32, 12, 3},  // exactly 800 is not below 800
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hints) + " hints, " + std::to_string(c.moves) + " moves, " +
                 std::to_string(c.blocks) + " blocks");
    EXPECT_EQ(StarRating::CalculStars(c.hints, c.moves, c.blocks), c.stars);
  }
}

TEST(StarRating, BlockCountsOutsideTheTableUseTheNearestCoefficient) {
  LogCapture log;
  // 2 blocks rate as 3 (c 3.0): one hint costs 420.
  EXPECT_EQ(StarRating::CalculStars(1, 2, 2), 2);
  EXPECT_TRUE(log.Contains("no star coefficient for 2 blocks"));
  // 20 blocks rate as 13 (c 0.39): 40 extra moves cost 390.
  EXPECT_EQ(StarRating::CalculStars(0, 60, 20), 2);
  EXPECT_TRUE(log.Contains("no star coefficient for 20 blocks"));
}

TEST(LevelLabels, PercentagesTimesAndLevelNumbers) {
  struct Case {
    float value;
    const char* text;
  } percents[] = {{0, "00.0"}, {5, "05.0"}, {6.25f, "06.3"}, {62.5f, "62.5"}, {98.75f, "98.8"},
                  {9.96f, "10.0"}, {100, "100.0"}};
  for (const Case& c : percents) EXPECT_EQ(LevelLabels::PercentText(c.value), c.text) << c.value;
  EXPECT_EQ(LevelLabels::TwoDigits(0), "00");
  EXPECT_EQ(LevelLabels::TwoDigits(9), "09");
  EXPECT_EQ(LevelLabels::TwoDigits(15), "15");
  EXPECT_EQ(LevelLabels::TwoDigits(125), "125");
  const struct {
    int levelIndex;
    const char* text;
  } numbers[] = {{0, "01"}, {4, "05"}, {8, "09"}, {9, "10"}, {79, "80"}};
  for (const auto& c : numbers) EXPECT_EQ(LevelLabels::LevelNumberText(c.levelIndex), c.text) << c.levelIndex;
}

TEST(StaticData, PacksPlayTheirLevelSetByTheNewKey) {
  engine::ProcessState::ResetAll();
  engine::PlayerPrefs::DeleteAll();
  EXPECT_EQ(StaticData::LevelSetOf({8}).value, 4);
  EXPECT_EQ(StaticData::LevelSetOf({4}).value, 5);
  EXPECT_EQ(StaticData::LevelSetOf({20}).value, 20);
  // Level 18 of pack position 20 is in level set 20, 1600 levels on.
  StaticData::chartNumber = 20;
  StaticData::_chosen_level = StaticData::LevelOf({20}, 17).value;
  EXPECT_EQ(StaticData::_chosen_level, 1617);
  EXPECT_EQ(StaticData::ChosenLevelIndex(), 17);
  engine::PlayerPrefs::SetInt("new", 1);
  EXPECT_EQ(StaticData::LevelSetOf({8}).value, 8);
  EXPECT_EQ(StaticData::LevelSetOf({4}).value, 4);
  EXPECT_EQ(StaticData::LevelOf({27}, 79).value, 2239);
  engine::PlayerPrefs::DeleteAll();
}

}  // namespace
}  // namespace kavo
