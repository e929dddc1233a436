// The board screen around play: its level label, the rating offer after a win, the pop-ups
// (settings, first tutorial, rating, thanks) and their guards, the tutorial on the board, and
// the coming-soon panel.
#include <functional>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/CorePauseMenu.h"
#include "presentation/StaticLanguage.h"
#include "presentation/TutorialManager.h"
#include "state/StaticData.h"

using namespace engine;
using namespace kavo;

namespace {

class BoardScreenTest : public BoardTest {
 protected:
  void Seconds(float s) { Frames(static_cast<int>(s * 60) + 1); }
  std::vector<std::string> Stars() const {
    std::vector<std::string> out;
    // Child i is the star that UpdateStarsRateUs(i) picks, so the sprites come out in star order.
    for (int i = 0; i < board->rateUsStars->childCount(); ++i)
      out.push_back(board->rateUsStars->GetChild(i)->GetComponent<engine::Image>()->sprite);
    return out;
  }
  // Opens the board with the rating pop-up, as the continue button of the last win asked.
  void OpenWithRating() {
    // Has to be set before the board opens, as the scene decides on the pop-up while it starts.
    StaticData::showRateUs = true;
    // Does not wait for play: the pop-up keeps the game paused, and the wait would end in a failed
    // assertion.
    OpenBoard(450, 975, false);
    Seconds(1.2f);
    ASSERT_TRUE(board->rateUsContainer->activeSelf());
    ASSERT_TRUE(board->gamePaused());
  }
};

}  // namespace

TEST_F(BoardScreenTest, TheLevelLabelReadsTheLevelWordAndTheNumberOfTwoDigits) {
  struct Case {
    int index;
    const char* number;
  };
  // The index counts from 0 and the label from 1, padded to two digits: 0 reads "01", 9 reads
  // "10", 79 reads "80".
  for (const Case c : {Case{0, "01"}, Case{4, "05"}, Case{8, "09"}, Case{9, "10"}, Case{79, "80"}}) {
    SCOPED_TRACE(c.index);
    // Comes before the chart and level are set, since it would wipe them.
    ProcessState::ResetAll();
    StaticData::chartNumber = 1;
    StaticData::_chosen_level = StaticData::LevelOf({1}, c.index).value;
    OpenBoard();
    EXPECT_EQ(board->gaLevel, c.number);
    EXPECT_EQ(board->levelText->text, StaticLanguage::level + " " + c.number);
  }
}

TEST_F(BoardScreenTest, TheRatingIsOfferedAfterTheFifthSessionOnEvery27thWinUntilRatedOrDismissedFourTimes) {
  struct Case {
    int session, wins;
    int rateUs;  // -1: no key
    bool offered;
  };
  // Session 5 with 27 or 54 wins offers the rating; 26 wins is no multiple of 27 and session 4 is
  // too early. A stored 3 ends the offers, while 2 still allows one. Zero wins also count as a
  // multiple, so session 6 with 0 wins is offered.
  const Case cases[] = {{5, 27, -1, true}, {5, 54, 2, true}, {5, 27, 3, false}, {4, 27, -1, false},
                        {5, 26, -1, false}, {6, 0, -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.session) + " sessions, " + std::to_string(c.wins) + " wins, RateUs " + std::to_string(c.rateUs));
    // Leaves no RateUs key behind, which the cases marked -1 rely on.
    PlayerPrefs::DeleteAll();
    if (c.rateUs >= 0) PlayerPrefs::SetInt("RateUs", c.rateUs);
    StaticData::_session = c.session;
    StaticData::_levels_total = c.wins;
    // The check is static and reads only preferences and StaticData, so no board is opened here.
    EXPECT_EQ(BoardManager::CheckIfRateUs(), c.offered);
  }
}

TEST_F(BoardScreenTest, RatingOutcomes) {
  struct Case {
    const char* name;
    int before;  // -1: no key
    int star;    // -1: the close button
    int after;
    bool storeOpened;
  };
  // Stars count from 0, so 3 and 4 mean four and five stars: they store 3 at once and open the
  // store page. Fewer stars or the close button raise the stored value by one, with a missing key
  // going to 0: none to 0, 0 to 1, 2 to 3.
  const Case cases[] = {
      {"five stars", -1, 4, 3, true},      {"four stars", 1, 3, 3, true},  {"three stars", -1, 2, 0, false},
      {"one star again", 0, 0, 1, false},  {"closed", 2, -1, 3, false},    {"closed first", -1, -1, 0, false},
  };
  Application::SetUrlOpener("true");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessState::ResetAll();
    PlayerPrefs::DeleteAll();
    // Set again in each round because the reset above comes between.
    Application::SetUrlOpener("true");
    if (c.before >= 0) PlayerPrefs::SetInt("RateUs", c.before);
    // A fresh capture per case, so that a store page opened in an earlier case is not found again.
    LogCapture log;
    OpenWithRating();
    if (c.star >= 0) {
      board->UpdateStarsRateUs(c.star);
      EXPECT_TRUE(board->rateUsButton->activeSelf());
      const std::vector<std::string> stars = Stars();
      // The chosen star and those before it are full: star 2 fills 0, 1 and 2.
      for (int i = 0; i < 5; ++i) EXPECT_EQ(stars[static_cast<std::size_t>(i)], i <= c.star ? board->starFull : board->starEmpty);
      board->ClickOnRateUsBtn();
    } else {
      board->CloseRateUsPopUp(true);
    }
    // Read before any frame runs, so the outcome must be stored by the press itself and not when
    // the pop-up has closed.
    EXPECT_EQ(PlayerPrefs::GetInt("RateUs"), c.after);
    EXPECT_EQ(log.Contains("Application.OpenURL: " + board->storePageUrl), c.storeOpened);
    Seconds(1.1f);
    EXPECT_FALSE(board->rateUsContainer->activeSelf());
    EXPECT_FALSE(StaticData::showRateUs);
    // Closing without a rating brings no thanks, and play resumes directly.
    if (c.star >= 0) {
      // The thanks follow either way, and play waits for them.
      EXPECT_TRUE(board->afterRateContainer->activeSelf());
      EXPECT_TRUE(board->gamePaused());
      board->CloseAfterRateUsPopUp();
      Seconds(0.8f);
      EXPECT_FALSE(board->afterRateContainer->activeSelf());
    }
    EXPECT_FALSE(board->gamePaused());
  }
}

TEST_F(BoardScreenTest, SettingsOpenAndCloseOnceWhateverThePresses) {
  OpenBoard();
  board->OpenSettings();
  EXPECT_TRUE(board->gamePaused());
  // This flag marks a running slide; presses made while it is set are dropped, not queued.
  EXPECT_TRUE(board->popUpAnim);
  // While it slides in: another open and a close do nothing.
  board->OpenSettings();
  board->CloseSettings();
  Frames(2);
  EXPECT_TRUE(board->settingsContainer->activeSelf());
  // Long enough for the slide to end, after which the body must rest exactly at its final
  // position.
  Seconds(0.5f);
  EXPECT_FALSE(board->popUpAnim);
  EXPECT_EQ(board->settingsBody->rectTransform()->anchoredPosition, (Vector2{0, 50}));
  // A double close closes once; the open pressed meanwhile does nothing.
  board->CloseSettings();
  board->CloseSettings();
  // Dropped because the close is still sliding. Had it been kept, the settings would be open again
  // after the wait.
  board->OpenSettings();
  Seconds(0.8f);
  EXPECT_FALSE(board->settingsContainer->activeSelf());
  EXPECT_FALSE(board->gamePaused());
  EXPECT_FALSE(board->popUpAnim);
}

TEST_F(BoardScreenTest, WhileAPopUpIsOpenTheBoardButtonsDoNothing) {
  OpenBoard();
  board->OpenSettings();
  Seconds(0.5f);
  board->UseHint();
  board->Reset();
  board->QuitBoard();
  // Leaves enough time for a hint to land or a scene change to happen, had one of the presses got
  // through.
  Seconds(1.2f);
  EXPECT_EQ(gm->hintCount, 0);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Board");
  EXPECT_TRUE(board->settingsContainer->activeSelf());
}

TEST_F(BoardScreenTest, MusicSwitchedOffInTheSettingsIsStored) {
  OpenBoard();
  board->OpenSettings();
  Seconds(0.5f);
  board->pauseMenu->ToggleMusic();
  EXPECT_FALSE(StaticData::hasMusic);
  // The key's presence means music off; with music on there is no such key.
  EXPECT_TRUE(PlayerPrefs::HasKey("nomusic"));
  EXPECT_EQ(board->pauseMenu->musicImg->sprite, board->pauseMenu->noMusicSprite);
}

TEST_F(BoardScreenTest, TheFirstTutorialOfferKeepsPlayPausedUntilTheTutorialCloses) {
  for (const bool skip : {true, false}) {
    SCOPED_TRACE(skip ? "skip" : "see");
    ProcessState::ResetAll();
    StaticData::showFirstTuto = true;
    // Not waiting for play, since the offer itself holds the pause.
    OpenBoard(450, 975, false);
    Seconds(1.2f);
    ASSERT_TRUE(board->tutoFirstContainer->activeSelf());
    ASSERT_TRUE(board->gamePaused());
    board->CloseFirstTuto(skip);
    // Makes the opposite choice on purpose: if it were taken, the tutorial's state below would be
    // the wrong way round.
    board->CloseFirstTuto(!skip);  // a second press does nothing
    Seconds(0.8f);
    EXPECT_FALSE(board->tutoFirstContainer->activeSelf());
    EXPECT_FALSE(StaticData::showFirstTuto);
    EXPECT_EQ(board->tm->tutoOpened, !skip);
    // Skipping lets play go on, while choosing to see the tutorial hands the pause over to it
    // until CloseTutorial.
    EXPECT_EQ(board->gamePaused(), !skip);
    if (!skip) {
      board->tm->CloseTutorial();
      Seconds(0.8f);
      EXPECT_FALSE(board->gamePaused());
    }
  }
}

TEST_F(BoardScreenTest, TheTutorialFromTheSettingsPagesThroughItsThreePagesWithoutASecondFade) {
  OpenBoard();
  board->OpenSettings();
  Seconds(0.5f);
  board->pauseMenu->OpenTutorials();
  TutorialManager* tm = board->tm;
  ASSERT_TRUE(tm->tutoOpened);
  // Not the first tutorial: its backdrop is on at once, the settings' is already dark.
  EXPECT_TRUE(tm->TutoBG->activeSelf());
  // With the settings' backdrop switched off, a press beside the tutorial cannot close the
  // settings underneath.
  EXPECT_FALSE(board->settingsBG->GetComponent<Button>()->interactable);
  struct Step {
    bool right;
    int page;
    bool left, rightArrow;
  };
  // Walks from page 0 to 2 and back, with one press too many at each end. Those must leave the
  // page as it is, and the arrow pointing past an end is hidden.
  const Step steps[] = {{true, 1, true, true}, {true, 2, true, false}, {true, 2, true, false},
                        {false, 1, true, true}, {false, 0, false, true}, {false, 0, false, true}};
  for (const Step& s : steps) {
    Seconds(0.5f);
    // Pressed twice in the same direction, so a second press that got through would show as a
    // skipped page: from 0 to 2 and not to 1.
    s.right ? tm->NextTuto() : tm->PreviousTuto();
    // A second press during the change is ignored.
    s.right ? tm->NextTuto() : tm->PreviousTuto();
    // Lets the page change finish, so that the next step's first press is not ignored as well.
    Seconds(0.9f);
    EXPECT_EQ(tm->tutoView, s.page);
    // Pages count from 0 inside and from 1 on screen.
    EXPECT_EQ(tm->viewText[0]->text, std::to_string(s.page + 1));
    EXPECT_EQ(tm->LeftArrow->activeSelf(), s.left) << s.page;
    EXPECT_EQ(tm->RightArrow->activeSelf(), s.rightArrow) << s.page;
  }
  tm->CloseTutorial();
  Seconds(0.8f);
  EXPECT_FALSE(tm->tutoOpened);
  // Closing the tutorial gives the settings their backdrop back; they are still open, and so play
  // stays paused.
  EXPECT_TRUE(board->settingsBG->GetComponent<Button>()->interactable);
  EXPECT_TRUE(board->settingsContainer->activeSelf());
  EXPECT_TRUE(board->gamePaused());
}

TEST_F(BoardScreenTest, BeyondTheCatalogueTheComingSoonPanelAndTheMenuButtonShow) {
  StaticData::comingSoon = true;
  // A catalogue without a playable level, to go with the comingSoon flag.
  StaticData::GameJSON = "{\"1\":{}}";
  OpenBoard();
  EXPECT_TRUE(board->comingSoonContainer->activeSelf());
  // No level is built, so the helpers that read blocks and cells from gm have nothing to work on
  // in this scene.
  EXPECT_FALSE(gm->levelBuilt);
  EXPECT_FALSE(board->gamePaused());
  EXPECT_FALSE(board->ButtonHint->activeSelf());
  EXPECT_TRUE(board->ButtonMenu->activeSelf());
}

TEST_F(BoardScreenTest, TenPressesOnTheLevelLabelOpenTheDebugPanelAndEachOfItsButtonsItsPopUp) {
  // Pairs the name of a button under debugBody with the pop-up it must open. The board is passed
  // in because each round opens a new one.
  const struct {
    const char* button;
    std::function<GameObject*(BoardManager*)> shown;
  } openers[] = {{"RewardOffer", [](BoardManager* b) { return b->rewardContainer; }},
                 {"FirstTutorial", [](BoardManager* b) { return b->tutoFirstContainer; }},
                 {"UnlockNotice", [](BoardManager* b) { return b->UnlockContainer; }},
                 {"Rating", [](BoardManager* b) { return b->rateUsContainer; }}};
  for (const auto& o : openers) {
    SCOPED_TRACE(o.button);
    OpenBoard();
    Button* label = board->Level->GetComponent<Button>();
    ASSERT_NE(label, nullptr);
    // Nine presses are one short; only the tenth opens the panel.
    for (int i = 0; i < 9; ++i) label->onClick.Invoke();
    EXPECT_FALSE(board->DebugContainer->activeSelf());
    label->onClick.Invoke();
    ASSERT_TRUE(board->DebugContainer->activeSelf());
    // Its backdrop closes it, and the count starts again.
    board->DebugContainer->Find("DebugBG")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_FALSE(board->DebugContainer->activeSelf());
    // Repeats the nine presses after closing. A count that had not gone back to zero would open
    // the panel too early.
    for (int i = 0; i < 9; ++i) label->onClick.Invoke();
    EXPECT_FALSE(board->DebugContainer->activeSelf());
    label->onClick.Invoke();
    ASSERT_TRUE(board->DebugContainer->activeSelf());
    board->debugBody->Find(o.button)->GetComponent<Button>()->onClick.Invoke();
    // The panel has to be gone and the chosen pop-up up by the end of this wait.
    Seconds(0.8f);
    EXPECT_FALSE(board->DebugContainer->activeSelf());
    EXPECT_TRUE(o.shown(board)->activeSelf());
  }
}

TEST_F(BoardScreenTest, TheLevelLabelCountsNoPressWhilePlayIsPaused) {
  OpenBoard();
  board->OpenSettings();
  Seconds(0.5f);
  Button* label = board->Level->GetComponent<Button>();
  // More than the ten that would open the panel during play.
  for (int i = 0; i < 12; ++i) label->onClick.Invoke();
  EXPECT_FALSE(board->DebugContainer->activeSelf());
  // Paused presses are not even counted, so they cannot add up with later ones once play goes on.
  EXPECT_EQ(board->debugNumb, 0);
}

// The switches show the stored choice when the board opens, whatever pictures they were built with.
TEST_F(BoardScreenTest, TheSettingsSwitchesShowTheStoredChoice) {
  // Off comes first, so the second round also shows that removing the keys turns the switches back
  // on.
  for (const bool off : {true, false}) {
    SCOPED_TRACE(off ? "stored off" : "stored on");
    ProcessState::ResetAll();
    for (const char* key : {"nosound", "nomusic"}) {
      if (off)
        PlayerPrefs::SetInt(key, 1);
      else
        PlayerPrefs::DeleteKey(key);
    }
    // Opened after the keys are written, because the switches take their pictures from them at
    // that point.
    OpenBoard();
    CorePauseMenu* menu = board->pauseMenu;
    EXPECT_EQ(menu->soundImg->sprite, off ? menu->noSoundSprite : menu->soundSprite);
    EXPECT_EQ(menu->musicImg->sprite, off ? menu->noMusicSprite : menu->musicSprite);
  }
}

namespace {

// Escape closes the board's open pop-up by its own close button and lets play go on; only with
// none open does it press the menu button. Pressed while a pop-up still slides in, it is kept
// by the same guard as a finger.
TEST_F(BoardScreenTest, EscapeClosesTheOpenPopUpThenLeavesByTheMenuButton) {
  // Each entry opens one pop-up by its own method and names the container to watch.
  const struct {
    const char* what;
    std::function<void(BoardManager*)> open;
    std::function<GameObject*(BoardManager*)> container;
  } popUps[] = {
      {"settings", [](BoardManager* b) { b->OpenSettings(); }, [](BoardManager* b) { return b->settingsContainer; }},
      {"debug panel", [](BoardManager* b) { b->OpenDebugContainer(); }, [](BoardManager* b) { return b->DebugContainer; }},
      {"reward offer", [](BoardManager* b) { b->OpenRewardScreen(); }, [](BoardManager* b) { return b->rewardContainer; }},
      {"first tutorial", [](BoardManager* b) { b->ShowFirstTuto(); }, [](BoardManager* b) { return b->tutoFirstContainer; }},
      {"rating", [](BoardManager* b) { b->OpenRateUsPopUp(); }, [](BoardManager* b) { return b->rateUsContainer; }},
  };
  for (const auto& p : popUps) {
    SCOPED_TRACE(p.what);
    OpenBoard();
    p.open(board);
    // Waits out the slide, during which Escape would be ignored.
    Seconds(1);
    ASSERT_TRUE(p.container(board)->activeSelf());
    Input::QueueKey("Escape");
    Seconds(1);
    EXPECT_FALSE(p.container(board)->activeSelf());
    EXPECT_FALSE(board->gamePaused());
    // Leaving disables the menu button, so a button still enabled shows that the one key press
    // closed the pop-up and did nothing more.
    EXPECT_TRUE(board->ButtonMenu->GetComponent<Button>()->interactable) << "the menu button was pressed too";
  }
  board->OpenSettings();
  // Only one frame into the slide, so Escape arrives while the guard holds. It is lost for good: a
  // second later the settings are still open.
  Frames(1);
  Input::QueueKey("Escape");
  Seconds(1);
  EXPECT_TRUE(board->settingsContainer->activeSelf());
  board->CloseSettings();
  Seconds(1);
  ASSERT_FALSE(board->gamePaused());
  Input::QueueKey("Escape");
  // Two frames are enough to see the exit begin, with play paused and the menu button disabled,
  // before the scene changes.
  Frames(2);
  EXPECT_TRUE(board->gamePaused());  // leaving for the chart
  EXPECT_FALSE(board->ButtonMenu->GetComponent<Button>()->interactable);
}

}  // namespace
