// The hint button: hints given at once while no video can be offered, the reward offer and
// its video while one can, the counter and draining bar of an unlocked period, and the glow
// that draws the eye to a locked button now and then.
#include <cmath>
#include <string>

#include "board/BoardManager.h"
#include "board/GameManager.h"
#include "board/HintManager.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "presentation/Curves.h"
#include "presentation/StaticMove.h"
#include "services/VorneSdk.h"
#include "state/StaticData.h"

namespace kavo {
using namespace engine;

namespace {

// When the rewardedReady hook is set, its answer replaces the SDK check entirely. Without it the
// ad counts as ready only if the SDK is initialised, an ad object exists and that object reports
// ready.
bool VideoReady() {
  if (BoardManager::rewardedReady) return BoardManager::rewardedReady();
  const vorne::VorneRewardedAd* rewarded = vorne::VorneSdk::VorneRewarded();
  return vorne::VorneSdk::IsInitialized() && rewarded && rewarded->IsRewardedAdReady();
}

// Accepts a null object or one without an image and does nothing, so Glow can pass its optional
// parts unchecked.
void SetAlpha(GameObject* g, float a) {
  if (auto* img = g ? g->GetComponent<engine::Image>() : nullptr) img->color.a = a;
}

}  // namespace

void BoardManager::SetInteractable(GameObject* g, bool on) {
  if (auto* b = g ? g->GetComponent<Button>() : nullptr) b->interactable = on;
}

// While the hints are locked, a ready video turns the press into the offer instead of a hint. In
// every other case the hint is given directly, and MinusHint charges it only when ShowBlock
// returns true.
void BoardManager::UseHint() {
  if (gamePaused) return;
  if (!StaticData::hintUnlocked && VideoReady()) {
    OpenRewardScreen();
    return;
  }
  if (gm && gm->ShowBlock()) MinusHint();
}

void BoardManager::MinusHint() {
  HintManager* stock = HintManager::Get();
  stock->hintLeft -= 1;
  if (hintCounterText) hintCounterText->text = std::to_string(stock->hintLeft);
  // The test is for exactly zero, so the step from 1 to 0 starts the end animation, while a step
  // from 3 to 2 only changes the text.
  if (stock->hintLeft == 0) StartCoroutine(HintEndAnimation());
}

// Reached by two paths: MinusHint when the last hint is spent, and HintTimerRunning when the lock
// returns with hints left. The button stays disabled until the bar is empty, so no press lands
// during the drain.
Routine BoardManager::HintEndAnimation() {
  SetInteractable(ButtonHint, false);
  HintManager::Get()->hintTimeRemaining = 0;
  if (hintCounter) {
    StartCoroutine(StaticMove::ChangeUIObjectScale(hintCounter, 0, Curves::LeaveWithBounce(), 0.5f, true));
  }
  auto* slider = hintSlider ? hintSlider->GetComponent<Slider>() : nullptr;
  while (slider && slider->value() > 0) {
    // The bar holds a fraction and loses 1 per second, so a bar at 0.4 empties in about 0.4 s. The
    // floor at 0 lets the loop end even when a long frame overshoots.
    slider->SetValueWithoutNotify(std::max(0.f, slider->value() - Time::deltaTime));
    co_await NextFrame();
  }
  if (slider) slider->SetValueWithoutNotify(0);
  SetInteractable(ButtonHint, true);
}

// Gives the button its unlocked look, then follows hintUnlocked frame by frame until something
// else clears it. The flag must already be true when this starts, or the loop is skipped and the
// locked look returns at once.
Routine BoardManager::HintTimerRunning() {
  if (auto* img = hintImage ? hintImage->GetComponent<engine::Image>() : nullptr) img->sprite = blueButton;
  if (hintBulb) hintBulb->SetActive(false);
  if (hintBulbShine) {
    hintBulbShine->SetActive(true);
    // A glow cut short by the unlocking can leave the shine half faded, so full opacity is set
    // here.
    if (auto* img = hintBulbShine->GetComponent<engine::Image>()) img->color = {1, 1, 1, 1};
  }
  auto* slider = hintSlider ? hintSlider->GetComponent<Slider>() : nullptr;
  if (hintSlider) hintSlider->SetActive(true);
  HintManager* stock = HintManager::Get();
  while (StaticData::hintUnlocked) {
    // The slider shows remaining time as a share of the limit; a limit of 0 would divide by zero,
    // so the bar is then left as it is.
    if (slider && StaticData::hintTimeLimit > 0)
      slider->SetValueWithoutNotify(stock->hintTimeRemaining / StaticData::hintTimeLimit);
    co_await NextFrame();
  }
  if (auto* img = hintImage ? hintImage->GetComponent<engine::Image>() : nullptr) img->sprite = purpleButton;
  if (hintBulb) hintBulb->SetActive(true);
  if (hintBulbShine) hintBulbShine->SetActive(false);
  // The time ran out before the hints did: they go with the lock.
  if (stock->hintLeft > 0) StartCoroutine(HintEndAnimation());
}

// Pulses both shines between 0 and 1 at 2 per second, so a rise and a fall take about a second
// together. While glowing is set, Update neither counts towards the next glow nor starts a second
// one.
Routine BoardManager::Glow() {
  glowing = true;
  for (GameObject* g : {hintBulbShine, hintBgShine}) {
    if (!g) continue;
    g->SetActive(true);
    SetAlpha(g, 0);
  }
  float opacity = 0, direction = 1, elapsed = 0;
  // After 8 s the loop still runs until the opacity is back at 0, so the glow ends dark and not in
  // mid-pulse. An unlock or a win ends it straight away.
  while (!StaticData::hintUnlocked && !won && (elapsed < 8 || opacity > 0)) {
    opacity += direction * 2 * Time::deltaTime;
    if (opacity >= 1) {
      opacity = 1;
      direction = -1;
    } else if (opacity <= 0) {
      opacity = 0;
      direction = 1;
    }
    SetAlpha(hintBulbShine, opacity);
    SetAlpha(hintBgShine, opacity);
    elapsed += Time::deltaTime;
    co_await NextFrame();
  }
  hintTimer = 15;  // the next glow comes 10 s later
  SetAlpha(hintBgShine, 0);
  if (hintBgShine) hintBgShine->SetActive(false);
  // Once unlocked, the bulb shine belongs to HintTimerRunning, which has switched it on; hiding it
  // here would undo that.
  if (!StaticData::hintUnlocked) {
    SetAlpha(hintBulbShine, 0);
    if (hintBulbShine) hintBulbShine->SetActive(false);
  }
  glowing = false;
}

// Pauses play and disables the hint button and the offer's controls until RewardScreenIn has
// brought the body to rest. Children 1 and 2 of the body must stay the skip and watch buttons,
// since they are found by index.
void BoardManager::OpenRewardScreen() {
  SetInteractable(ButtonHint, false);
  GameObject* skip = rewardBody ? rewardBody->GetChild(1) : nullptr;
  GameObject* watch = rewardBody ? rewardBody->GetChild(2) : nullptr;
  for (GameObject* g : {skip, watch, rewardBG}) SetInteractable(g, false);
  gamePaused = true;
  rewardOpen = true;
  PlayInterfaceSound("open", 1);
  StartCoroutine(RewardScreenIn());
}

Routine BoardManager::RewardScreenIn() {
  if (rewardBody) rewardBody->rectTransform()->anchoredPosition = {600, 50};
  if (rewardContainer) rewardContainer->SetActive(true);
  if (rewardBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(rewardBG, true, 0.6f, 0.7f));
  if (rewardBody) StartCoroutine(StaticMove::MoveUIObjectFromAToB(rewardBody, {0, 50}, Curves::MoveWithBounce(), 0.4f));
  // Matches the 0.4 s slide, so the buttons answer only once the body has arrived; the background
  // goes on darkening a little longer.
  co_await Seconds(0.4f);
  GameObject* skip = rewardBody ? rewardBody->GetChild(1) : nullptr;
  GameObject* watch = rewardBody ? rewardBody->GetChild(2) : nullptr;
  for (GameObject* g : {ButtonHint, skip, watch, rewardBG}) SetInteractable(g, true);
}

// Clearing rewardOpen first makes a second close, or a watch press after a close, do nothing.
void BoardManager::CloseRewardScreen() {
  if (!rewardOpen) return;
  rewardOpen = false;
  GameObject* skip = rewardBody ? rewardBody->GetChild(1) : nullptr;
  GameObject* watch = rewardBody ? rewardBody->GetChild(2) : nullptr;
  for (GameObject* g : {skip, watch, rewardBG}) SetInteractable(g, false);
  PlayInterfaceSound("close", 1);
  StartCoroutine(RewardScreenOut());
}

Routine BoardManager::RewardScreenOut() {
  if (rewardBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(rewardBG, false, 0, 0.7f));
  if (rewardBody) StartCoroutine(StaticMove::MoveUIObjectFromAToB(rewardBody, {-600, 50}, Curves::LeaveWithBounce(), 0.4f));
  // Waits for the 0.7 s fade, the longer of the two animations, before hiding the container and
  // letting play go on.
  co_await Seconds(0.7f);
  GameObject* skip = rewardBody ? rewardBody->GetChild(1) : nullptr;
  GameObject* watch = rewardBody ? rewardBody->GetChild(2) : nullptr;
  for (GameObject* g : {skip, watch, rewardBG}) SetInteractable(g, true);
  if (rewardContainer) rewardContainer->SetActive(false);
  gamePaused = false;
}

// Unlike a close, this leaves gamePaused set; RewardedPlayed settles it when the answer comes.
// With no video ready, that answer arrives inside ShowVideo, before the lines after it run.
void BoardManager::LaunchVideoReward() {
  if (!rewardOpen) return;
  rewardOpen = false;
  ShowVideo();
  if (rewardBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(rewardBG, false, 0, 0.7f));
  if (rewardContainer) rewardContainer->SetActive(false);
  GameObject* skip = rewardBody ? rewardBody->GetChild(1) : nullptr;
  GameObject* watch = rewardBody ? rewardBody->GetChild(2) : nullptr;
  for (GameObject* g : {skip, watch, rewardBG}) SetInteractable(g, true);
}

void BoardManager::ShowVideo() {
  StaticData::watchingVideo = true;
  // Each showing gets its own number, which the callback and the time-out carry so that
  // RewardedAnswer can tell a current answer from a stale one.
  const int request = ++videoRequest_;
  if (!VideoReady()) {
    // The video went between the offer and the press: play on without it.
    Debug::Log("Board: the rewarded video is no longer ready; play goes on without it");
    RewardedAnswer(request, false);
    return;
  }
  // Set before the show call because an answer may arrive during that call, and RewardedPlayed
  // clears the flag.
  awaitingVideo_ = true;
  // Captures only the number and not the board, so the callback can still be run after this board
  // is gone.
  auto answer = [request](bool complete) { RewardedAnswer(request, complete); };
  if (rewardedShow) {
    rewardedShow("default_rewarded", answer);
  } else {
    vorne::VorneSdk::ShowRewarded("default_rewarded", answer);
  }
  StartCoroutine(RewardTimeout(request));
}

Routine BoardManager::RewardTimeout(int request) {
  // Game time: it stands still while a full-screen video covers the game, so only an answer
  // that never comes runs it out.
  co_await Seconds(kRewardedTimeout);
  // An answered request has moved videoRequest_ on, so a time-out that wakes afterwards finds a
  // different number and ends quietly.
  if (request != videoRequest_ || !awaitingVideo_) co_return;
  Debug::LogWarning("Board: no answer from the rewarded video; play goes on without it");
  RewardedAnswer(request, false);
}

void BoardManager::RewardedAnswer(int request, bool complete) {
  // A late answer after the time-out still unlocks what was earned; a late refusal changes
  // nothing.
  const bool current = request == videoRequest_;
  if (!current && !complete) return;
  // Retires the request. If request 4 times out, the counter becomes 5: a later refusal for 4 is
  // dropped, but a later completion for 4 still unlocks.
  if (current) ++videoRequest_;
  StaticData::watchingVideo = false;
  // With a live board the answer also updates its display and pause; without one only the shared
  // flag and the hint timer are set.
  if (live_) {
    live_->RewardedPlayed(complete);
  } else if (complete) {
    StaticData::hintUnlocked = true;
    HintManager::Get()->LaunchTimer();
  }
}

void BoardManager::RewardedPlayed(bool complete) {
  awaitingVideo_ = false;
  StaticData::watchingVideo = false;
  if (!complete) {
    StaticData::hintUnlocked = false;
    // Play resumes unless the board was won in the meantime, in which case the win screen keeps it
    // paused.
    gamePaused = won;
    return;
  }
  StaticData::hintUnlocked = true;
  gamePaused = won;
  hintTimer = 0;
  HintManager::Get()->LaunchTimer();
  if (hintCounter) {
    // HintEndAnimation shrinks the counter to scale 0, so a new unlocked period has to restore its
    // size before showing it.
    hintCounter->transform()->localScale = {1, 1, 1};
    hintCounter->SetActive(true);
  }
  if (hintCounterText) hintCounterText->text = std::to_string(HintManager::Get()->hintLeft);
  StartCoroutine(HintTimerRunning());
}

}  // namespace kavo
