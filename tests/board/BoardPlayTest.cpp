// Dragging, previewing, placing, sending home and winning, with a finger on the real scene.
#include <cmath>
#include <map>
#include <random>

#include "BoardFixture.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "state/StaticData.h"
#include <nlohmann/json.hpp>

using namespace engine;
using namespace kavo;

namespace {

float Distance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TEST_F(BoardTest, EveryBlockOnItsSolutionPlaceWinsInEightMoves) {
  OpenBoard();
  LogCapture log;
  for (char letter : std::string(GameManager::kSampleHintOrder)) {
    const int a = letter - 'A';
    SCOPED_TRACE(letter);
    ASSERT_FALSE(gm->playerWon());
    DragBlockTo(a, SolutionAnchor(a));
    BlockManager* bm = gm->BlockScript[static_cast<std::size_t>(a)];
    EXPECT_TRUE(bm->placed);
    EXPECT_EQ(sound->lastSound(), gm->playerWon() ? "win" : "placed");
    // The cells sit exactly on the board cells they cover.
    for (std::size_t i = 0; i < bm->alvInGridUsed.size(); ++i) {
      EXPECT_LT(Distance(bm->alvFromTheBlock[i]->transform()->position(), bm->alvInGridUsed[i]->transform()->position()),
                1e-4f);
      EXPECT_FALSE(gm->Available(bm->alvInGridUsed[i]));
    }
    EXPECT_TRUE(NoPreviewLeft());
  }
  EXPECT_TRUE(gm->playerWon());
  EXPECT_EQ(gm->moves(), 8);
  EXPECT_EQ(gm->alvUsed(), 26);
  EXPECT_TRUE(board->gamePaused());
  EXPECT_TRUE(log.Contains("level complete in 8 moves"));
  // The extra block was never needed and stays home.
  EXPECT_FALSE(gm->BlockScript[8]->placed);
}

TEST_F(BoardTest, DroppedOutsideTheBoardFliesHomeWithoutAMove) {
  OpenBoard();
  BlockManager* bm = gm->BlockScript[2];
  const Vector3 home = bm->originPos;
  DragBlockToPoint(2, {0, gm->screenHeight * 0.45f, 0});  // the top menu band
  EXPECT_FALSE(gm->blockIsTouched);
  EXPECT_EQ(sound->lastSound(), "displaced");
  EXPECT_TRUE(bm->isMoving);
  // A block on its way home cannot be picked up.
  Down(bm->alvFromTheBlock.front()->transform()->position());
  EXPECT_FALSE(gm->blockIsTouched);
  Up();
  Frames(20);
  EXPECT_FALSE(bm->isMoving);
  EXPECT_EQ(gm->moves(), 0);
  EXPECT_LT(Distance(gm->Block[2]->transform()->position(), home), 1e-4f);
  EXPECT_FLOAT_EQ(gm->Block[2]->transform()->localScale.x, 1);
  EXPECT_FLOAT_EQ(gm->Block[2]->transform()->localScale.z, 0);
  EXPECT_TRUE(NoPreviewLeft());
}

TEST_F(BoardTest, TakenOffTheBoardAndDroppedCountsAMove) {
  OpenBoard();
  DragBlockTo(0, SolutionAnchor(0));
  ASSERT_TRUE(gm->BlockScript[0]->placed);
  ASSERT_EQ(gm->moves(), 1);
  // A quick tap on a placed block sends it home and counts a move.
  Down(gm->AlvBlockPanel[0][1]->transform()->position());
  Up();
  Frames(20);
  EXPECT_FALSE(gm->BlockScript[0]->placed);
  EXPECT_EQ(gm->moves(), 2);
  EXPECT_EQ(gm->alvUsed(), 0);
  for (GameObject* cell : gm->AlvBlockGrid.at(0)) EXPECT_TRUE(gm->Available(cell));
  // Moved from one board place to another: one move, the landing.
  DragBlockTo(0, SolutionAnchor(0));
  ASSERT_EQ(gm->moves(), 3);
  DragBlockTo(0, gm->Alveole[1][1]);  // the shape would leave the board: home, one move
  EXPECT_FALSE(gm->BlockScript[0]->placed);
  EXPECT_EQ(gm->moves(), 4);
  EXPECT_TRUE(NoPreviewLeft());
}

TEST_F(BoardTest, PreviewSticksUntilTheAnchorWandersOff) {
  OpenBoard();
  const int a = 7;  // H, a vertical bar of three
  GameObject* target = SolutionAnchor(a);
  GameObject* cell0 = gm->AlvBlockPanel[a].front();
  Down(cell0->transform()->position());
  Frames(2);
  const Vector3 offset = cell0->transform()->position() - gm->Block[a]->transform()->position();
  const Vector3 t = target->transform()->position();
  Move({t.x - offset.x, t.y - offset.y, 0});
  Frames(1);
  ASSERT_EQ(gm->blockStoredPosition.size(), 3u);
  for (GameObject* c : gm->blockStoredPosition) {
    const auto* sr = c->GetComponent<SpriteRenderer>();
    EXPECT_FLOAT_EQ(sr->color.a, 0.5f);
    EXPECT_EQ(sr->sprite, gm->colorAlv[static_cast<std::size_t>(gm->colorRand[a])]);
  }
  // Half a cell up is still within 0.55 of a cell: the preview stays and a release lands there.
  Move({t.x - offset.x, t.y - offset.y + 0.5f * gm->alvSize, 0});
  Frames(1);
  EXPECT_EQ(gm->blockStoredPosition.size(), 3u);
  Up();
  Frames(20);
  EXPECT_TRUE(gm->BlockScript[a]->placed);
  EXPECT_EQ(gm->BlockScript[a]->alvInGridUsed.front(), target);

  // Carried far away the preview goes, and the release sends the block home.
  GameObject* other = gm->AlvBlockPanel[2].front();
  Down(other->transform()->position());
  Frames(2);
  const Vector3 off2 = other->transform()->position() - gm->Block[2]->transform()->position();
  const Vector3 t2 = SolutionAnchor(2)->transform()->position();
  Move({t2.x - off2.x, t2.y - off2.y, 0});
  Frames(1);
  ASSERT_FALSE(gm->blockStoredPosition.empty());
  Move({t2.x - off2.x + 2 * gm->alvSize, gm->screenHeight * 0.45f, 0});
  Frames(1);
  EXPECT_TRUE(gm->blockStoredPosition.empty());
  Up();
  Frames(20);
  EXPECT_FALSE(gm->BlockScript[2]->placed);
  EXPECT_TRUE(NoPreviewLeft());
}

TEST_F(BoardTest, CoveredCellsAndPlacesWithoutCellsAreNeverPreviewed) {
  OpenBoard();
  DragBlockTo(0, SolutionAnchor(0));  // A covers its cells
  ASSERT_TRUE(gm->BlockScript[0]->placed);
  // B aimed at A's anchor: no fit on covered cells.
  DragBlockTo(1, SolutionAnchor(0));
  EXPECT_FALSE(gm->BlockScript[1]->placed);
  // H aimed at the empty column 0: no cells there.
  DragBlockTo(7, gm->Alveole[0][2]);
  EXPECT_FALSE(gm->BlockScript[7]->placed);
  EXPECT_EQ(gm->moves(), 1);
  EXPECT_EQ(gm->alvUsed(), static_cast<int>(gm->AlvBlockGrid.at(0).size()));
}

TEST_F(BoardTest, ResetSendsPlacedBlocksHomeWithoutMoves) {
  OpenBoard();
  GameObject* resetButton = board->ButtonReset;
  // Nothing placed: nothing happens, not even a sound.
  const int played = sound->playedCount();
  resetButton->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(sound->playedCount(), played);

  DragBlockTo(0, SolutionAnchor(0));
  DragBlockTo(3, SolutionAnchor(3));
  ASSERT_EQ(gm->moves(), 2);
  resetButton->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(sound->lastSound(), "reset");
  EXPECT_EQ(gm->alvUsed(), 0);
  EXPECT_EQ(gm->moves(), 2);
  Frames(25);
  for (int a : {0, 3}) {
    EXPECT_FALSE(gm->BlockScript[static_cast<std::size_t>(a)]->placed);
    EXPECT_LT(Distance(gm->Block[static_cast<std::size_t>(a)]->transform()->position(), gm->BlockScript[static_cast<std::size_t>(a)]->originPos), 1e-4f);
    // Back home, the cells take the large panel touch radius.
    EXPECT_FLOAT_EQ(gm->AlvBlockPanel[static_cast<std::size_t>(a)][0]->GetComponent<SphereCollider>()->radius, BlockManager::kPanelRadius);
  }
  for (const auto& [i, cells] : gm->AlvBlockGrid)
    for (GameObject* c : cells) EXPECT_TRUE(gm->Available(c));
}

TEST_F(BoardTest, NothingIsPickedUpWhilePaused) {
  OpenBoard(450, 975, false);
  ASSERT_TRUE(board->gamePaused());
  Down(gm->AlvBlockPanel[0].front()->transform()->position());
  EXPECT_FALSE(gm->blockIsTouched);
  Up();
  // The reset button does nothing while paused either. (A block is placed once the opening
  // fade, which covers the board, is over.)
  for (int i = 0; i < 120 && board->gamePaused(); ++i) Frames(1);
  ASSERT_FALSE(board->gamePaused());
  DragBlockTo(0, SolutionAnchor(0));
  board->session().pause().Set(PauseReason::PopUp);
  board->Reset();
  EXPECT_TRUE(gm->BlockScript[0]->placed);
}

TEST_F(BoardTest, ExtraBlocksCanBePlacedToo) {
  OpenBoard();
  // The decoy I belongs to no solution, yet it lands wherever its shape fits.
  const int i = 8;
  for (int x = 0; x < 9; ++x) {
    for (int y = 3; y < 6; ++y) {
      GameObject* cell = gm->Alveole[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
      if (!cell->activeSelf()) continue;
      DragBlockTo(i, cell);
      if (gm->BlockScript[i]->placed) {
        EXPECT_EQ(gm->alvUsed(), 4);
        EXPECT_FALSE(gm->playerWon());
        return;
      }
    }
  }
  ADD_FAILURE() << "the extra block found no place on the board";
}

TEST_F(BoardTest, PanelTooSmallForFreeBordersStillPlaysToTheEnd) {
  // Nine bars of six cells fill the board: kept a place apart they need 17 panel columns.
  std::string grid;
  for (int y = 0; y < 6; ++y) grid += "ABCDEFGHI";
  nlohmann::json set = nlohmann::json::object();
  set["1"] = {{"g", grid}, {"p", "ABCDEFGHI"}, {"h", "ABCDEFGHI"}, {"b", 9}, {"e", 0}};
  StaticData::GameJSON = "{\"version\":1}";
  StaticData::GameJSON_levels.AddSet({0}, set.dump(), "test");
  LogCapture log;
  OpenBoard();
  EXPECT_EQ(gm->panelFallback, level::PanelFallback::Touching);
  EXPECT_TRUE(log.Contains("packed touching"));
  for (int a = 0; a < 9; ++a) {
    ASSERT_EQ(gm->AlvBlockPanel[static_cast<std::size_t>(a)].size(), 6u);
    DragBlockTo(a, SolutionAnchor(a));
    EXPECT_TRUE(gm->BlockScript[static_cast<std::size_t>(a)]->placed) << a;
  }
  EXPECT_TRUE(gm->playerWon());
  EXPECT_EQ(gm->moves(), 9);
}

TEST_F(BoardTest, RandomPlayKeepsTheBoardConsistent) {
  OpenBoard();
  std::mt19937 rng(20261223);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 120 && !gm->playerWon(); ++round) {
    const int a = pick(9);
    switch (pick(6)) {
      case 0:
        board->Reset();
        Frames(20);
        break;
      case 1:  // a quick tap
        Down(gm->AlvBlockPanel[static_cast<std::size_t>(a)].front()->transform()->position());
        Up();
        Frames(20);
        break;
      default: {  // a drag onto some board cell, fitting or not
        GameObject* target = gm->Alveole[static_cast<std::size_t>(pick(9))][static_cast<std::size_t>(pick(6))];
        DragBlockTo(a, target);
        break;
      }
    }
    SCOPED_TRACE(round);
    ASSERT_FALSE(gm->blockIsTouched);
    ASSERT_TRUE(NoPreviewLeft());
    // Every covered cell belongs to exactly one placed block; the count adds up.
    std::map<const GameObject*, int> cover;
    int cells = 0;
    for (BlockManager* bm : gm->BlockScript) {
      if (!bm->placed) continue;
      cells += bm->alvNumber;
      ASSERT_EQ(static_cast<int>(bm->alvInGridUsed.size()), bm->alvNumber);
      for (GameObject* c : bm->alvInGridUsed) ++cover[c];
    }
    ASSERT_EQ(gm->alvUsed(), cells);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 9; ++x) {
        GameObject* c = gm->Alveole[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
        const char ch = gm->GridAlv[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)][0];
        const bool fillable = ch != '0' && ch != '1';
        ASSERT_LE(cover[c], 1) << x << "," << y;
        ASSERT_EQ(gm->Available(c), fillable && cover[c] == 0) << x << "," << y;
      }
    }
  }
  EXPECT_GT(gm->moves(), 10);  // the rounds did land blocks, not only miss
}

// Ctrl+Z takes landings back one by one, latest first, as a lift and a drop off the board:
// home, one move each; never a block lifted or sent home since, nor while one is held or
// play is paused.
TEST_F(BoardTest, CtrlZTakesBackTheLatestLandingsOneByOne) {
  OpenBoard();
  auto ctrlZ = [] {
    Input::QueueKey("Ctrl+Z");
    Frames(25);
  };
  DragBlockTo(0, SolutionAnchor(0));
  DragBlockTo(3, SolutionAnchor(3));
  ASSERT_EQ(gm->moves(), 2);
  ctrlZ();
  EXPECT_FALSE(gm->BlockScript[3]->placed);
  EXPECT_TRUE(gm->BlockScript[0]->placed);
  EXPECT_EQ(gm->moves(), 3);
  EXPECT_EQ(sound->lastSound(), "displaced");
  EXPECT_LT(Distance(gm->Block[3]->transform()->position(), gm->BlockScript[3]->originPos), 1e-4f);
  EXPECT_FLOAT_EQ(gm->AlvBlockPanel[3][0]->GetComponent<SphereCollider>()->radius, BlockManager::kPanelRadius);
  for (GameObject* c : gm->AlvBlockGrid.at(3)) EXPECT_TRUE(gm->Available(c));
  ctrlZ();
  EXPECT_FALSE(gm->BlockScript[0]->placed);
  EXPECT_EQ(gm->moves(), 4);
  EXPECT_EQ(gm->alvUsed(), 0);
  ctrlZ();
  EXPECT_EQ(gm->moves(), 4);

  // Held, paused, or sent home by the reset since: nothing to take back.
  DragBlockTo(0, SolutionAnchor(0));
  Down(gm->AlvBlockPanel[3].front()->transform()->position());
  Frames(2);
  ASSERT_TRUE(gm->blockIsTouched);
  ctrlZ();
  EXPECT_TRUE(gm->BlockScript[0]->placed);
  // Nor does any other key of the board act on it while the block is held.
  for (const char* key : {"R", "Escape"}) {
    Input::QueueKey(key);
    Frames(25);
    EXPECT_TRUE(gm->BlockScript[0]->placed) << key;
    EXPECT_FALSE(board->gamePaused()) << key;
  }
  Up();
  Frames(25);
  board->session().pause().Set(PauseReason::PopUp);
  ctrlZ();
  EXPECT_TRUE(gm->BlockScript[0]->placed);
  board->session().pause().Clear(PauseReason::PopUp);
  const int moves = gm->moves();
  board->Reset();
  Frames(25);
  ctrlZ();
  EXPECT_EQ(gm->moves(), moves);
  // Lifted off by a quick tap (home, a move): the landing before it is the one taken back.
  DragBlockTo(3, SolutionAnchor(3));
  DragBlockTo(0, SolutionAnchor(0));
  Down(gm->AlvBlockPanel[0][1]->transform()->position());
  Up();
  Frames(25);
  ASSERT_FALSE(gm->BlockScript[0]->placed);
  ctrlZ();
  EXPECT_FALSE(gm->BlockScript[3]->placed);
  EXPECT_EQ(gm->moves(), moves + 4);
  EXPECT_TRUE(NoPreviewLeft());
}
