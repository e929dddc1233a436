// Winning: the celebration, the star rating, the save, and the win screen's sequence.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "BoardFixture.h"
#include "board/BoardScene.h"
#include "board/BoardServices.h"
#include "board/ShinyStar.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/ProcessState.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/LevelNumbering.h"
#include "engine/ProcessState.h"
#include "state/SaveManager.h"
#include "state/StarRating.h"
#include "state/StaticData.h"
#include "presentation/ParticleUI.h"
#include "presentation/StaticLanguage.h"

using namespace engine;
using namespace kavo;

namespace {

class BoardWinTest : public BoardTest {
 protected:
  // Every main block onto its place, in the level's hint order.
  void SolveSampleLevel() {
    for (char letter : std::string(GameManager::kSampleHintOrder)) DragBlockTo(letter - 'A', SolutionAnchor(letter - 'A'));
    ASSERT_TRUE(gm->playerWon());
  }
  // Frames until `done` holds, at most `seconds` of game time; false when it never did.
  template <class F>
  bool FramesUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  static std::string Text(const engine::Text* t) { return t ? t->text : "<none>"; }
  std::pair<std::vector<std::string>, std::string> ContinueFrom(int levelIndex);
  // Makes the board open level index `levelIndex` of pack 0 (the sample level is played).
  static void ChooseLevel(int levelIndex) {
    StaticData::chartNumber = 0;
    StaticData::_chosen_level = StaticData::LevelOf({0}, levelIndex).value;
  }
};

}  // namespace

TEST_F(BoardWinTest, WinScreenTextsFromTheTimerAndTheClampedPercentage) {
  OpenBoard();
  board->session().Tick(75.9f - board->session().levelTime(), false);
  board->PrepareWinScreen(12, 2);
  EXPECT_EQ(Text(board->minutesText), "01");
  EXPECT_EQ(Text(board->secondsText), "15");
  EXPECT_EQ(Text(board->movesText), "12");
  EXPECT_EQ(Text(board->hintsText), "2");
  board->PrepareWinPercent(-4);
  EXPECT_EQ(Text(board->winPercent), "00.0");
  board->PrepareWinPercent(130);
  EXPECT_EQ(Text(board->winPercent), "100.0");
}

TEST_F(BoardWinTest, TimerRunsOnlyWhilePlayIsOpen) {
  OpenBoard();
  const float before = board->session().levelTime();
  Frames(60);
  EXPECT_NEAR(board->session().levelTime() - before, 1.0f, 0.02f);
  board->session().pause().Set(PauseReason::PopUp);
  Frames(60);
  EXPECT_NEAR(board->session().levelTime() - before, 1.0f, 0.02f);
}

TEST_F(BoardWinTest, FirstWinCelebratesSavesAndShowsThreeStars) {
  ChooseLevel(0);
  OpenBoard();
  SolveSampleLevel();
  // The celebration: every placed cell takes the last block's colour, one after another.
  const std::string last = gm->AlvBlockPanel[static_cast<std::size_t>(GameManager::kSampleHintOrder[7] - 'A')]
                               .front()
                               ->GetComponent<SpriteRenderer>()
                               ->sprite;
  EXPECT_EQ(sound->lastSound(), "win");
  EXPECT_FALSE(board->won());
  ASSERT_TRUE(FramesUntil([&] { return board->won(); }, 2));
  for (int b = 0; b < 8; ++b) {
    for (GameObject* cell : gm->AlvBlockPanel[static_cast<std::size_t>(b)]) {
      EXPECT_EQ(cell->GetComponent<SpriteRenderer>()->sprite, last) << "block " << b;
    }
  }
  EXPECT_TRUE(board->gamePaused());
  EXPECT_TRUE(StaticData::onTheRoadAgain);
  EXPECT_FALSE(StaticData::showCrownReward);

  // Saved once, before anything of the win screen shows.
  EXPECT_EQ(PlayerPrefs::GetString("json_save"), R"({"c":0,"l":{"b0":1},"s":3,"se":1,"dse":0})");
  EXPECT_EQ(PlayerPrefs::GetString("json_history"), R"({"b0":{"l0":3}})");
  EXPECT_EQ(PlayerPrefs::GetInt("levels"), 1);
  EXPECT_EQ(StaticData::_chosen_level, StaticData::LevelOf({0}, 1).value);
  EXPECT_FALSE(board->winContainer->activeSelf());

  Frames(25);  // past the 0.3 s wait
  EXPECT_TRUE(board->winContainer->activeSelf());
  EXPECT_EQ(Text(board->movesText), "8");
  EXPECT_EQ(Text(board->hintsText), "0");
  EXPECT_EQ(Text(board->winTitle), StaticLanguage::winTitle);

  // Three stars land one after another, each with its burst of sparks behind it.
  ASSERT_TRUE(FramesUntil([&] { return board->winStarsShown == 3; }, 3));
  for (GameObject* place : board->winStars) {
    int stars = 0, emitters = 0;
    for (int i = 0; i < place->childCount(); ++i) {
      if (place->GetChild(i)->name.rfind("BigShinyStar", 0) == 0) ++stars;
      if (place->GetChild(i)->GetComponent<ParticleUI>()) ++emitters;
    }
    EXPECT_EQ(stars, 1) << place->name;
    EXPECT_EQ(emitters, 1) << place->name;
  }
  // A first win counts the pack's share up by one level's worth.
  EXPECT_TRUE(FramesUntil([&] { return Text(board->winPercent) == "01.3"; }, 2));
  EXPECT_FLOAT_EQ(board->continueButton->transform()->localScale.x, 1);
  EXPECT_FALSE(board->UnlockContainer->activeSelf());
  EXPECT_FALSE(board->showUnlockPopUp);
}

TEST_F(BoardWinTest, ReplayShowsThePercentageWithoutCountingAndSavesNothingNew) {
  PlayerPrefs::SetString("json_save", R"({"c":0,"l":{"b0":40},"s":120,"se":3,"dse":0})");
  PlayerPrefs::SetString("json_history", R"({"b0":{"l0":3}})");
  PlayerPrefs::SetInt("levels", 40);
  ChooseLevel(0);
  StaticData::newLevel = false;
  StaticData::stageUnlock = {{119, "Scholar"}};  // passed long ago
  OpenBoard();
  SolveSampleLevel();
  ASSERT_TRUE(FramesUntil([&] { return board->winStarsShown == 3; }, 5));
  Frames(90);
  EXPECT_EQ(Text(board->winPercent), "50.0");
  EXPECT_EQ(PlayerPrefs::GetString("json_save"), R"({"c":0,"l":{"b0":40},"s":120,"se":4,"dse":0})");
  EXPECT_EQ(PlayerPrefs::GetInt("levels"), 40);
  // The replay added no star, so no threshold was crossed.
  EXPECT_FALSE(board->showUnlockPopUp);
}

TEST_F(BoardWinTest, UnlockNoticeOnlyWhenTheTotalCrossesAThreshold) {
  struct Case {
    int threshold;
    bool shown;
  } cases[] = {{1, true}, {3, true}, {4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    PlayerPrefs::DeleteAll();
    ProcessState::ResetAll();
    ChooseLevel(0);
    StaticData::stageUnlock = {{c.threshold, "Scientist"}, {c.threshold + 1, "Scholar"}};
    OpenBoard();
    SolveSampleLevel();
    ASSERT_TRUE(FramesUntil([&] { return board->winStarsShown > 0; }, 3));
    EXPECT_EQ(board->showUnlockPopUp, c.shown);
    EXPECT_EQ(board->UnlockContainer->activeSelf(), c.shown);
    if (c.shown) {
      // The first threshold passed names the pack, and the notice slides down into view.
      EXPECT_EQ(Text(board->unlockText), "Scientist");
      Frames(60);
      const Vector2 at = board->UnlockContainer->rectTransform()->anchoredPosition;
      EXPECT_NEAR(at.y, -15, 0.01f);
    }
  }
}

TEST_F(BoardWinTest, LastLevelOfAPackEndsWithTheCrown) {
  ChooseLevel(79);
  OpenBoard();
  SolveSampleLevel();
  ASSERT_TRUE(FramesUntil([&] { return board->won(); }, 2));
  EXPECT_TRUE(StaticData::showCrownReward);
  EXPECT_FALSE(StaticData::onTheRoadAgain);
  EXPECT_EQ(StaticData::chartProgress[0], 80);
  EXPECT_EQ(StaticData::_chosen_level, StaticData::LevelOf({0}, 79).value);

  // No continue button until the crown has taken the middle.
  ASSERT_TRUE(FramesUntil([&] { return board->winStarsShown == 3; }, 3));
  EXPECT_FLOAT_EQ(board->continueButton->transform()->localScale.x, 0);
  ASSERT_TRUE(FramesUntil([&] { return board->crown->transform()->localScale.x == 2.5f; }, 4));
  const RectTransform* crown = board->crown->rectTransform();
  EXPECT_FLOAT_EQ(crown->anchoredPosition.x, 0);
  EXPECT_FLOAT_EQ(crown->anchoredPosition.y, 17);
  EXPECT_FLOAT_EQ(crown->localRotation, 0);
  EXPECT_EQ(Text(board->winTitle), StaticLanguage::crownSentence);
  EXPECT_FALSE(board->winTextContainer->GetChild(1)->activeSelf());  // the sentences faded out
  Frames(60);
  EXPECT_FLOAT_EQ(board->continueButton->transform()->localScale.x, 1);
  EXPECT_FLOAT_EQ(board->winTextContainer->GetChild(0)->transform()->localScale.x, 1);
  EXPECT_EQ(board->winTitle->color.a, 1.f);
}

// Continue after a win of level index `levelIndex`, then a second and a half: the board's
// requests to the kit and the scene it went to.
std::pair<std::vector<std::string>, std::string> BoardWinTest::ContinueFrom(int levelIndex) {
  ChooseLevel(levelIndex);
  OpenBoard();
  Runtime::Get().RegisterScene("LevelMenu", [] {});
  SolveSampleLevel();
  // The continue button shows once the win screen is in (and the crown, after a pack's last).
  if (!FramesUntil([&] { return board->won(); }, 2)) return {};
  Frames(30);
  if (!FramesUntil([&] { return board->continueButton->transform()->localScale.x == 1; }, 8)) return {};
  board->ContinueBtn();
  board = nullptr;  // the scene goes
  Frames(90);
  return {BoardServices::requests, Runtime::Get().activeScene()};
}

TEST_F(BoardWinTest, ContinueAsksForTheAdvertOnTheWayToTheNextLevel) {
  const auto [asked, scene] = ContinueFrom(0);
  EXPECT_EQ(asked, std::vector<std::string>{"ShowInterstitial"});
  EXPECT_EQ(scene, kBoardScene);
}

TEST_F(BoardWinTest, ContinueAfterThePacksLastLevelAsksForNoAdvert) {
  const auto [asked, scene] = ContinueFrom(79);
  EXPECT_EQ(asked, std::vector<std::string>{});
  EXPECT_EQ(scene, "LevelMenu");
}

TEST_F(BoardWinTest, AllOneColourAlreadyGoesStraightToTheWinScreen) {
  OpenBoard();
  const std::string hint = GameManager::kSampleHintOrder;
  for (std::size_t i = 0; i + 1 < hint.size(); ++i) DragBlockTo(hint[i] - 'A', SolutionAnchor(hint[i] - 'A'));
  const int last = hint.back() - 'A';
  const std::string colour =
      gm->AlvBlockPanel[static_cast<std::size_t>(last)].front()->GetComponent<SpriteRenderer>()->sprite;
  for (int b = 0; b < 9; ++b) {
    for (GameObject* cell : gm->AlvBlockPanel[static_cast<std::size_t>(b)]) {
      cell->GetComponent<SpriteRenderer>()->sprite = colour;
    }
  }
  DragBlockTo(last, SolutionAnchor(last));
  ASSERT_TRUE(gm->playerWon());
  // The drag helper waits 20 frames after the drop; 0.1 s of them is the celebration's pause.
  EXPECT_TRUE(board->won());
}

TEST_F(BoardWinTest, ShineWaitsItsDelayThenSweepsDownAndRepeats) {
  OpenBoard();
  board->winContainer->SetActive(true);
  GameObject* star = GameObject::Instantiate(board->bigShinyStar, board->winStars[0]);
  star->SetActive(true);
  auto* shiny = star->GetComponent<ShinyStar>();
  ASSERT_NE(shiny, nullptr);
  shiny->delay = 1;
  GameObject* band = shiny->shine;
  ASSERT_NE(band, nullptr);
  ASSERT_NE(band->transform(), board->bigShinyStar->GetChild(0)->transform());  // the copy's own band
  Frames(1);
  EXPECT_FLOAT_EQ(band->rectTransform()->anchoredPosition.y, 130);
  Frames(58);  // still within the delay
  EXPECT_FLOAT_EQ(band->rectTransform()->anchoredPosition.y, 130);
  Frames(12);  // sweeping down at 400 units a second
  const float y = band->rectTransform()->anchoredPosition.y;
  EXPECT_LT(y, 130 - 400 * 8 / 60.f);
  EXPECT_GT(y, 130 - 400 * 12 / 60.f);
  // The lit copy of the star stays put on the star while the band moves over it.
  EXPECT_FLOAT_EQ(band->GetChild(0)->rectTransform()->anchoredPosition.y, -y);
  Frames(60);  // the sweep has ended below the star
  EXPECT_LE(band->rectTransform()->anchoredPosition.y, -130);
  // A new sweep starts 4 s after the first one did, which began after the 1 s delay.
  int frames = 1 + 58 + 12 + 60;
  while (band->rectTransform()->anchoredPosition.y < 0 && frames < 10 * 60) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 60 + 4 * 60, 3);
}

// Stored totals beyond what the game holds once froze the win screen in its unlock check;
// they read as the most the game holds (logged, the original kept aside) and the win goes on.
TEST_F(BoardWinTest, StoredTotalsBeyondTheGameStillEndInAWinScreen) {
  struct Case {
    const char* name;
    const char* save;
    const char* history;
  } cases[] = {
      {"int max", R"({"c":0,"l":{},"s":2147483647,"se":0,"dse":0})", "{}"},
      {"1e300", R"({"c":0,"l":{},"s":1e300,"se":0,"dse":0})", "{}"},
      {"unsigned max", R"({"c":0,"l":{},"s":18446744073709551615,"se":0,"dse":0})", "{}"},
      {"best -1e300", R"({"c":0,"l":{},"s":0,"se":0,"dse":0})", R"({"b0":{"l0":-1e300}})"},
      {"total -1e300", R"({"c":0,"l":{},"s":-1e300,"se":0,"dse":0})", "{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::DeleteAll();
    ProcessState::ResetAll();
    PlayerPrefs::SetString("json_save", c.save);
    PlayerPrefs::SetString("json_history", c.history);
    ChooseLevel(0);
    // A threshold at every total near both ends, so a loop over the totals would be long.
    StaticData::stageUnlock = {{1, "Scientist"}, {StarRating::kMaxStarsTotal, "Scholar"}};
    LogCapture log;
    OpenBoard();
    SolveSampleLevel();
    ASSERT_TRUE(FramesUntil([&] { return board->winStarsShown == 3; }, 5));
    EXPECT_GE(StaticData::_stars_total, 0);
    EXPECT_LE(StaticData::_stars_total, StarRating::kMaxStarsTotal);
    const auto save = nlohmann::json::parse(PlayerPrefs::GetString("json_save"));
    EXPECT_EQ(save["s"], StaticData::_stars_total);
    EXPECT_TRUE(log.Contains("SaveManager: ")) << "the damaged value is logged";
    EXPECT_TRUE(PlayerPrefs::HasKey("json_save_damaged") || PlayerPrefs::HasKey("json_history_damaged"));
  }
}
