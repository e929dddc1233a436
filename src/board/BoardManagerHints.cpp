// The hint button: hints given at once while no video can be offered, the reward offer and
// its video while one can, the counter and draining bar of an unlocked period, and the glow
// that draws the eye to a locked button now and then.
#include <cmath>
#include <string>

#include "board/BoardManager.h"
#include "board/BoardServices.h"
#include "board/GameManager.h"
#include "board/HintManager.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "presentation/Curves.h"
#include "presentation/StaticMove.h"
#include "state/StaticData.h"

namespace kavo {
using namespace engine;

namespace {

// A null object or one without an Image is passed over, so callers need not check the glow objects
// first.
void SetAlpha(GameObject* g, float a) {
  if (auto* img = g ? g->GetComponent<engine::Image>() : nullptr) img->color.a = a;
}

}  // namespace

// A null object or one without a Button is passed over, which lets callers hand in child lookups
// that may have failed.
void BoardManager::SetInteractable(GameObject* g, bool on) {
  if (auto* b = g ? g->GetComponent<Button>() : nullptr) b->interactable = on;
}

// The paused check matters because RewardScreenIn turns ButtonHint back on while the offer is
// still open. A hint is charged only when ShowBlock returns true, so a press that shows no block
// costs nothing.
void BoardManager::UseHint() {
  if (session_.paused()) return;
  if (!StaticData::hintUnlocked && BoardServices::RewardedReady()) {
    OpenRewardScreen();
    return;
  }
  if (gm && gm->ShowBlock()) MinusHint();
}

// The counter text is set after Take so that it shows the stock as Take left it. When Take reports
// the last hint, HintEndAnimation closes the period early.
void BoardManager::MinusHint() {
  HintStock& stock = HintManager::Get()->stock;
  const bool last = stock.Take();
  if (hintCounterText) hintCounterText->text = std::to_string(stock.hintLeft);
  if (last) StartCoroutine(HintEndAnimation());
}

// Shrinks the counter away and drains the bar at one unit per second, so a bar at 0.5 empties in
// half a second. The button stays off until the bar is down; without a slider it comes back at
// once.
Routine BoardManager::HintEndAnimation() {
  SetInteractable(ButtonHint, false);
  // HintTimerRunning works out its bar from this value, so if its loop is still running it writes
  // 0 from here on instead of lifting the bar again.
  HintManager::Get()->stock.timeRemaining = 0;
  if (hintCounter) {
    StartCoroutine(StaticMove::ChangeUIObjectScale(hintCounter, 0, Curves::LeaveWithBounce(), 0.5f, true));
  }
  auto* slider = hintSlider ? hintSlider->GetComponent<Slider>() : nullptr;
  while (slider && slider->value() > 0) {
    slider->SetValueWithoutNotify(std::max(0.f, slider->value() - Time::deltaTime));
    co_await NextFrame();
  }
  if (slider) slider->SetValueWithoutNotify(0);
  SetInteractable(ButtonHint, true);
}

// Keeps the bar in step with the time left for as long as hintUnlocked is true. It only reads
// timeRemaining and does not count it down. Whoever starts it must set hintUnlocked first, or the
// loop ends without a single pass.
Routine BoardManager::HintTimerRunning() {
  // Spelled engine::Image because inside a member function the plain name finds BoardManager's own
  // Image(), the one LeaveToChart calls.
  if (auto* img = hintImage ? hintImage->GetComponent<engine::Image>() : nullptr) img->sprite = blueButton;
  if (hintBulb) hintBulb->SetActive(false);
  if (hintBulbShine) {
    hintBulbShine->SetActive(true);
    // ShowGlow may have left this image partly or wholly transparent, so full opacity is restored
    // for the unlocked period.
    if (auto* img = hintBulbShine->GetComponent<engine::Image>()) img->color = {1, 1, 1, 1};
  }
  auto* slider = hintSlider ? hintSlider->GetComponent<Slider>() : nullptr;
  if (hintSlider) hintSlider->SetActive(true);
  // Held by reference so that every pass of the loop reads the present time left, not the one at
  // the start.
  const HintStock& stock = HintManager::Get()->stock;
  while (StaticData::hintUnlocked) {
    // The limit is a divisor, hence the test for zero. A full limit puts the bar at 1 and a spent
    // one at 0.
    if (slider && StaticData::hintTimeLimit > 0)
      slider->SetValueWithoutNotify(stock.timeRemaining / StaticData::hintTimeLimit);
    co_await NextFrame();
  }
  if (auto* img = hintImage ? hintImage->GetComponent<engine::Image>() : nullptr) img->sprite = purpleButton;
  if (hintBulb) hintBulb->SetActive(true);
  if (hintBulbShine) hintBulbShine->SetActive(false);
  // The time ran out before the hints did: they go with the lock.
  if (stock.hintLeft > 0) StartCoroutine(HintEndAnimation());
}

// Draws the step that Update gets from the session each frame. Dark touches nothing, so the light
// that HintTimerRunning switched on is left alone.
void BoardManager::ShowGlow(GlowSchedule::Step step) {
  switch (step) {
    case GlowSchedule::Step::Dark: return;
    case GlowSchedule::Step::Started:
      for (GameObject* g : {hintBulbShine, hintBgShine}) {
        if (g) g->SetActive(true);
      }
      // The first frame needs its opacity as well; otherwise the images would appear with the
      // alpha they last had.
      [[fallthrough]];
    case GlowSchedule::Step::Glowing:
      SetAlpha(hintBulbShine, session_.glow().opacity());
      SetAlpha(hintBgShine, session_.glow().opacity());
      return;
    case GlowSchedule::Step::Ended:
      SetAlpha(hintBgShine, 0);
      if (hintBgShine) hintBgShine->SetActive(false);
      // An unlocked period keeps the bulb's light on.
      if (!StaticData::hintUnlocked) {
        SetAlpha(hintBulbShine, 0);
        if (hintBulbShine) hintBulbShine->SetActive(false);
      }
      return;
  }
}

// Children 1 and 2 of rewardBody are taken as the skip and watch buttons, so their order in the
// scene matters here and in the other reward methods. The buttons stay off until RewardScreenIn
// has finished the slide.
void BoardManager::OpenRewardScreen() {
  SetInteractable(ButtonHint, false);
  GameObject* skip = rewardBody ? rewardBody->GetChild(1) : nullptr;
  GameObject* watch = rewardBody ? rewardBody->GetChild(2) : nullptr;
  for (GameObject* g : {skip, watch, rewardBG}) SetInteractable(g, false);
  session_.pause().Set(PauseReason::PopUp);
  // CloseRewardScreen and LaunchVideoReward both test this flag and clear it, so whichever is
  // pressed first wins and the other does nothing.
  rewardOpen = true;
  PlayInterfaceSound("open", 1);
  StartCoroutine(RewardScreenIn());
}

Routine BoardManager::RewardScreenIn() {
  // Placed off to the right before the container is shown, so the body is not seen for a frame
  // where it last stood.
  if (rewardBody) rewardBody->rectTransform()->anchoredPosition = {600, 50};
  if (rewardContainer) rewardContainer->SetActive(true);
  if (rewardBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(rewardBG, true, 0.6f, 0.7f));
  if (rewardBody) StartCoroutine(StaticMove::MoveUIObjectFromAToB(rewardBody, {0, 50}, Curves::MoveWithBounce(), 0.4f));
  co_await Seconds(0.4f);
  GameObject* skip = rewardBody ? rewardBody->GetChild(1) : nullptr;
  GameObject* watch = rewardBody ? rewardBody->GetChild(2) : nullptr;
  // The wait matches the 0.4 s slide; the background goes on fading until 0.7 s. ButtonHint is
  // live again here, but the pause still makes UseHint return.
  for (GameObject* g : {ButtonHint, skip, watch, rewardBG}) SetInteractable(g, true);
}

void BoardManager::CloseRewardScreen() {
  if (!rewardOpen) return;
  rewardOpen = false;
  GameObject* skip = rewardBody ? rewardBody->GetChild(1) : nullptr;
  GameObject* watch = rewardBody ? rewardBody->GetChild(2) : nullptr;
  for (GameObject* g : {skip, watch, rewardBG}) SetInteractable(g, false);
  PlayInterfaceSound("close", 1);
  StartCoroutine(RewardScreenOut());
}

// Waits out the 0.7 s fade, the longer of the two movements, before hiding the container. The
// pause is lifted last, so play does not resume under a screen that is still leaving.
Routine BoardManager::RewardScreenOut() {
  if (rewardBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(rewardBG, false, 0, 0.7f));
  if (rewardBody) StartCoroutine(StaticMove::MoveUIObjectFromAToB(rewardBody, {-600, 50}, Curves::LeaveWithBounce(), 0.4f));
  co_await Seconds(0.7f);
  GameObject* skip = rewardBody ? rewardBody->GetChild(1) : nullptr;
  GameObject* watch = rewardBody ? rewardBody->GetChild(2) : nullptr;
  for (GameObject* g : {skip, watch, rewardBG}) SetInteractable(g, true);
  if (rewardContainer) rewardContainer->SetActive(false);
  session_.pause().Clear(PauseReason::PopUp);
}

void BoardManager::LaunchVideoReward() {
  if (!rewardOpen) return;
  rewardOpen = false;
  // The offer goes; play waits for the video's answer instead.
  session_.pause().Clear(PauseReason::PopUp);
  // Must be set before ShowVideo: when no video is ready the answer comes inside that call and
  // clears this reason, and setting it afterwards would leave play paused.
  session_.pause().Set(PauseReason::Video);
  ShowVideo();
  if (rewardBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(rewardBG, false, 0, 0.7f));
  if (rewardContainer) rewardContainer->SetActive(false);
  GameObject* skip = rewardBody ? rewardBody->GetChild(1) : nullptr;
  GameObject* watch = rewardBody ? rewardBody->GetChild(2) : nullptr;
  for (GameObject* g : {skip, watch, rewardBG}) SetInteractable(g, true);
}

void BoardManager::ShowVideo() {
  StaticData::watchingVideo = true;
  // The number ties an answer or a time-out to this showing, so that one left over from an earlier
  // video can be told apart.
  const int request = ++videoRequest_;
  if (!BoardServices::RewardedReady()) {
    // The video went between the offer and the press: play on without it.
    Debug::Log("Board: the rewarded video is no longer ready; play goes on without it");
    RewardedAnswer(request, false);
    return;
  }
  // Set before the video is requested, so that an answer arriving during the call finds it set and
  // can clear it.
  awaitingVideo_ = true;
  // Captures the number and not the board, because the answer may outlive this board;
  // RewardedAnswer reaches a board through live_.
  auto answer = [request](bool complete) { RewardedAnswer(request, complete); };
  BoardServices::ShowRewarded("default_rewarded", answer);
  StartCoroutine(RewardTimeout(request));
}

Routine BoardManager::RewardTimeout(int request) {
  // Game time: it stands still while a full-screen video covers the game, so only an answer
  // that never comes runs it out.
  co_await Seconds(kRewardedTimeout);
  // An answer to this request has moved videoRequest_ on, as has a newer video, so in either case
  // the time-out has nothing left to do.
  if (request != videoRequest_ || !awaitingVideo_) co_return;
  Debug::LogWarning("Board: no answer from the rewarded video; play goes on without it");
  RewardedAnswer(request, false);
}

void BoardManager::RewardedAnswer(int request, bool complete) {
  // A late answer after the time-out still unlocks what was earned; a late refusal changes
  // nothing.
  const bool current = request == videoRequest_;
  if (!current && !complete) return;
  // Closes the request. If video 4 times out, the number becomes 5; a later completion for 4 still
  // unlocks, while a later refusal for 4 is dropped above.
  if (current) ++videoRequest_;
  StaticData::watchingVideo = false;
  // With no board there is no pause or bar to update, so the unlock and its timer are all that is
  // needed.
  if (live_) {
    live_->RewardedPlayed(complete);
  } else if (complete) {
    StaticData::hintUnlocked = true;
    HintManager::Get()->LaunchTimer();
  }
}

// Ends the wait in both outcomes, so play goes on even after a refusal. Only a completed video
// opens the unlocked period, and hintUnlocked is set before HintTimerRunning starts because that
// routine loops on it.
void BoardManager::RewardedPlayed(bool complete) {
  awaitingVideo_ = false;
  StaticData::watchingVideo = false;
  session_.pause().Clear(PauseReason::Video);
  if (!complete) {
    StaticData::hintUnlocked = false;
    return;
  }
  StaticData::hintUnlocked = true;
  session_.glow().Restart();
  HintManager::Get()->LaunchTimer();
  if (hintCounter) {
    // HintEndAnimation shrank the counter to scale 0 at the end of the last period, so showing it
    // again is not enough.
    hintCounter->transform()->localScale = {1, 1, 1};
    hintCounter->SetActive(true);
  }
  if (hintCounterText) hintCounterText->text = std::to_string(HintManager::Get()->stock.hintLeft);
  StartCoroutine(HintTimerRunning());
}

}  // namespace kavo
