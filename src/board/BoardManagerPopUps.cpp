// The board's small pop-ups: settings (sound, music, tutorial), the first-tutorial offer of a
// fresh install, the rating with its five stars and the thanks after it. Each slides in from
// the right over a darkened background and out to the left, and play waits while it is open.
#include <string>

#include "board/BoardManager.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "presentation/Curves.h"
#include "presentation/StaticMove.h"
#include "presentation/TutorialManager.h"
#include "state/StaticData.h"

namespace kavo {
using namespace engine;

// Only starts the movements and returns; the caller sets the pause and waits as needed. The slide
// takes 0.4 s and the fade 0.7 s, the figures behind the waits in the routines below.
void BoardManager::PopUpIn(GameObject* container, GameObject* bg, GameObject* body, float height) {
  if (body) body->rectTransform()->anchoredPosition = {600, height};
  if (container) container->SetActive(true);
  if (bg) StartCoroutine(StaticMove::ChangeUIObjectOpacity(bg, true, 0.6f, 0.7f));
  if (body) StartCoroutine(StaticMove::MoveUIObjectFromAToB(body, {0, height}, Curves::MoveWithBounce(), 0.4f));
}

// Takes the height from where the body stands, so it leaves on the level it came in on. Hiding the
// container and lifting the pause are left to the caller's closing routine.
void BoardManager::PopUpOut(GameObject* bg, GameObject* body) {
  if (bg) StartCoroutine(StaticMove::ChangeUIObjectOpacity(bg, false, 0, 0.7f));
  if (body) {
    const float height = body->rectTransform()->anchoredPosition.y;
    StartCoroutine(StaticMove::MoveUIObjectFromAToB(body, {-600, height}, Curves::LeaveWithBounce(), 0.4f));
  }
}

void BoardManager::SetSwitches(bool on) {
  for (GameObject* g : {musicButton, soundButton, tutorialButton}) SetInteractable(g, on);
}

// Refused while anything else holds the pause: the pop-ups share the PopUp reason, so closing the
// settings would also release a pause that another one had set.
void BoardManager::OpenSettings() {
  if (session_.paused() || popUpAnim) return;
  PlayInterfaceSound("open", 1);
  session_.pause().Set(PauseReason::PopUp);
  // Shared by the pop-ups as a lock on movement. Until SettingsOpened releases it after the 0.4 s
  // slide, CloseSettings does nothing.
  popUpAnim = true;
  SetSwitches(false);
  PopUpIn(settingsContainer, settingsBG, settingsBody, 50);
  StartCoroutine(SettingsOpened());
}

Routine BoardManager::SettingsOpened() {
  co_await Seconds(0.4f);
  popUpAnim = false;
  SetSwitches(true);
}

void BoardManager::CloseSettings() {
  if (popUpAnim || !settingsContainer || !settingsContainer->activeSelf()) return;
  // The tutorial opened from here closes itself first.
  if (tm && tm->tutoOpened) return;
  popUpAnim = true;
  SetSwitches(false);
  PlayInterfaceSound("close", 1);
  PopUpOut(settingsBG, settingsBody);
  StartCoroutine(SettingsClosed());
}

// Waits for the whole 0.7 s fade, hides the container and only then lets play go on. The lock is
// released last among the states, so the settings cannot be reopened halfway out.
Routine BoardManager::SettingsClosed() {
  co_await Seconds(0.7f);
  if (settingsContainer) settingsContainer->SetActive(false);
  session_.pause().Clear(PauseReason::PopUp);
  popUpAnim = false;
  SetSwitches(true);
}

// Does not take the popUpAnim lock, so CloseFirstTuto accepts a press even while the offer is
// still sliding in.
void BoardManager::ShowFirstTuto() {
  PlayInterfaceSound("open", 1);
  session_.pause().Set(PauseReason::PopUp);
  PopUpIn(tutoFirstContainer, tutoFirstBG, tutoFirstBody, 40);
}

void BoardManager::CloseFirstTuto(bool skip) {
  if (popUpAnim) return;
  popUpAnim = true;
  for (int i : {1, 2}) SetInteractable(tutoFirstBody ? tutoFirstBody->GetChild(i) : nullptr, false);
  if (skip) {
    PlayInterfaceSound("close", 1);
  } else if (tm) {
    // Opened before FirstTutoClosed starts, since that routine watches tutoOpened to learn when
    // the tutorial is over.
    tm->OpenTutorial();
  }
  PopUpOut(tutoFirstBG, tutoFirstBody);
  StartCoroutine(FirstTutoClosed(skip));
}

// When the tutorial was chosen, the pause outlasts the offer: after the 0.7 s exit the routine
// checks each frame and lets play go only once the tutorial has closed. A skip releases it
// straight away.
Routine BoardManager::FirstTutoClosed(bool skip) {
  co_await Seconds(0.7f);
  if (tutoFirstContainer) tutoFirstContainer->SetActive(false);
  StaticData::showFirstTuto = false;
  popUpAnim = false;
  if (!skip) {
    while (tm && tm->tutoOpened) co_await NextFrame();
  }
  session_.pause().Clear(PauseReason::PopUp);
}

void BoardManager::OpenRateUsPopUp() {
  session_.pause().Set(PauseReason::PopUp);
  PlayInterfaceSound("open", 1);
  // Hidden until UpdateStarsRateUs has been given a choice, so a rating cannot be sent without
  // one.
  if (rateUsButton) rateUsButton->SetActive(false);
  PopUpIn(rateUsContainer, rateUsBG, rateUsBody, 30);
}

// The argument counts from zero: 2 fills places 0, 1 and 2, which is three stars. sendToOurPage
// therefore becomes true from the fourth star on.
void BoardManager::UpdateStarsRateUs(int stars) {
  if (rateUsButton) rateUsButton->SetActive(true);
  if (rateUsStars) {
    for (int i = 0; i < rateUsStars->childCount(); ++i) {
      if (auto* img = rateUsStars->GetChild(i)->GetComponent<engine::Image>()) img->sprite = i <= stars ? starFull : starEmpty;
    }
  }
  sendToOurPage = stars > 2;
}

// Both ways close the rating and bring in the thanks. They differ in the store page and in what is
// saved: 3 at once, which ends the asking in CheckIfRateUs, or one more step of the count. A page
// that fails to open is only logged.
void BoardManager::ClickOnRateUsBtn() {
  if (popUpAnim) return;
  if (sendToOurPage) {
    if (!Application::OpenURL(storePageUrl)) Debug::LogWarning("Board: the store page " + storePageUrl + " did not open");
    CloseRateUsPopUp(false);
    StartCoroutine(AfterRateIn());
    PlayerPrefs::SetInt("RateUs", 3);
  } else {
    CloseRateUsPopUp(true);
    StartCoroutine(AfterRateIn());
  }
}

void BoardManager::CloseRateUsPopUp(bool stay) {
  if (popUpAnim) return;
  PlayInterfaceSound("close", 1);
  popUpAnim = true;
  PopUpOut(rateUsBG, rateUsBody);
  // The first closing stores 0 and later ones 1, 2 and 3. CheckIfRateUs refuses above 2, so the
  // fourth such closing is the last.
  if (stay) PlayerPrefs::SetInt("RateUs", PlayerPrefs::HasKey("RateUs") ? PlayerPrefs::GetInt("RateUs") + 1 : 0);
  StartCoroutine(RateUsClosed(stay));
}

Routine BoardManager::RateUsClosed(bool stay) {
  co_await Seconds(0.7f);
  if (rateUsContainer) rateUsContainer->SetActive(false);
  StaticData::showRateUs = false;
  // AfterRateIn shows the thanks at 0.6 s, just before this check at 0.7 s. Finding them active
  // leaves the pause to AfterRateOut; a plain dismissal finds none and frees play here.
  if (stay && !(afterRateContainer && afterRateContainer->activeSelf())) session_.pause().Clear(PauseReason::PopUp);
  popUpAnim = false;
}

Routine BoardManager::AfterRateIn() {
  SetInteractable(afterRateBG, false);
  // Must stay shorter than the 0.7 s in RateUsClosed, or that routine would not yet see the thanks
  // and would release the pause.
  co_await Seconds(0.6f);
  PopUpIn(afterRateContainer, afterRateBG, afterRateBody, 40);
  session_.pause().Set(PauseReason::PopUp);
  co_await Seconds(0.4f);
  // The background is what closes the thanks, so it takes taps only after the panel has come to
  // rest.
  SetInteractable(afterRateBG, true);
}

void BoardManager::CloseAfterRateUsPopUp() {
  if (popUpAnim || !afterRateContainer || !afterRateContainer->activeSelf()) return;
  PlayInterfaceSound("close", 1);
  popUpAnim = true;
  SetInteractable(afterRateBG, false);
  PopUpOut(afterRateBG, afterRateBody);
  StartCoroutine(AfterRateOut());
}

// Play resumes once the 0.4 s slide is over, while the container stays for the remaining 0.3 s so
// that the background can finish fading.
Routine BoardManager::AfterRateOut() {
  co_await Seconds(0.4f);
  popUpAnim = false;
  session_.pause().Clear(PauseReason::PopUp);
  co_await Seconds(0.3f);
  if (afterRateContainer) afterRateContainer->SetActive(false);
}

void BoardManager::LevelLabelPressed() {
  // Its pop-ups pause play and let it go again: opened over another one, they would let go of
  // that one's pause.
  if (gamePaused()) return;
  // Presses add up with no time limit between them; only CloseDebugContainer sets the count back
  // to zero.
  if (++debugNumb >= kDebugPresses) OpenDebugContainer();
}

void BoardManager::OpenDebugContainer() {
  if (DebugContainer) DebugContainer->SetActive(true);
}

void BoardManager::CloseDebugContainer() {
  debugNumb = 0;
  if (DebugContainer) DebugContainer->SetActive(false);
}

// Closes the debug panel first, which also restarts the press count, and then opens the pop-up
// chosen by pos. A value outside 0 to 3 just closes the panel.
void BoardManager::OpenFromDebug(int pos) {
  CloseDebugContainer();
  switch (pos) {
    case 0: OpenRewardScreen(); break;
    case 1: ShowFirstTuto(); break;
    case 2:
      // With whatever text it holds, where a win shows it.
      if (UnlockContainer) {
        UnlockContainer->rectTransform()->anchoredPosition = {0, 100};
        UnlockContainer->SetActive(true);
        StartCoroutine(StaticMove::MoveUIObjectFromAToB(UnlockContainer, {0, -15}, Curves::MoveWithBounce(), 0.6f));
      }
      break;
    case 3: OpenRateUsPopUp(); break;
    default: break;
  }
}

}  // namespace kavo
