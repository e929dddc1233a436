// The ways off the board: back to the level chart by the menu button, and on after a win by
// the continue button, to the next level or, when the pack is complete, to the pack menu.
#include "board/BoardManager.h"

#include <utility>

#include "board/BoardServices.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "presentation/Curves.h"
#include "presentation/SoundManager.h"
#include "presentation/StaticMove.h"
#include "presentation/TutorialManager.h"
#include "state/StaticData.h"

namespace kavo {
using namespace engine;

// The stored count comes from CloseRateUsPopUp, and a value of 3 ends the asking for good.
// Otherwise the session number must be 5 or more and the level total a multiple of 27, such as 27
// or 54.
bool BoardManager::CheckIfRateUs() {
  if (PlayerPrefs::HasKey("RateUs") && PlayerPrefs::GetInt("RateUs") > 2) return false;
  return StaticData::_session > 4 && StaticData::_levels_total % 27 == 0;
}

// Refused while paused, so the board cannot be left from under an open pop-up or while a video is
// awaited.
void BoardManager::QuitBoard() {
  if (session_.paused()) return;
  if (auto* button = ButtonMenu ? ButtonMenu->GetComponent<Button>() : nullptr) button->interactable = false;
  // The pause also makes a second press return at the check above, so LeaveToChart is not started
  // twice.
  session_.pause().Set(PauseReason::Animation);  // nothing else starts while the screen leaves
  PlayInterfaceSound("back", 1);
  StaticData::onTheRoadAgain = false;
  StaticData::previousScene = "Board";
  StartCoroutine(LeaveToChart());
}

// Makes the back key act as a tap on the close button of the topmost open pop-up, so closing runs
// through that button's own handling. One press deals with one pop-up.
void BoardManager::BackKey() {
  // Looks the button up by its name in the scene, so renaming such an object there means changing
  // it here too.
  auto child = [](GameObject* body, const char* name) { return body ? body->Find(name) : nullptr; };
  // Top first, as they are drawn: the tutorial may lie over the settings or the first offer.
  const std::pair<GameObject*, GameObject*> popUps[] = {
      {tm ? tm->TutoContainer : nullptr, tm ? tm->TutoClose : nullptr},
      {DebugContainer, child(DebugContainer, "DebugBG")},
      {afterRateContainer, afterRateBG},
      {rateUsContainer, child(rateUsBody, "ButtonClose")},
      {tutoFirstContainer, child(tutoFirstBody, "Skip")},
      {settingsContainer, child(settingsBody, "ButtonClose")},
      {rewardContainer, child(rewardBody, "Skip")},
  };
  for (const auto& [container, close] : popUps) {
    // A container that is missing or hidden, itself or through a parent, does not count as open,
    // and the search moves on to the one below.
    if (!container || !container->activeInHierarchy()) continue;
    PressAsTap(close, container);
    return;
  }
  // Reached only with no pop-up open; the key then stands for the menu button.
  PressAsTap(ButtonMenu);
}

// The steps overlap: the buttons begin to shrink at 0.1 s, the black cover begins at 0.4 s and the
// chart is loaded at 0.7 s. Changing one wait shifts all that follows.
Routine BoardManager::LeaveToChart() {
  co_await Seconds(0.1f);
  for (GameObject* holder : {ButtonSettings, ButtonHint, ButtonReset, ButtonMenu, Level}) {
    if (GameObject* img = Image(holder)) StartCoroutine(StaticMove::ChangeUIObjectScale(img, 0, Curves::LeaveWithBounce(), 0.4f, false));
  }
  co_await Seconds(0.3f);
  if (BlackBG) StartCoroutine(StaticMove::ChangeUIAlphaOpacity(BlackBG, true, 1, 0.4f));
  co_await Seconds(0.3f);
  SceneManager::LoadScene("ChartMenu");
}

void BoardManager::ContinueBtn() {
  if (continued) return;
  // Keeps a second press from starting the sequence again. DisplayStars reads it too, and stops
  // playing star sounds once the player has moved on.
  continued = true;
  PlayInterfaceSound("start", 1);
  StartCoroutine(ContinueSequence());
}

// Takes one of two ways out. After the last level of a pack, Win has set showCrownReward and the
// way leads to the pack menu; otherwise the win screen slides off and the board is loaded afresh.
Routine BoardManager::ContinueSequence() {
  if (StaticData::showCrownReward) {
    co_await Seconds(0.1f);
    for (GameObject* holder : {ButtonSettings, ButtonHint, ButtonReset, ButtonMenu, Level}) {
      if (GameObject* img = Image(holder)) StartCoroutine(StaticMove::ChangeUIObjectScale(img, 0, Curves::LeaveWithBounce(), 0.4f, false));
    }
    co_await Seconds(0.3f);
    // The mask gets its size before the fade starts, so the cover is already at its full extent
    // when it begins to show.
    if (blackBGMask_) blackBGMask_->rectTransform()->sizeDelta = {400, canvasHeight};
    if (BlackBG) StartCoroutine(StaticMove::ChangeUIAlphaOpacity(BlackBG, true, 1, 0.4f));
    co_await Seconds(0.3f);
    SceneManager::LoadScene("LevelMenu");
    // Ends here so that neither the interstitial nor the rating check below runs on the way to the
    // pack menu.
    co_return;
  }
  if (winBody) StartCoroutine(StaticMove::MoveUIObjectFromAToB(winBody, {-600, 30}, Curves::LeaveWithBounce(), 0.4f));
  if (UnlockContainer && UnlockContainer->activeSelf())
    StartCoroutine(StaticMove::MoveUIObjectFromAToB(UnlockContainer, {0, 100}, Curves::LeaveWithBounce(), 0.4f));
  co_await Seconds(0.3f);
  if (winBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(winBG, false, 0, 0.3f));
  co_await Seconds(0.2f);
  if (BlackBG) StartCoroutine(StaticMove::ChangeUIAlphaOpacity(BlackBG, true, 1, 0.4f));
  co_await Seconds(0.2f);
  // The win screen and the notice are put away before the interstitial is asked for, under the
  // black cover already fading in.
  if (winContainer) winContainer->SetActive(false);
  if (UnlockContainer) UnlockContainer->SetActive(false);
  BoardServices::ShowInterstitial();
  // Kept in StaticData so that the wish to ask outlives this board; it has to be set before the
  // scene is loaded. RateUsClosed clears it.
  if (CheckIfRateUs()) StaticData::showRateUs = true;
  SceneManager::LoadScene("Board");
}

}  // namespace kavo
