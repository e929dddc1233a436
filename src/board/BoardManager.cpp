#include "board/BoardManager.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "board/GameManager.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "level/BoardLayout.h"
#include "menus/StaticData.h"
#include "presentation/Curves.h"
#include "presentation/StaticLanguage.h"
#include "presentation/StaticMove.h"

namespace kavo {
using namespace engine;

std::string BoardManager::LevelNumberText(int levelIndex) {
  const int shown = levelIndex + 1;
  return (shown <= 9 ? "0" : "") + std::to_string(shown);
}

void BoardManager::Awake() {
  canvasWidth = Canvas::Width();
  canvasHeight = Canvas::Height();
  chart = StaticData::chartNumber;
  level = StaticData::_chosen_level - 80 * StaticData::LevelSetIndex(chart);
  gaLevel = LevelNumberText(level);
  if (BlackBG) blackBGMask_ = BlackBG->GetChild(0);
  // Opened straight into the board (no main menu before): the texts were never chosen.
  if (StaticLanguage::language.empty()) StaticLanguage::ChooseLanguage(false);
  TextSet();
}

void BoardManager::TextSet() {
  if (!levelText) return;
  levelText->font = StaticLanguage::font;
  levelText->text = StaticLanguage::level + " " + gaLevel;
}

void BoardManager::FontSet() {
  if (levelText) levelText->fontSize = StaticLanguage::SetFontSize(levelText->text, levelText, 1);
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

nlohmann::json BoardManager::LoadLevel() const {
  const int set = StaticData::LevelSetIndex(StaticData::chartNumber);
  auto it = StaticData::GameJSON_levels.find(set);
  if (it == StaticData::GameJSON_levels.end()) {
    Debug::LogError("Board: level set " + std::to_string(set) + " is not in the catalogue");
    return nullptr;
  }
  nlohmann::json levels = nlohmann::json::parse(it->second, nullptr, false);
  const std::string key = std::to_string(StaticData::_chosen_level + 1);
  if (!levels.is_object() || !levels.contains(key)) {
    Debug::LogError("Board: level set " + std::to_string(set) + " has no level " + key);
    return nullptr;
  }
  return levels[key];
}

void BoardManager::Reset() {
  if (gamePaused || !gm) return;
  gm->Reset();
}

void BoardManager::Win() {
  gamePaused = true;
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
}

}  // namespace kavo
