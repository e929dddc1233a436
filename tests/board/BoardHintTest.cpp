// Hints: direct reveals while no video can be offered, the rewarded unlock with its three
// hints and its period, the offer's ways back to play, the glow, and the revealed overlays.
#include <functional>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "board/BoardServices.h"
#include "board/HintManager.h"
#include "engine/ProcessState.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "state/StaticData.h"

using namespace engine;
using namespace kavo;

namespace {

// A rewarded component standing in for the hub's: ready or not, and the answers held back
// until the test gives them.
// The kit as the hint offer sees it: a video ready or not, and its answer given by the test.
struct FakeRewarded final : BoardServices::Kit {
  // Tests may turn this off while the offer is open, as when a video is gone by the time of the
  // press.
  bool ready = true;
  std::vector<std::string> placements;
  std::function<void(bool)> pending;
  // Hands out this object's address, so it must outlive its use. Assigning a fresh FakeRewarded to
  // the fixture's member keeps that address.
  void Install() { BoardServices::Use(this); }
  void Answer(bool complete) {
    // The callback is moved out and pending cleared before the call, so a second Answer does
    // nothing and a callback that asks for another video can store its own answer.
    auto cb = std::move(pending);
    pending = nullptr;
    if (cb) cb(complete);
  }
  bool RewardedReady() override { return ready; }
  void ShowRewarded(const std::string& placement, std::function<void(bool)> answer) override {
    placements.push_back(placement);
    pending = std::move(answer);
  }
  void ShowInterstitial() override {}
  std::string StorePageUrl() override { return "https://example.org/store"; }
};

class BoardHintTest : public BoardTest {
 protected:
  // The cast drops any fraction and the extra frame makes up for it: 0.5 s runs 31 frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60) + 1); }
  int Revealed() const {
    int n = 0;
    // The conditional covers the whole test, so a null script adds 0.
    for (const BlockManager* b : gm->BlockScript) n += b && b->isHinted ? 1 : 0;
    return n;
  }
  bool OverlaysOn(int block) const {
    // A block with no entry throws from at(), while an entry with an empty list would count as on.
    for (const GameObject* o : gm->AlvBlockGridHint.at(block)) {
      if (!o->activeSelf()) return false;
    }
    return true;
  }
  std::string Counter() const { return board->hintCounterText->text; }
  // Presses the hint button and waits for the revealed cells to land.
  void Hint() {
    board->UseHint();
    // Comes to 67 frames; a shorter wait could leave hintAnim set, and the next press would be
    // ignored.
    Seconds(1.1f);
  }
  // Through the offer and a watched video.
  void Unlock(FakeRewarded& ads) {
    // Needs a kit installed with a video ready, since otherwise the press reveals a block at once
    // and no offer opens.
    board->UseHint();
    ASSERT_TRUE(board->rewardContainer->activeSelf());
    // Gives the offer time to slide in before its button is pressed.
    Seconds(0.5f);
    board->LaunchVideoReward();
    ads.Answer(true);
    Frames(1);
  }
  FakeRewarded ads;
};

}  // namespace

TEST_F(BoardHintTest, WithNoVideoEveryPressRevealsTheNextBlockUntilNoneIsLeft) {
  OpenBoard();
  const std::string order = GameManager::kSampleHintOrder;
  for (std::size_t i = 0; i < order.size(); ++i) {
    Hint();
    // Letters map to block indices from 'A': 'A' is 0, 'H' is 7.
    const int block = order[i] - 'A';
    EXPECT_TRUE(gm->BlockScript[static_cast<std::size_t>(block)]->isHinted) << order[i];
    EXPECT_TRUE(OverlaysOn(block)) << order[i];
    EXPECT_EQ(gm->hintCount, static_cast<int>(i) + 1);
  }
  // Every main block revealed: a press does nothing and costs nothing.
  Hint();
  // The count stays at one per letter of the order, so the extra press was not counted.
  EXPECT_EQ(gm->hintCount, static_cast<int>(order.size()));
  EXPECT_FALSE(board->rewardContainer->activeSelf());
  EXPECT_FALSE(board->gamePaused());
}

TEST_F(BoardHintTest, APressWhileCellsFlyInDoesNothing) {
  OpenBoard();
  board->UseHint();
  // Half a second in, the cells are still flying. The 0.6 s further down adds 37 frames, which
  // makes the same 67 that Hint waits.
  Frames(30);
  ASSERT_TRUE(gm->hintAnim);
  board->UseHint();
  EXPECT_EQ(Revealed(), 1);
  Seconds(0.6f);
  EXPECT_FALSE(gm->hintAnim);
  board->UseHint();
  EXPECT_EQ(Revealed(), 2);
}

TEST_F(BoardHintTest, ABlockLyingOnTheBoardIsSkippedEvenOutOfPlace) {
  OpenBoard();
  const int first = GameManager::kSampleHintOrder[0] - 'A';
  const int second = GameManager::kSampleHintOrder[1] - 'A';
  // Once placed, the first block of the order needs no hint, so the press must go on to the second
  // letter.
  DragBlockTo(first, SolutionAnchor(first));
  ASSERT_TRUE(gm->BlockScript[static_cast<std::size_t>(first)]->placed);
  Hint();
  EXPECT_FALSE(gm->BlockScript[static_cast<std::size_t>(first)]->isHinted);
  EXPECT_TRUE(gm->BlockScript[static_cast<std::size_t>(second)]->isHinted);
}

TEST_F(BoardHintTest, RevealedBlocksBlinkInStepAndAWinSwitchesThemOff) {
  OpenBoard();
  Hint();
  // Puts the second reveal at an odd moment of the first block's blink, so that equal alphas later
  // can only come from a shared clock.
  Frames(17);
  Hint();
  const int a = GameManager::kSampleHintOrder[0] - 'A';
  const int b = GameManager::kSampleHintOrder[1] - 'A';
  // Only the block revealed first carries the flag; the second one follows its blink.
  EXPECT_TRUE(gm->BlockScript[static_cast<std::size_t>(a)]->shiningRef);
  EXPECT_FALSE(gm->BlockScript[static_cast<std::size_t>(b)]->shiningRef);
  Seconds(1.2f);
  const float alphaA = gm->AlvBlockGridHint[a].front()->GetComponent<SpriteRenderer>()->color.a;
  const float alphaB = gm->AlvBlockGridHint[b].front()->GetComponent<SpriteRenderer>()->color.a;
  EXPECT_NEAR(alphaA, alphaB, 1.f / 60 + 1e-4f);  // one frame of the shared clock at most
  EXPECT_LE(alphaA, 0.58f);
  // Places the whole order, hinted blocks included, because the overlays go off with the win.
  for (char letter : std::string(GameManager::kSampleHintOrder)) DragBlockTo(letter - 'A', SolutionAnchor(letter - 'A'));
  ASSERT_TRUE(gm->playerWon());
  Frames(2);
  EXPECT_FALSE(gm->AlvBlockGridHint[a].front()->activeSelf());
  EXPECT_FALSE(gm->AlvBlockGridHint[b].front()->activeSelf());
}

TEST_F(BoardHintTest, ThreeHintsOfAnUnlockedPeriodCountDownThenLock) {
  ads.Install();
  OpenBoard();
  Unlock(ads);
  EXPECT_EQ(ads.placements, (std::vector<std::string>{"default_rewarded"}));
  ASSERT_TRUE(StaticData::hintUnlocked);
  EXPECT_FALSE(board->gamePaused());
  EXPECT_EQ(Counter(), "3");
  EXPECT_EQ(board->hintImage->GetComponent<engine::Image>()->sprite, board->blueButton);
  // The counter still reads 0 right after the third reveal; the lock and the hidden counter are
  // checked only 1.5 s later.
  for (const std::string expected : {"2", "1", "0"}) {
    Hint();
    EXPECT_EQ(Counter(), expected);
  }
  EXPECT_EQ(Revealed(), 3);
  Seconds(1.5f);
  EXPECT_FALSE(StaticData::hintUnlocked);
  EXPECT_FALSE(board->hintCounter->activeSelf());
  EXPECT_EQ(board->hintImage->GetComponent<engine::Image>()->sprite, board->purpleButton);
  // Locked again with a video ready: the next press offers it.
  board->UseHint();
  EXPECT_TRUE(board->rewardContainer->activeSelf());
}

TEST_F(BoardHintTest, ThePeriodRunningOutTakesTheHintsLeftAndTheNextVideoGivesThreeAgain) {
  ads.Install();
  // Set before the board opens. With a limit of 2, the 67 frames of Hint still fall within the
  // period, and the 2.5 s after it run past its end.
  StaticData::hintTimeLimit = 2;
  OpenBoard();
  Unlock(ads);
  Hint();
  EXPECT_EQ(HintManager::instance->stock.hintLeft, 2);
  Seconds(2.5f);
  EXPECT_FALSE(StaticData::hintUnlocked);
  // The counter gets a further second to disappear after the unlock flag has dropped.
  Seconds(1);
  EXPECT_FALSE(board->hintCounter->activeSelf());
  Unlock(ads);
  // A new video sets the stock to three; the two hints left from the old period are not added to
  // make five.
  EXPECT_EQ(HintManager::instance->stock.hintLeft, 3);
  EXPECT_EQ(Counter(), "3");
}

TEST_F(BoardHintTest, TheOfferNeverLeavesPlayPaused) {
  struct Case {
    const char* name;
    std::function<void()> after;
    bool unlocked;
  };
  // Each action starts with the offer open and play paused, and ends it in a different way.
  const std::vector<Case> cases = {
      {"skip", [this] { board->CloseRewardScreen(); Seconds(0.8f); }, false},
      {"closed early", [this] { board->LaunchVideoReward(); ads.Answer(false); }, false},
      {"gone at the press", [this] { ads.ready = false; board->LaunchVideoReward(); }, false},
      {"no answer", [this] { board->LaunchVideoReward(); Seconds(BoardManager::kRewardedTimeout + 0.5f); }, false},
      {"watched", [this] { board->LaunchVideoReward(); ads.Answer(true); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessState::ResetAll();
    // Brings back a ready video and drops an unanswered callback from the case before.
    ads = FakeRewarded{};
    ads.Install();
    OpenBoard();
    board->UseHint();
    ASSERT_TRUE(board->gamePaused());
    Seconds(0.5f);
    c.after();
    Frames(1);
    EXPECT_FALSE(board->gamePaused());
    EXPECT_EQ(StaticData::hintUnlocked, c.unlocked);
    EXPECT_FALSE(StaticData::watchingVideo);
    // Watching the video only unlocks hints; it reveals no block by itself.
    EXPECT_EQ(gm->hintCount, 0);
  }
}

TEST_F(BoardHintTest, AnAnswerAfterTheTimeOutStillGrantsWhatWasWatched) {
  ads.Install();
  OpenBoard();
  board->UseHint();
  Seconds(0.5f);
  board->LaunchVideoReward();
  // The offer has given up by now and play runs again, but the fake still holds the callback.
  Seconds(BoardManager::kRewardedTimeout + 0.5f);
  ASSERT_FALSE(board->gamePaused());
  ads.Answer(true);
  EXPECT_TRUE(StaticData::hintUnlocked);
  EXPECT_EQ(HintManager::instance->stock.hintLeft, 3);
}

TEST_F(BoardHintTest, TheGlowComesAfter25SecondsOfPlayThenEvery10AndNeverWhileUnlocked) {
  OpenBoard();
  // Runs 1441 frames, just over 24 s; the next 91 bring the total to about 25.5 s, past the first
  // wait.
  Seconds(24);
  EXPECT_FALSE(board->session().glow().glowing());
  Seconds(1.5f);
  EXPECT_TRUE(board->session().glow().glowing());
  EXPECT_TRUE(board->hintBgShine->activeSelf());
  // It lasts 8 s and ends when its light is back at 0.
  Seconds(7);
  EXPECT_TRUE(board->session().glow().glowing());
  int frames = 0;
  // The exact end depends on the light's phase, so the loop steps frame by frame, with 2 s as its
  // limit.
  while (board->session().glow().glowing() && frames < 120) {
    Frames(1);
    ++frames;
  }
  EXPECT_FALSE(board->session().glow().glowing());
  EXPECT_FALSE(board->hintBgShine->activeSelf());
  // This is 589 frames, about 9.82 s after the end; the 25 that follow reach 10.23 s and cross the
  // 10 s wait.
  Seconds(9.8f);
  EXPECT_FALSE(board->session().glow().glowing());
  Seconds(0.4f);
  EXPECT_TRUE(board->session().glow().glowing());
}

TEST_F(BoardHintTest, TheGlowClockStandsStillWhilePausedOrUnlocked) {
  ads.Install();
  OpenBoard();
  Unlock(ads);
  // Longer than the 25 s of the first wait, so a clock that ran while unlocked would have started
  // the glow.
  Seconds(30);
  EXPECT_FALSE(board->session().glow().glowing());
  EXPECT_FLOAT_EQ(board->session().glow().sinceLast(), 0);
}
