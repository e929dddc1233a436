#include "board/BoardManager.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "board/GameManager.h"
#include "engine/Log.h"
#include "engine/Utf8.h"
#include "engine/ui/Canvas.h"
#include "level/BoardLayout.h"
#include "state/LevelLabels.h"
#include "state/SaveManager.h"
#include "state/StaticData.h"
#include "presentation/Curves.h"
#include "presentation/StaticLanguage.h"
#include "presentation/StaticMove.h"

namespace kavo {
using namespace engine;

void BoardManager::Awake() {
  canvasWidth = Canvas::Width();
  canvasHeight = Canvas::Height();
  chart = StaticData::chartNumber;
  level = StaticData::ChosenLevelIndex();
  gaLevel = LevelLabels::LevelNumberText(level);
  if (BlackBG) blackBGMask_ = BlackBG->GetChild(0);
  // Opened straight into the board (no main menu before): the progress was never loaded and
  // the texts never chosen. Saving a win on top of unloaded totals would overwrite them.
  if (!SaveManager::progress_loaded) SaveManager::Load();
  if (StaticLanguage::language.empty()) StaticLanguage::ChooseLanguage(false);
  TextSet();
}

void BoardManager::TextSet() {
  for (Text* label : {levelText, winTitle, winSentence1, winSentence2, continueText, unlockTitle, unlockText,
                      winPercent, moveTitle, hintTitle, movesText, hintsText, minutesText, secondsText, pointsText}) {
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
}

void BoardManager::FontSet() {
  auto fit = [](Text* label, int lines) {
    if (label) label->fontSize = StaticLanguage::SetFontSize(label->text, label, lines);
  };
  // One size for several labels: the fit of `text` in `measure`.
  auto shared = [](const std::string& text, Text* measure, std::initializer_list<Text*> labels) {
    if (!measure) return;
    const int size = StaticLanguage::SetFontSize(text, measure, 1);
    for (Text* label : labels) {
      if (label) label->fontSize = size;
    }
  };
  fit(levelText, 1);
  fit(winTitle, 1);
  fit(continueText, 1);
  if (unlockTitle && unlockText) unlockTitle->fontSize = StaticLanguage::SetFontSize(unlockText->text, unlockTitle, 1);
  if (secondsText) shared(secondsText->text, secondsText, {minutesText, secondsText, pointsText});
  if (moveTitle && hintTitle) {
    const bool hintLonger = utf8::Decode(hintTitle->text).size() > utf8::Decode(moveTitle->text).size();
    const std::string& longer = hintLonger ? hintTitle->text : moveTitle->text;
    shared(longer, moveTitle, {moveTitle, hintTitle});
  }

  if (StaticLanguage::styleLanguage == 1) {
    if (winPercent) winPercent->fontSize = 26;
    const int sentenceSize = StaticLanguage::language == "Vietnamese" ? 15 : 18;
    for (Text* label : {winSentence1, winSentence2}) {
      if (label) label->fontSize = sentenceSize;
    }
  } else if (StaticLanguage::styleLanguage == 2) {
    if (winPercent) winPercent->rectTransform()->anchoredPosition = {-55, 28};
  }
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
  for (Text* label : {continueText, unlockTitle, unlockText}) {
    if (label) label->alignment = TextAnchor::UpperCenter;
  }
}

void BoardManager::Start() {
  gamePaused = true;
  if (StaticData::isMenuScene) {
    StaticData::isMenuScene = false;
    StaticData::onTheRoadAgain = false;
    start = true;
  }
  if (AdBanner) AdBanner->SetActive(StaticData::bannerloaded);
  const float maskHeight = start ? canvasHeight : StaticData::_height_mask;
  if (start) {
    for (GameObject* holder : {ButtonSettings, ButtonHint, ButtonReset, ButtonMenu, Level}) {
      if (GameObject* img = Image(holder)) img->transform()->localScale = {0, 0, 0};
    }
  }
  if (blackBGMask_) blackBGMask_->rectTransform()->sizeDelta = {400, maskHeight};
  if (BlackBG) BlackBG->SetActive(true);
  StartCoroutine(AnimationStart());
  StartCoroutine(FontSequence());
}

Routine BoardManager::FontSequence() {
  // Two frames in, once every label has its final rectangle.
  co_await NextFrame();
  co_await NextFrame();
  FontSet();
}

Routine BoardManager::AnimationStart() {
  co_await Seconds(0.1f);
  if (BlackBG) StartCoroutine(StaticMove::ChangeUIAlphaOpacity(BlackBG, false, 0, 0.6f));
  co_await Seconds(0.3f);
  if (start && !StaticData::comingSoon) {
    for (GameObject* holder : {ButtonSettings, ButtonHint, ButtonReset, ButtonMenu, Level}) {
      if (GameObject* img = Image(holder)) {
        StartCoroutine(StaticMove::ChangeUIObjectScale(img, buttonScale, Curves::MoveWithBounce(), 0.4f, false));
      }
    }
    StaticData::previousScene = "Board";
  }
  co_await Seconds(0.4f);
  if (blackBGMask_) blackBGMask_->rectTransform()->sizeDelta = {400, StaticData::_height_mask};
  gamePaused = false;
}

void BoardManager::SizePositionSet(float bottom, float top) {
  const level::MenuLayout m = level::ComputeMenuLayout(bottom, canvasWidth, canvasHeight, StaticData::bannerloaded);
  if (BottomMenu) BottomMenu->rectTransform()->anchoredPosition = {0, m.anchorY};
  GameObject* menuImage = Image(ButtonMenu);
  const float imageWidth = menuImage ? menuImage->rectTransform()->rect().width : 0;
  buttonScale = imageWidth > 0 ? m.bottomCapped / imageWidth : 1;
  for (GameObject* holder : {ButtonReset, ButtonHint, ButtonSettings, ButtonMenu}) {
    if (GameObject* img = Image(holder)) img->transform()->localScale = {buttonScale, buttonScale, 1};
  }
  if (Level) Level->rectTransform()->sizeDelta = {175, top};
  // The label's picture rests at the buttons' scale like the other four (it grows in with
  // them), so its own size is the label's divided by that scale.
  if (GameObject* labelImage = Image(Level)) {
    labelImage->rectTransform()->sizeDelta = {175 / buttonScale, top / buttonScale};
    labelImage->transform()->localScale = {buttonScale, buttonScale, 1};
    if (levelText) levelText->fontSize = static_cast<int>(std::lround(top * 0.62f / buttonScale));
  }
  if (blackImage) blackImage->rectTransform()->sizeDelta = {400, canvasHeight};
  StaticData::_height_mask = m.heightMask;
}

void BoardManager::Reset() {
  if (gamePaused || !gm) return;
  gm->Reset();
}

void BoardManager::Inspect(Fields& f) const {
  f.Add("canvasWidth", canvasWidth);
  f.Add("canvasHeight", canvasHeight);
  f.Add("chart", chart);
  f.Add("level", level);
  f.Add("gaLevel", gaLevel);
  f.Add("gamePaused", gamePaused);
  f.Add("start", start);
  f.Add("buttonScale", buttonScale);
  f.Add("timer", timer);
  f.Add("won", won);
  f.Add("showUnlockPopUp", showUnlockPopUp);
  f.Add("continued", continued);
  f.Add("winStarsShown", winStarsShown);
}

}  // namespace kavo
