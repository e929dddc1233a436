/*
 * Brings the board screen up: it binds the screen to the chosen level, writes and sizes its
 * labels, lays out the menus and plays the entry animation. Awake fixes the chart, level and
 * language that the rest reads, then Start pauses play and launches two routines, one for the
 * animation and one that fits the fonts two frames later. SizePositionSet supplies the button
 * scale and the mask height which the animation takes as its end values. Authored objects are
 * mostly tested for null before use, so a screen lacking one skips that step.
 */
#include "board/BoardManager.h"

#include <algorithm>

#include <cmath>
#include <nlohmann/json.hpp>

#include "board/BoardServices.h"
#include "board/GameManager.h"
#include "board/HintManager.h"
#include "engine/Log.h"
#include "engine/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawAhead.h"
#include "level/BoardLayout.h"
#include "state/LevelLabels.h"
#include "state/SaveManager.h"
#include "state/StaticData.h"
#include "presentation/CorePauseMenu.h"
#include "presentation/Curves.h"
#include "presentation/SaveNotice.h"
#include "presentation/SoundBank.h"
#include "presentation/StaticLanguage.h"
#include "presentation/StaticMove.h"
#include "presentation/TutorialManager.h"

namespace kavo {
using namespace engine;

void BoardManager::Awake() {
  canvasWidth = Canvas::Width();
  canvasHeight = Canvas::Height();
  chart = StaticData::chartNumber;
  level = StaticData::ChosenLevelIndex();
  gaLevel = LevelLabels::LevelNumberText(level);
  // The session is rebuilt from the two values read just above, so chart and level must be set
  // before it.
  session_ = BoardSession(chart, level);
  if (BlackBG) blackBGMask_ = BlackBG->GetChild(0);
  // An authored picture wins; child 0 of the button is only the fallback.
  if (ButtonHint && !hintImage) hintImage = ButtonHint->GetChild(0);
  // The board that woke last is the one a rewarded answer goes to.
  live_ = this;
  if (storePageUrl.empty()) storePageUrl = BoardServices::StorePageUrl();
  // Opened straight into the board (no main menu before): the progress was never loaded and
  // the texts never chosen. Saving a win on top of unloaded totals would overwrite them.
  if (!SaveManager::progress_loaded) SaveManager::Load();
  // Has to come before TextSet, which copies the chosen language's strings and font into the
  // labels.
  if (StaticLanguage::language.empty()) StaticLanguage::ChooseLanguage();
  TextSet();
}

// Some labels in this list get only their font here: the move, hint and time values, winPercent,
// unlockText and hintCounterText keep the text they have.
void BoardManager::TextSet() {
  for (Text* label : {levelText, winTitle, winSentence1, winSentence2, continueText, unlockTitle, unlockText,
                      winPercent, moveTitle, hintTitle, movesText, hintsText, minutesText, secondsText, pointsText,
                      rewardSentence, skipText, watchText, tutoFirstTitle, optionsTitle, musicText, soundText,
                      tutorialText, rateTitle, rateSentence, rateButtonText, rateThanks, hintCounterText}) {
    if (label) label->font = StaticLanguage::font;
  }
  auto set = [](Text* label, const std::string& text) {
    if (label) label->text = text;
  };
  set(levelText, StaticLanguage::level + " " + gaLevel);
  set(moveTitle, StaticLanguage::move);
  set(hintTitle, StaticLanguage::hint);
  set(winTitle, StaticLanguage::winTitle);
  set(winSentence1, StaticLanguage::winSentence1);
  set(winSentence2, StaticLanguage::winSentence2);
  set(continueText, StaticLanguage::continueTitle);
  set(unlockTitle, StaticLanguage::newStage);
  set(rewardSentence, StaticLanguage::rewardSentence);
  set(skipText, StaticLanguage::skip);
  set(watchText, StaticLanguage::watch);
  set(tutoFirstTitle, StaticLanguage::tutorialTitle);
  set(optionsTitle, StaticLanguage::options);
  set(musicText, StaticLanguage::music);
  set(soundText, StaticLanguage::sound);
  set(tutorialText, StaticLanguage::tutorial);
  set(rateTitle, StaticLanguage::rateTitle);
  set(rateSentence, StaticLanguage::rateSentence);
  set(rateButtonText, StaticLanguage::rateButton);
  set(rateThanks, StaticLanguage::rateThanks);
}

// Fits each size to the text a label holds now, so it must run after TextSet and again if the
// texts change. The language adjustments at the end overwrite some of these fits and therefore
// stay last.
void BoardManager::FontSet() {
  auto fit = [](Text* label, int lines) {
    if (label) label->fontSize = StaticLanguage::SetFontSize(label->text, label, lines);
  };
  // One size for several labels: the fit of `text` in `measure`.
  auto shared = [](const std::string& text, Text* measure, std::initializer_list<Text*> labels) {
    // Without the measuring label there is no box to fit, so the whole group keeps its sizes.
    if (!measure) return;
    const int size = StaticLanguage::SetFontSize(text, measure, 1);
    for (Text* label : labels) {
      if (label) label->fontSize = size;
    }
  };
  // Counts decoded characters, not bytes, so that accented or Arabic text is not taken for longer
  // than it is. A null label counts as 0.
  auto length = [](const Text* label) { return label ? utf8::Decode(label->text).size() : 0; };
  fit(levelText, 1);
  fit(winTitle, 1);
  fit(continueText, 1);
  fit(tutoFirstTitle, 1);
  fit(optionsTitle, 1);
  fit(rateButtonText, 1);
  fit(rewardSentence, 3);
  fit(rateSentence, 2);
  if (rateThanks) {
    fit(rateThanks, 3);
    fit(rateThanks, length(rateThanks) > 50 ? 3 : 2);
  }
  // A title of 13 characters is fitted on one line, one of 14 on two.
  if (rateTitle) fit(rateTitle, length(rateTitle) < 14 ? 1 : 2);
  // The three switches share the size at which the longest name fits the music label's box. On
  // equal lengths the earlier label stays the longest.
  if (musicText && soundText && tutorialText) {
    const Text* longest = musicText;
    if (length(soundText) > length(longest)) longest = soundText;
    if (length(tutorialText) > length(longest)) longest = tutorialText;
    shared(longest->text, musicText, {musicText, soundText, tutorialText});
  }
  // Here the longer text is measured in its own box; equal lengths choose skipText.
  if (skipText && watchText) {
    const bool watchLonger = length(skipText) < length(watchText);
    shared(watchLonger ? watchText->text : skipText->text, watchLonger ? watchText : skipText, {skipText, watchText});
  }
  if (unlockTitle && unlockText) unlockTitle->fontSize = StaticLanguage::SetFontSize(unlockText->text, unlockTitle, 1);
  if (secondsText) shared(secondsText->text, secondsText, {minutesText, secondsText, pointsText});
  if (moveTitle && hintTitle) {
    const bool hintLonger = utf8::Decode(hintTitle->text).size() > utf8::Decode(moveTitle->text).size();
    const std::string& longer = hintLonger ? hintTitle->text : moveTitle->text;
    shared(longer, moveTitle, {moveTitle, hintTitle});
  }

  // The percentage and the two win sentences get no fit above, so this style gives them fixed
  // sizes.
  if (StaticLanguage::styleLanguage == StaticLanguage::kNotoStyle) {
    if (winPercent) winPercent->fontSize = 26;
    const int sentenceSize = StaticLanguage::language == "Vietnamese" ? 15 : 18;
    for (Text* label : {winSentence1, winSentence2}) {
      if (label) label->fontSize = sentenceSize;
    }
  } else if (StaticLanguage::styleLanguage == StaticLanguage::kMoltoStyle) {
    if (winPercent) winPercent->rectTransform()->anchoredPosition = {-55, 28};
  }
  // Last, because it replaces the percentage's position set for the Molto style and the fitted
  // sizes of the reward and rating sentences.
  if (StaticLanguage::language == "Arabic") SetArabicText();
}

void BoardManager::SetArabicText() {
  if (winPercent) {
    winPercent->rectTransform()->anchoredPosition = {45, 28};
    winPercent->alignment = TextAnchor::MiddleRight;
  }
  if (winSentence1) winSentence1->rectTransform()->anchoredPosition = {20, -8};
  if (winSentence2) winSentence2->rectTransform()->anchoredPosition = {-20, -30};
  if (crown) crown->rectTransform()->anchoredPosition = {-85, 17};
  for (Text* label : {continueText, optionsTitle, soundText, musicText, tutorialText, tutoFirstTitle, watchText,
                      skipText, unlockTitle, unlockText, rateTitle, rateButtonText}) {
    if (label) label->alignment = TextAnchor::UpperCenter;
  }
  if (rewardBody) {
    if (GameObject* offer = rewardBody->GetChild(0)) {
      offer->rectTransform()->sizeDelta = {320, 140};
      if (GameObject* third = offer->GetChild(2)) third->rectTransform()->anchoredPosition = {150, 65};
    }
  }
  // The fixed size goes with the enlarged box and replaces the three-line fit made in FontSet.
  if (rewardSentence) {
    rewardSentence->fontSize = 15;
    rewardSentence->rectTransform()->sizeDelta = {300, 100};
  }
  if (rateSentence) rateSentence->fontSize = 16;
  if (rateThanks) rateThanks->fontSize = 18;
}

void BoardManager::Start() {
  // Held until AnimationStart clears it, about 0.8 seconds later; until then Reset ignores
  // presses.
  session_.pause().Set(PauseReason::Opening);
  // Made while the board opens, so that no frame of play or of the win stalls to synthesise one.
  if (StaticData::hasSound)
    SoundBank::PrepareEffects({"sized", "placed", "displaced", "hint", "reset", "win", "star0", "star1", "star2", "crown"});
  // The win screen's art and labels, drawn ahead during the entry animation: the first frame
  // of the win would otherwise rasterise and lay out all of them at once.
  DrawAhead::Request(winContainer);
  DrawAhead::Request(UnlockContainer);
  // The flag is used up here, so a following board grows its buttons in only if the flag has been
  // set again.
  if (StaticData::isMenuScene) {
    StaticData::isMenuScene = false;
    StaticData::onTheRoadAgain = false;
    start = true;
  }
  if (AdBanner) AdBanner->SetActive(StaticData::bannerloaded);
  // The switches were authored showing "on"; the stored choice may be "off".
  if (pauseMenu) pauseMenu->BuildTargetPauseMenu();
  // Coming from the menu, the mask starts at the full canvas height; otherwise it starts at the
  // height the last layout stored.
  const float maskHeight = start ? canvasHeight : StaticData::_height_mask;
  // Shrunk to nothing so that AnimationStart can grow them to buttonScale. A call to
  // SizePositionSet after this would show them at full scale too early.
  if (start) {
    for (GameObject* holder : {ButtonSettings, ButtonHint, ButtonReset, ButtonMenu, Level}) {
      if (GameObject* img = Image(holder)) img->transform()->localScale = {0, 0, 0};
    }
  }
  if (blackBGMask_) blackBGMask_->rectTransform()->sizeDelta = {400, maskHeight};
  if (BlackBG) BlackBG->SetActive(true);
  if (StaticData::hintUnlocked) {
    if (hintCounter) {
      hintCounter->transform()->localScale = {1, 1, 1};
      hintCounter->SetActive(true);
    }
    if (hintCounterText) hintCounterText->text = std::to_string(HintManager::Get()->stock.hintLeft);
    StartCoroutine(HintTimerRunning());
  }
  if (tm) tm->settingsBackdrop = settingsBG;
  StartCoroutine(AnimationStart());
  StartCoroutine(FontSequence());
}

void BoardManager::OnDestroy() {
  // Another board may already have claimed the pointer in its Awake; clearing it then would lose
  // that board's rewarded answer.
  if (live_ == this) live_ = nullptr;
  SaveNotice::topReserve = 0;
}

Routine BoardManager::FontSequence() {
  if (tm) tm->SetText();
  // Two frames in, once every label has its final rectangle.
  co_await NextFrame();
  co_await NextFrame();
  FontSet();
  if (tm) tm->SetFontSize();
}

// The waits add up to 0.8 seconds: 0.1 before the fade, 0.3 before the buttons and 0.4 for their
// growth. The animations are started without being awaited, so these waits alone keep the steps in
// order.
Routine BoardManager::AnimationStart() {
  co_await Seconds(0.1f);
  if (BlackBG) StartCoroutine(StaticMove::ChangeUIAlphaOpacity(BlackBG, false, 0, 0.6f));
  co_await Seconds(0.3f);
  // A level that cannot be played shows the same card as one beyond the catalogue.
  const bool nothingToPlay = StaticData::comingSoon || (gm && gm->levelUnavailable);
  // A board that did not come from the menu skips the growth, its buttons already standing at the
  // scale SizePositionSet gave them.
  if (start && !nothingToPlay) {
    for (GameObject* holder : {ButtonSettings, ButtonHint, ButtonReset, ButtonMenu, Level}) {
      if (GameObject* img = Image(holder)) {
        StartCoroutine(StaticMove::ChangeUIObjectScale(img, buttonScale, Curves::MoveWithBounce(), 0.4f, false));
      }
    }
    StaticData::previousScene = "Board";
  } else if (nothingToPlay) {
    if (comingSoonContainer) {
      comingSoonContainer->SetActive(true);
      comingSoonContainer->transform()->localScale = {0, 0, 1};
      StartCoroutine(StaticMove::ChangeUIObjectScale(comingSoonContainer, 1, Curves::MoveWithBounce(), 0.4f, false));
    }
    if (GameObject* img = Image(ButtonMenu)) {
      // To the size the other screens show it at: at 1 it would stand out of its bar.
      img->transform()->localScale = {0, 0, 1};
      StartCoroutine(StaticMove::ChangeUIObjectScale(img, buttonScale, Curves::MoveWithBounce(), 0.4f, false));
    }
    // The menu button is left out of this list: it remains the way off a board with nothing to
    // play.
    for (GameObject* holder : {ButtonSettings, ButtonHint, ButtonReset, Level}) {
      if (holder) holder->SetActive(false);
    }
  }
  // As long as the growth started above, so play is released when the buttons have reached their
  // size.
  co_await Seconds(0.4f);
  if (blackBGMask_) blackBGMask_->rectTransform()->sizeDelta = {400, StaticData::_height_mask};
  session_.pause().Clear(PauseReason::Opening);
  // At most one pop-up opens, and the tutorial offer goes before the rating.
  if (StaticData::showFirstTuto && !nothingToPlay) {
    ShowFirstTuto();
  } else if (StaticData::showRateUs && !nothingToPlay) {
    OpenRateUsPopUp();
  }
}

void BoardManager::SizePositionSet(float bottom, float top, float topInset, float bottomInset) {
  // The bar set below is 17 units taller than the buttons, up to its limit: a bottomCapped of 40
  // gives 57, while 53 or more gives 70.
  const level::MenuLayout m =
      level::ComputeMenuLayout(bottom, canvasWidth, canvasHeight, StaticData::bannerloaded, bottomInset);
  if (BottomMenu) {
    BottomMenu->rectTransform()->anchoredPosition = {0, m.anchorY};
    // The soft bar stays a little taller than the buttons: on a squat screen, where they are
    // smaller, it would otherwise stand out of the menu's band.
    if (GameObject* bar = BottomMenu->Find("BottomBar"))
      bar->rectTransform()->sizeDelta.y = std::min(kBottomBarHeight, m.bottomCapped + kBottomBarHeight - 53);
  }
  GameObject* menuImage = Image(ButtonMenu);
  const float imageWidth = menuImage ? menuImage->rectTransform()->rect().width : 0;
  // Scales the picture to the capped height: 53 over a width of 106 gives 0.5. A missing or
  // zero-width picture gives 1, which avoids dividing by zero.
  buttonScale = imageWidth > 0 ? m.bottomCapped / imageWidth : 1;
  for (GameObject* holder : {ButtonReset, ButtonHint, ButtonSettings, ButtonMenu}) {
    if (GameObject* img = Image(holder)) img->transform()->localScale = {buttonScale, buttonScale, 1};
  }
  if (Level) {
    Level->rectTransform()->sizeDelta = {175, top};
    // Down is negative here: with a top inset of 30 the label sits at -36.
    Level->rectTransform()->anchoredPosition = {0, -kLevelLabelTopGap - topInset};
    // The unsaved-progress notice keeps clear of the level's number.
    SaveNotice::topReserve = kLevelLabelTopGap + top;
  }
  // The label's picture rests at the buttons' scale like the other four (it grows in with
  // them), so its own size is the label's divided by that scale.
  if (GameObject* labelImage = Image(Level)) {
    // With top 40 and buttonScale 0.8 the picture is 218.75 by 50, which the scale brings back to
    // 175 by 40. The font is divided likewise: 40 * 0.62 / 0.8 rounds to 31 and shows at about
    // 24.8.
    labelImage->rectTransform()->sizeDelta = {175 / buttonScale, top / buttonScale};
    labelImage->transform()->localScale = {buttonScale, buttonScale, 1};
    if (levelText) levelText->fontSize = static_cast<int>(std::lround(top * 0.62f / buttonScale));
  }
  // The cards are authored for a tall phone; a squat screen shrinks them to stay on it.
  for (GameObject* body : {winBody, settingsBody, rewardBody, UnlockContainer, rateUsBody, debugBody}) {
    if (body) body->transform()->localScale = {m.popUpScale, m.popUpScale, 1};
  }
  if (tm && StaticData::GameJSON != "{}") tm->SetScale(m.tutorialScale);
  if (blackImage) blackImage->rectTransform()->sizeDelta = {400, canvasHeight};
  // Kept in StaticData so that it outlives this board: the next one may open with it as its mask
  // height, and AnimationStart ends on it.
  StaticData::_height_mask = m.heightMask;
}

void BoardManager::Reset() {
  if (session_.paused() || !gm) return;
  gm->Reset();
}

// Reports the state by name, partly from the session: timer is the level time and hintTimer the
// glow's time since the last one. Whoever looks a field up depends on its exact name.
void BoardManager::Inspect(Fields& f) const {
  f.Add("canvasWidth", canvasWidth);
  f.Add("canvasHeight", canvasHeight);
  f.Add("chart", chart);
  f.Add("level", level);
  f.Add("gaLevel", gaLevel);
  f.Add("gamePaused", session_.paused());
  f.Add("pauseReasons", session_.pause().Names());
  f.Add("start", start);
  f.Add("buttonScale", buttonScale);
  f.Add("timer", session_.levelTime());
  f.Add("won", session_.won());
  f.Add("showUnlockPopUp", showUnlockPopUp);
  f.Add("continued", continued);
  f.Add("winStarsShown", winStarsShown);
  f.Add("hintTimer", session_.glow().sinceLast());
  f.Add("glowing", session_.glow().glowing());
  f.Add("popUpAnim", popUpAnim);
  f.Add("sendToOurPage", sendToOurPage);
  f.Add("rewardOpen", rewardOpen);
  f.Add("debugNumb", debugNumb);
  f.Add("awaitingVideo", awaitingVideo_);
  f.Add("storePageUrl", storePageUrl);
}

}  // namespace kavo
