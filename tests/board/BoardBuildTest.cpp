// The level as the board builds it: model, layout, cells, panel and blocks.
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "BoardFixture.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "state/StaticData.h"

using namespace engine;
using namespace kavo;

TEST_F(BoardTest, SampleLevelBuildsWithoutTheCatalogue) {
  OpenBoard();
  EXPECT_EQ(gm->stringGrid, GameManager::kSampleGrid);
  EXPECT_EQ(gm->blocksNumber, 8);
  EXPECT_EQ(gm->extraBlocksNumber, 1);
  EXPECT_EQ(gm->alvToFill, 26);
  EXPECT_EQ(gm->extraGridHeight, 4);
  EXPECT_EQ(gm->heightLevel, 9);
  EXPECT_EQ(gm->widthLevel, 7);
  EXPECT_FLOAT_EQ(gm->gridWidthLag, 0);
  EXPECT_FLOAT_EQ(gm->gridHeightLag, 0);
  ASSERT_EQ(gm->alvCoordXY.size(), 9u);
  EXPECT_EQ(gm->alvCoordXY[8].size(), 4u);  // the extra block, drawn in the extra rows

  // Child k of Grid is the cell at row k / 9, column k % 9; places without a cell are off.
  GameObject* grid = Runtime::Get().FindByPath("Grid");
  ASSERT_EQ(grid->childCount(), 54);
  for (int k = 0; k < 54; ++k) {
    GameObject* cell = grid->GetChild(k);
    EXPECT_EQ(cell, gm->Alveole[static_cast<std::size_t>(k % 9)][static_cast<std::size_t>(k / 9)]);
    const bool empty = gm->stringGrid[static_cast<std::size_t>(k)] == '0';
    EXPECT_EQ(cell->activeSelf(), !empty) << k;
    EXPECT_EQ(gm->Available(cell), !empty) << k;
  }
  // One hidden hint overlay per target cell, in its block's colour.
  ASSERT_EQ(gm->AlvBlockGrid.size(), 8u);
  int overlays = 0;
  for (const auto& [i, list] : gm->AlvBlockGridHint) {
    EXPECT_EQ(list.size(), gm->AlvBlockGrid.at(i).size());
    for (GameObject* o : list) {
      EXPECT_FALSE(o->activeSelf());
      EXPECT_EQ(o->GetComponent<SpriteRenderer>()->sprite, gm->colorAlv[static_cast<std::size_t>(gm->colorRand[static_cast<std::size_t>(i)])]);
      ++overlays;
    }
  }
  EXPECT_EQ(overlays, 26);
  // Nine blocks, 30 cells, a slot marker under each.
  ASSERT_EQ(gm->Block.size(), 9u);
  EXPECT_EQ(Runtime::Get().FindByPath("BlockParent/Slots")->childCount(), 30);
  EXPECT_EQ(gm->panelFallback, level::PanelFallback::None);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(gm->AlvBlockPanel[i].size(), gm->alvCoordXY[i].size());
    EXPECT_EQ(gm->BlockScript[i]->alvNumber, static_cast<int>(gm->alvCoordXY[i].size()));
    EXPECT_EQ(gm->BlockScript[i]->originPos.z, -1);
  }
  EXPECT_EQ(board->gaLevel, "01");
  EXPECT_EQ(board->levelText->text.substr(board->levelText->text.size() - 3), " 01");
}

TEST_F(BoardTest, LayoutOfTheWorkedExampleScreen) {
  OpenBoard(1080, 2340, false);
  // Opened straight from nowhere (not from a menu): the black cover masks the play area only.
  EXPECT_FALSE(board->start);
  EXPECT_NEAR(board->BlackBG->GetChild(0)->rectTransform()->sizeDelta.y, 724.17f, 0.01f);
  EXPECT_NEAR(gm->screenWidth, 3.5227f, 1e-4);
  EXPECT_NEAR(gm->adHeight, 0.6165f, 1e-4);
  EXPECT_NEAR(gm->bottomMenuHeight, 0.7019f, 1e-4);
  EXPECT_NEAR(gm->topMenuHeight, 0.3508f, 1e-4);
  EXPECT_NEAR(gm->ratioAlv, 0.866f, 1e-3);
  EXPECT_NEAR(gm->alvSize, 0.4615f, 1e-4);
  EXPECT_EQ(gm->heightPanelAlv, 7);  // 8 main blocks: the panel keeps 7 rows
  EXPECT_NEAR(board->canvasHeight, 866.67f, 0.01f);
  // The canvas side does not depend on the level.
  EXPECT_NEAR(StaticData::_height_mask, 724.17f, 0.01f);
  EXPECT_NEAR(board->BottomMenu->rectTransform()->anchoredPosition.y, 70 + 53 * 0.5f + 0.01125f * 866.67f, 0.01f);
  EXPECT_NEAR(board->buttonScale, 53.f / 120.f, 1e-4);
  // Board cells are alvSize wide; the first row sits three quarters of a cell below the top.
  GameObject* cell = gm->Alveole[4][0];
  const auto* sr = cell->GetComponent<SpriteRenderer>();
  EXPECT_NEAR(sr->size().x * cell->transform()->localScale.x, gm->alvSize, 1e-5);
  // The backgrounds fill the screen; the panel band covers the screen width.
  const auto* bg = gm->BG->GetComponent<SpriteRenderer>();
  EXPECT_NEAR(bg->size().x * gm->BG->transform()->localScale.x, gm->screenWidth, 1e-4);
  EXPECT_NEAR(bg->size().y * gm->BG->transform()->localScale.y, gm->screenHeight, 1e-4);
  EXPECT_NEAR(gm->Panel->transform()->localPosition.y, gm->panelPosition, 1e-5);
}

TEST_F(BoardTest, LevelFromTheCatalogueWithStonesAndItsColours) {
  // Pack position 2, level index 3: level set 2, record "164".
  const std::string grid =
      "000000000"
      "0AAB10000"
      "00ABB0000"
      "0CC1D0000"
      "000DD0000"
      "000000000";
  nlohmann::json set = nlohmann::json::object();
  set["164"] = {{"g", grid}, {"p", "ABCD"}, {"h", "ABCD"}, {"b", 4}, {"e", 0}};
  StaticData::GameJSON = "{\"version\":1}";
  StaticData::GameJSON_levels.AddSet({2}, set.dump(), "test");
  StaticData::chartNumber = 2;
  StaticData::_chosen_level = 163;
  OpenBoard();
  EXPECT_EQ(gm->blocksNumber, 4);
  EXPECT_EQ(gm->alvToFill, 11);
  EXPECT_EQ(board->level, 3);
  EXPECT_EQ(board->gaLevel, "04");
  // 14 colours rotated by 2 + 163 mod 10 = 5.
  EXPECT_EQ(gm->colorRand.front(), 5);
  EXPECT_EQ(gm->colorRand[9], 0);
  // Row 0 and 5 empty: they balance out; columns 0 and 5..8 empty: -0.5 + 4 x 0.5.
  EXPECT_FLOAT_EQ(gm->gridHeightLag, 0);
  EXPECT_FLOAT_EQ(gm->gridWidthLag, 1.5f);
  GameObject* stone = gm->Alveole[4][1];
  EXPECT_EQ(stone->GetComponent<SpriteRenderer>()->sprite, gm->stoneAlv);
  EXPECT_FALSE(gm->Available(stone));
  EXPECT_TRUE(stone->activeSelf());
}

// A chosen level whose record is missing or refused is no level to play: the board builds
// nothing, shows its coming-soon card with the menu button, and has nothing that could be won
// and credited (a sample level played in its place once credited pack 0 level 1).
TEST_F(BoardTest, UnplayableRecordsShowTheLevelAsUnavailable) {
  struct Case {
    const char* name;
    std::string levelSet;
    const char* log;
  } cases[] = {
      {"missing key", R"({"2":{"g":"0","p":"A","h":"A","b":1,"e":0}})", "has no level 1 in level set 0"},
      {"not JSON", "{oops", "has no level 1 in level set 0"},
      {"wrong type", R"({"1":{"g":5,"p":"A","h":"A","b":1,"e":0}})", "has no level 1 in level set 0"},
      {"too many blocks", R"({"1":{"g":"","p":"A","h":"A","b":20,"e":10}})", "has no level 1 in level set 0"},
      {"a main block off the board", R"({"1":{"g":"AAB","p":"ABC","h":"ABC","b":3,"e":0}})",
       "has no level 1 in level set 0"},
      // More blocks than the board has colours for, though fewer than letters.
      {"fifteen blocks", R"({"1":{"g":"ABCDEFGHIJKLMNO","p":"ABCDEFGHIJKLMNO","h":"ABCDEFGHIJKLMNO","b":15,"e":0}})",
       "15 main and 0 extra blocks"},
      {"a megabyte of extra rows",
       R"({"1":{"g":")" + std::string(54, 'A') + std::string(9 << 17, 'B') + R"(","p":"AB","h":"A","b":1,"e":1}})",
       "grid has 1179702 characters"},
      {"nested 100,000 deep", "{\"1\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
       "nested more than 256 deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessState::ResetAll();
    StaticData::GameJSON = "{\"version\":1}";
    LogCapture log;
    StaticData::GameJSON_levels.AddSet({0}, c.levelSet, "test");
    OpenBoard(450, 975, false);
    EXPECT_TRUE(log.Contains(c.log));
    EXPECT_TRUE(log.Contains("the level is unavailable"));
    EXPECT_TRUE(gm->levelUnavailable);
    EXPECT_FALSE(gm->levelBuilt);
    EXPECT_EQ(Runtime::Get().FindByPath("Grid")->childCount(), 0);
    Frames(90);  // the entry animation
    EXPECT_TRUE(board->comingSoonContainer->activeSelf());
    EXPECT_TRUE(board->ButtonMenu->activeSelf());
    for (GameObject* gone : {board->ButtonHint, board->ButtonReset, board->ButtonSettings}) EXPECT_FALSE(gone->activeSelf());
    EXPECT_FALSE(board->gamePaused()) << "the menu button works";
    EXPECT_FALSE(PlayerPrefs::HasKey("json_save"));
    EXPECT_FALSE(PlayerPrefs::HasKey("json_history"));
  }
}

TEST_F(BoardTest, RecordsWithMoreBlocksThanColoursAreRefused) {
  OpenBoard(450, 975, false);
  gm->colorAlv.resize(10);
  const std::string grid = "ABCDEFGHIJK" + std::string(43, '0');
  LogCapture log;
  EXPECT_FALSE(gm->UseRecord({grid, "ABCDEFGHIJK", "ABCDEFGHIJK", 11, 0}));
  EXPECT_TRUE(log.Contains("11 blocks and the board 10 colours"));
  EXPECT_NE(gm->stringGrid, grid);
  EXPECT_TRUE(gm->UseRecord({grid, "ABCDEFGHIJ", "ABCDEFGHIJ", 10, 0}));
  EXPECT_EQ(gm->stringGrid, grid);
}

TEST_F(BoardTest, MalformedExtraRowsAreLoggedAndTheBlockLeftOut) {
  nlohmann::json set = nlohmann::json::object();
  // 54 board characters plus 5 that are not a whole row.
  set["1"] = {{"g", std::string("AABBCC000") + std::string(45, '0') + "DD000"},
              {"p", "ABCD"}, {"h", "ABC"}, {"b", 3}, {"e", 1}};
  StaticData::GameJSON = "{\"version\":1}";
  StaticData::GameJSON_levels.AddSet({0}, set.dump(), "test");
  LogCapture log;
  OpenBoard(450, 975, false);
  EXPECT_TRUE(log.Contains("bug dans la longueur de l'extra string"));
  EXPECT_EQ(gm->extraGridHeight, 0);
  EXPECT_TRUE(gm->alvCoordXY[3].empty());
  EXPECT_FALSE(gm->Block[3]->activeSelf());
  EXPECT_TRUE(gm->Block[0]->activeSelf());
}

TEST_F(BoardTest, ComingSoonOnlyFitsTheScreen) {
  StaticData::GameJSON = "{\"version\":1}";
  StaticData::comingSoon = true;
  OpenBoard(450, 975, false);
  EXPECT_FALSE(gm->levelBuilt);
  EXPECT_FALSE(gm->Panel->activeSelf());
  EXPECT_EQ(Runtime::Get().FindByPath("Grid")->childCount(), 0);
  EXPECT_GT(gm->alvSize, 0);
}

TEST_F(BoardTest, FromAMenuTheBottomButtonsGrowIn) {
  StaticData::isMenuScene = true;
  OpenBoard(450, 975, false);
  EXPECT_TRUE(board->start);
  EXPECT_FALSE(StaticData::isMenuScene);
  GameObject* resetImage = board->ButtonReset->GetChild(0);
  EXPECT_FLOAT_EQ(resetImage->transform()->localScale.x, 0);
  // The cover hides the whole screen while the buttons are away.
  EXPECT_NEAR(board->BlackBG->GetChild(0)->rectTransform()->sizeDelta.y, board->canvasHeight, 0.01f);
  for (int i = 0; i < 120 && board->gamePaused(); ++i) Frames(1);
  EXPECT_FALSE(board->gamePaused());
  EXPECT_FLOAT_EQ(resetImage->transform()->localScale.x, board->buttonScale);
  EXPECT_FLOAT_EQ(board->Level->GetChild(0)->transform()->localScale.x, board->buttonScale);
  EXPECT_EQ(StaticData::previousScene, "Board");
  EXPECT_FALSE(board->BlackBG->activeSelf());
}
