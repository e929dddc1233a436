/*
 * Runs the main menu from its first frame to the change of scene. Awake loads the progress on the
 * first opening in the process and applies the language; Start then builds the screen, at once or
 * two frames later behind a launch cover. Building caches the inner bodies, lays out the outer
 * objects and starts the entry animation. StaticData::gameHasStared separates the first opening
 * from later ones, and the order load, layout, animation has to stay. Two flags, isAnim and
 * leaving, drop presses that come while the settings card moves or the menu is closing.
 */
#include "menus/MenuManager.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "menus/MenuParts.h"
#include "menus/MenuServices.h"
#include "presentation/CorePauseMenu.h"
#include "presentation/Curves.h"
#include "presentation/StaticLanguage.h"
#include "presentation/StaticMove.h"
#include "presentation/TutorialManager.h"
#include "state/SaveManager.h"
#include "state/StaticData.h"

namespace kavo {
using namespace engine;
using menus::Body;

namespace {

void ScaleTo(GameObject* g, float s) {
  if (g) g->transform()->localScale = {s, s, s};
}

// Sets both coordinates, so a caller that wants to change the height alone passes the object's
// present x.
void PlaceY(GameObject* g, float x, float y) {
  if (g) g->rectTransform()->anchoredPosition = {x, y};
}

// Where the settings card rests, and where it comes from and goes to.
constexpr Vector2 kBodyRest{0, 30};
// The card enters from the right and leaves to the left, at the same height as its resting place.
constexpr Vector2 kBodyIn{400, 30};
constexpr Vector2 kBodyOut{-400, 30};

}  // namespace

// Arabic goes through the right-to-left conversion before it is shown; the other names are used as
// they come.
std::string MenuManager::DisplayName(const std::string& language) {
  const std::string own = StaticLanguage::OwnName(language);
  return language == "Arabic" ? StaticLanguage::ReturnRTLString(own) : own;
}

void MenuManager::Awake() {
  canvasHeight = Canvas::Height();
  StaticData::isMenuScene = true;
  // The load's result marks a first launch, which shows the tutorial and later sends Play straight
  // to the board. On later openings the progress is already in memory and this block is skipped.
  if (!StaticData::gameHasStared) {
    firstLaunch = SaveManager::Load();
    StaticData::showFirstTuto = firstLaunch;
    start = true;
  }
  SetLanguage();
}

void MenuManager::Update() {
  if (engine::Input::GetBackKeyDown()) BackKey();
}

// The tutorial pop-up is checked first, so one press closes one thing. With neither pop-up open
// the key does nothing.
void MenuManager::BackKey() {
  if (tm && tm->TutoContainer && tm->TutoContainer->activeInHierarchy()) {
    engine::PressAsTap(tm->TutoClose, tm->TutoContainer);
  } else if (settingsContainer && settingsContainer->activeInHierarchy() && settingsBody) {
    engine::PressAsTap(settingsBody->Find("ButtonClose"), settingsContainer);
  }
}

// TextSet copies the strings and the font held in StaticLanguage, so the language has to be chosen
// before it runs.
void MenuManager::SetLanguage() {
  StaticLanguage::ChooseLanguage(titanFont, notoFont, moltoFont);
  TextSet();
}

void MenuManager::TextSet() {
  auto set = [](Text* label, const std::string& text) {
    if (!label) return;
    label->text = text;
    label->font = StaticLanguage::font;
  };
  set(optionsText, StaticLanguage::options);
  set(soundText, StaticLanguage::sound);
  set(musicText, StaticLanguage::music);
  set(privacyText, StaticLanguage::privacy);
  set(languageText, DisplayName(StaticLanguage::language));
  // The three switch labels share one size: the longest text's fit.
  if (soundText && musicText && privacyText) {
    // Length is counted in characters, not bytes, as an accented letter takes two bytes in UTF-8.
    // On a tie the earlier label stays.
    Text* longest = soundText;
    for (Text* t : {musicText, privacyText})
      if (utf8::Decode(t->text).size() > utf8::Decode(longest->text).size()) longest = t;
    // Sizes go back to 26 first, so that the fit does not start from what a previous language left
    // behind.
    soundText->fontSize = musicText->fontSize = privacyText->fontSize = 26;
    const int size = StaticLanguage::SetFontSize(longest->text, longest, 1);
    soundText->fontSize = musicText->fontSize = privacyText->fontSize = size;
  }
  if (optionsText) {
    optionsText->fontSize = 40;
    optionsText->fontSize = StaticLanguage::SetFontSize(optionsText->text, optionsText, 1);
  }
  if (languageText) {
    languageText->fontSize = 26;
    languageText->fontSize = StaticLanguage::SetFontSize(languageText->text, languageText, 1);
  }
}

void MenuManager::Start() {
  MenuServices::ShowBanner(false);
  StartCoroutine(TutorialTexts());
  if (!start) {
    BuildScene();
  } else {
    if (LaunchBG) LaunchBG->SetActive(true);
    // The cover is switched on first and the building waits, so the cover is already up while the
    // screen is put together.
    StartCoroutine(BuildLater());
  }
}

Routine MenuManager::TutorialTexts() {
  if (!tm) co_return;
  tm->SetText();
  // Two frames in, once every label has its final rectangle.
  co_await NextFrame();
  co_await NextFrame();
  tm->SetFontSize();
}

Routine MenuManager::BuildLater() {
  co_await NextFrame();
  co_await NextFrame();
  BuildScene();
}

// The bodies must be cached before they are scaled to 0, and the layout must be done before the
// entry starts. The layout scales the outer objects and the animations scale the bodies inside
// them, so neither overwrites the other.
void MenuManager::BuildScene() {
  if (AdBanner) AdBanner->SetActive(StaticData::bannerloaded);
  titleBody = Body(Title);
  playBody = Body(Play);
  tutoImage = Body(tutoButton);
  settingsImage = Body(settingsButton);
  for (int i = 0; i < 3; ++i) starImage[static_cast<std::size_t>(i)] = StarContainer ? Body(StarContainer->GetChild(i)) : nullptr;
  if (pauseMenu) pauseMenu->BuildTargetPauseMenu();
  SizePositionSet();
  // On the first opening the cover hides the rest, so Play alone starts at 0. Coming back from the
  // pack menu, everything grows in. From any other scene the parts keep their size.
  if (!StaticData::gameHasStared) {
    ScaleTo(playBody, 0);
  } else if (StaticData::previousScene == "LevelMenu") {
    for (GameObject* g : {titleBody, settingsImage, playBody, tutoImage}) ScaleTo(g, 0);
    for (GameObject* star : starImage) ScaleTo(star, 0);
  }
  StartCoroutine(EntrySequence());
}

// The emblem under the name sits midway between the name and the Play button, and shrinks
// when a squat screen brings the two closer than its height.
void MenuManager::FitEmblem(float h, float s) {
  GameObject* emblem = Title ? Title->Find("Body/Emblem") : nullptr;
  // A scale of 0 would be divided by below.
  if (!emblem || s <= 0) return;
  constexpr float kNameBottom = -39;  // the name's lower edge below the title's centre
  constexpr float kPlayHalf = 60;     // half the Play button's height
  constexpr float kGap = 8;           // kept clear above and below the emblem
  constexpr float kWidth = 176, kHeight = 161;
  // These shares of the height must match the ones SizePositionSet uses for Title and Play.
  const float titleY = -0.2f * h, playY = -5 * h / 9;
  const float above = titleY + kNameBottom * s, below = playY + kPlayHalf * s;
  // The free space is in screen units and is divided by s because the emblem lives inside the
  // scaled title. For h = 400, s = 0.56: above is -101.8, below -188.6, so the height is (86.8 -
  // 16) / 0.56, about 126, and the width about 138. With no room left the height becomes 0.
  const float height = std::clamp((above - below - 2 * kGap) / s, 0.f, kHeight);
  emblem->rectTransform()->anchoredPosition = {0, ((above + below) / 2 - titleY) / s};
  emblem->rectTransform()->sizeDelta = {kWidth * height / kHeight, height};
}

void MenuManager::SizePositionSet() {
  const float h = menus::UsableHeight(canvasHeight);
  // Grows with the height up to 680, where 680 / 400 reaches the cap of 1.7; taller screens keep
  // that size and gain space between the rows.
  const float k = std::min(h / 400, 1.7f);
  const float s = k * 0.56f;
  for (GameObject* g : {Title, Play, settingsButton, tutoButton}) ScaleTo(g, s);
  if (StarContainer) {
    for (int i = 0; i < StarContainer->childCount(); ++i) ScaleTo(StarContainer->GetChild(i), s);
  }
  // The rows hang from the top of the screen at fixed shares of its height.
  if (StarContainer) PlaceY(StarContainer, StarContainer->rectTransform()->anchoredPosition.x, -h / 12);
  if (Title) PlaceY(Title, Title->rectTransform()->anchoredPosition.x, -0.2f * h);
  if (Play) PlaceY(Play, Play->rectTransform()->anchoredPosition.x, -5 * h / 9);
  FitEmblem(h, s);
  const float x = settingsButton ? settingsButton->rectTransform()->anchoredPosition.x : 0;
  PlaceY(settingsButton, x, -0.75f * h);
  // The tutorial button mirrors the settings button across the middle, at the same height.
  PlaceY(tutoButton, -x, -0.75f * h);
  if (tm) tm->SetScale(StaticData::bannerloaded ? k * 0.6f : s);
}

// Later openings grow all the parts together. The first one fades the cover, waits 0.4 seconds and
// then brings in Play, the one part that was hidden.
Routine MenuManager::EntrySequence() {
  co_await Seconds(0.3f);
  const AnimationCurve& bounce = Curves::MoveWithBounce();
  if (StaticData::gameHasStared) {
    for (GameObject* g : {titleBody, playBody, tutoImage, settingsImage})
      if (g) StartCoroutine(StaticMove::ChangeUIObjectScale(g, 1, bounce, 0.4f, false));
    for (GameObject* star : starImage)
      if (star) StartCoroutine(StaticMove::ChangeUIObjectScale(star, 1, bounce, 0.4f, false));
    StaticData::gameHasStared = true;
    co_return;
  }
  if (LaunchBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(LaunchBG, false, 0, 0.5f));
  co_await Seconds(0.4f);
  if (playBody) StartCoroutine(StaticMove::ChangeUIObjectScale(playBody, 1, bounce, 0.4f, false));
  // From here on the process counts as started, so the next visit skips the progress load and the
  // cover.
  StaticData::gameHasStared = true;
}

void MenuManager::GoToLevelMenu() {
  // A second press during the leave animation would start a second change of scene; the flag is
  // not cleared again here.
  if (leaving) return;
  leaving = true;
  if (auto* button = Play ? Play->GetComponent<Button>() : nullptr) button->interactable = false;
  menus::PlaySound("start");
  StaticData::previousScene = "MainMenu";
  StartCoroutine(LeaveSequence());
  MenuServices::TrackPlayPressed(playEventToken, Application::platform);
}

Routine MenuManager::LeaveSequence() {
  const AnimationCurve& leave = Curves::LeaveWithBounce();
  for (GameObject* g : {titleBody, playBody, tutoImage, settingsImage})
    if (g) StartCoroutine(StaticMove::ChangeUIObjectScale(g, 0, leave, 0.4f, false));
  for (GameObject* star : starImage)
    if (star) StartCoroutine(StaticMove::ChangeUIObjectScale(star, 0, leave, 0.4f, false));
  if (firstLaunch && ShadowBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(ShadowBG, false, 0, 0.4f));
  // Matches the length of the animations above, so the parts are gone before the interstitial and
  // the scene change.
  co_await Seconds(0.4f);
  MenuServices::ShowInterstitial();
  // A first launch skips the pack menu, so the choice of pack 0 and its first level is stored
  // here, before the board is loaded.
  if (firstLaunch) {
    StaticData::chartNumber = 0;
    StaticData::panelName = StaticLanguage::stageName[0];
    StaticData::_chosen_level = StaticData::LevelOf({0}, 0).value;
    StaticData::newLevel = true;
    SceneManager::LoadScene("Board");
  } else {
    SceneManager::LoadScene("LevelMenu");
  }
}

void MenuManager::OpenSettings() {
  if (isAnim || !settingsBody || !settingsContainer) return;
  isAnim = true;
  menus::PlaySound("open");
  // A previous closing left the card on the left, so it is put back on the right before the
  // container becomes visible.
  settingsBody->rectTransform()->anchoredPosition = kBodyIn;
  settingsContainer->SetActive(true);
  StartCoroutine(StaticMove::MoveUIObjectFromAToB(settingsBody, kBodyRest, Curves::MoveWithBounce(), 0.3f));
  if (settingsBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(settingsBG, true, 0.3f, 0.3f));
  StartCoroutine(SettingsDone(false));
}

void MenuManager::CloseSettings() {
  if (isAnim || !settingsBody || !settingsContainer) return;
  isAnim = true;
  menus::PlaySound("close");
  if (settingsBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(settingsBG, false, 0, 0.3f));
  StartCoroutine(StaticMove::MoveUIObjectFromAToB(settingsBody, kBodyOut, Curves::LeaveWithBounce(), 0.3f));
  // The container stays active until the slide is over; hiding it now would cut the animation off.
  StartCoroutine(SettingsDone(true));
}

Routine MenuManager::SettingsDone(bool hide) {
  // Has to equal the 0.3 seconds of the slide and fade. A shorter wait would accept a new press,
  // or hide the card, while it is still moving.
  co_await Seconds(0.3f);
  if (hide && settingsContainer) settingsContainer->SetActive(false);
  isAnim = false;
}

void MenuManager::OpenPrivacySettings() {
  const std::string url = MenuServices::PrivacyPolicyUrl();
  // A page that fails to open leaves a warning in the log and the menu carries on.
  if (!Application::OpenURL(url)) Debug::LogWarning("MenuManager: the privacy page " + url + " did not open");
}

void MenuManager::ChangeLanguage() {
  StaticLanguage::NextLanguage();
  SetLanguage();
  SizePositionSet();
  // The tutorial's texts follow at once; the pop-up is not open meanwhile.
  if (tm) {
    tm->SetText();
    tm->SetFontSize();
  }
}

void MenuManager::Inspect(Fields& f) const {
  f.Add("start", start);
  f.Add("firstLaunch", firstLaunch);
  f.Add("isAnim", isAnim);
  f.Add("leaving", leaving);
}

}  // namespace kavo
