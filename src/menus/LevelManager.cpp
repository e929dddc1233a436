/*
 * Sets up the pack menu, two pages of cards side by side, from the stored progress and star total,
 * then animates it in and, on the way out, off again before the next scene loads. Awake fills the
 * cards and texts; Start then measures fonts, sizes the bars and places everything at its hidden
 * starting point, each step using what the one before left behind. From there coroutines take over
 * and meet through flags: startAnim holds back the crown reward until the entry is done,
 * gamePaused and actionDone turn away taps. StaticData carries the page, the pack and the previous
 * scene from one scene to the next. Paging is shared with the horizontal scroll manager, which
 * moves the strip while this class keeps the page index, dots and arrows.
 */
#include "menus/LevelManager.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "menus/MenuParts.h"
#include "menus/MenuServices.h"
#include "menus/ScrollHorizontalManager.h"
#include "menus/SwipeRules.h"
#include "presentation/Curves.h"
#include "presentation/ParticleUI.h"
#include "presentation/StaticLanguage.h"
#include "presentation/StaticMove.h"
#include "state/StaticData.h"

namespace kavo {
using namespace engine;
using menus::Body;
using menus::Rgba;

namespace {

constexpr float kDropY = 1250;  // where a page waits, far above, before it drops in

void SetOutline(GameObject* g, bool on, Color colour) {
  if (!g) return;
  if (auto* o = g->GetComponent<Outline>()) {
    o->enabled = on;
    o->effectColor = colour;
  }
}

// Switches the outline without touching its colour, unlike SetOutline, which overwrites both.
void SetOutlineOn(GameObject* g, bool on) {
  if (auto* o = g ? g->GetComponent<Outline>() : nullptr) o->enabled = on;
}

Image* ImageOf(GameObject* g) { return g ? g->GetComponent<Image>() : nullptr; }

void ScaleTo(GameObject* g, float s) {
  if (g) g->transform()->localScale = {s, s, s};
}

// A null object reads as scale 0, the same as a hidden one, so callers that go on to show it must
// test the pointer as well.
float ScaleOf(GameObject* g) { return g ? g->transform()->localScale.x : 0; }

// Counts decoded characters, not bytes: a letter that UTF-8 stores in two bytes counts once.
// Comparing byte lengths would pick the wrong longest text in languages with many such letters.
std::size_t Chars(const std::string& s) { return utf8::Decode(s).size(); }

}  // namespace

float LevelManager::UsableHeight() const { return menus::UsableHeight(canvasHeight); }

// The index is clamped because Title is read at 0 and 1 only; the result is null if that title was
// not assigned.
GameObject* LevelManager::PageTitle() const {
  Text* t = Title[static_cast<std::size_t>(std::clamp(panelView, 0, 1))];
  return t ? t->gameObject() : nullptr;
}

// Gives 0 when there is no page, which makes SizeSet's scroll offset come out as 0 too.
float LevelManager::PageContentHeight() const {
  GameObject* page = ShownPage();
  return page && page->rectTransform() ? page->rectTransform()->sizeDelta.y : 0;
}

// LevelMenuSet has to come first: it finds the labels and collects the lock numbers that TextSet
// then fills and styles.
void LevelManager::Awake() {
  menus::EnsureLanguage();
  LevelMenuSet();
  TextSet();
}

// Binds each pack to its card and dresses the card by its state. Cards are found by child order,
// so the scene must keep it: 0 picture, 1 name, 2 difficulty, 3 progress. A pack without a card is
// logged and skipped, and its array slots are not filled, which is why later loops test each entry
// for null.
void LevelManager::LevelMenuSet() {
  // The remembered page is clamped because it indexes arrays later on.
  panelView = std::clamp(StaticData::panelMenu, 0, menuNumber - 1);
  if (AdBanner) AdBanner->SetActive(StaticData::bannerloaded);
  canvasHeight = Canvas::Height();
  if (starText) starText->text = std::to_string(StaticData::_stars_total);
  // Both lists are rebuilt by the loop below. stageUnlock lives in StaticData, outside this
  // object, so without the clear it would still hold packs that have been opened since.
  StaticData::stageUnlock.clear();
  lockNumber.clear();

  for (int i = 0; i < panelNumber && i < level::kPackCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // Division picks the page and the remainder the card on it: pack kPageSize is card 0 of the
    // second page.
    GameObject* page = PanelParent[static_cast<std::size_t>(i / kPageSize)];
    GameObject* panel = page ? page->GetChild(i % kPageSize) : nullptr;
    if (!panel) {
      Debug::LogError("LevelManager: no panel for pack " + std::to_string(i));
      continue;
    }
    Panel[k] = panel;
    panelImage[k] = panel->GetChild(0);
    GameObject* name = panel->GetChild(1);
    GameObject* difficulty = panel->GetChild(2);
    panelTitle[k] = name ? name->GetComponent<Text>() : nullptr;
    panelDifficulty[k] = difficulty ? difficulty->GetComponent<Text>() : nullptr;
    Progress[k] = panel->GetChild(3);
    if (name) name->rectTransform()->anchoredPosition = {15, 12};
    if (difficulty) difficulty->rectTransform()->anchoredPosition = {15, -12};
    Text* progressLabel = Progress[k] ? Progress[k]->GetComponentInChildren<Text>(true) : nullptr;
    Image* background = ImageOf(panelImage[k]);

    const int progress = StaticData::chartProgress[k];
    const int threshold = MenuRules::StarThreshold(i);
    // Puts a copy of the template on the card, with child 0 as the crown and child 1 as the lock,
    // one of them shown. PositionSet later looks the copy up by the name "AddOn", so the two must
    // agree. The result is null when there is no template.
    auto addOverlay = [&](bool crown) {
      // The cast gives both returns the type GameObject*, which a lambda with a deduced return
      // type needs.
      if (!addOnTemplate) return static_cast<GameObject*>(nullptr);
      GameObject* overlay = GameObject::Instantiate(addOnTemplate, panel);
      overlay->name = "AddOn";
      overlay->rectTransform()->anchoredPosition = {};
      overlay->SetActive(true);
      if (GameObject* c = overlay->GetChild(0)) c->SetActive(crown);
      if (GameObject* lock = overlay->GetChild(1)) lock->SetActive(!crown);
      return overlay;
    };
    // With 37 levels done and 80 in a pack the label reads "37/80". The picture changes as soon as
    // progress leaves 0.
    auto showProgress = [&] {
      if (progressLabel) progressLabel->text = std::to_string(progress) + "/" + std::to_string(level::kLevelsPerPack);
      if (background) background->sprite = progress == 0 ? panelClassic : panelLight;
    };

    const MenuRules::PanelLook look =
        MenuRules::LookOf(i, progress, StaticData::_stars_total, StaticData::PackPlayable({i}));
    switch (look) {
      case MenuRules::PanelLook::Complete:
        addOverlay(true);
        if (Progress[k]) Progress[k]->SetActive(false);
        if (background) {
          background->sprite = panelClassic;
          // The colour depends on the page: packs below kPageSize take the first tint, the rest
          // the second, and the outlines below follow the same split.
          background->color = i < kPageSize ? Rgba(0xAE8C61FF) : Rgba(0xE996F9FF);
        }
        if (i >= kPageSize) {
          SetOutline(name, true, Rgba(0xE57DD580));
          SetOutline(difficulty, true, Rgba(0xE57DD580));
        } else {
          // White lettering on the gold of a finished pack, as on its crown's card.
          for (Text* label : {panelTitle[k], panelDifficulty[k]})
            if (label) label->color = label == panelTitle[k] ? Color::white() : Color{1, 0.97f, 0.9f, 0.9f};
          SetOutline(name, true, Rgba(0x5A3A1099));
          SetOutline(difficulty, true, Rgba(0x5A3A1066));
        }
        break;
      case MenuRules::PanelLook::Locked:
      case MenuRules::PanelLook::Unavailable: {
        GameObject* overlay = addOverlay(false);
        GameObject* badge = overlay ? overlay->GetChild(1) : nullptr;
        GameObject* badgeImage = badge ? badge->GetChild(0) : nullptr;
        GameObject* badgeNumber = badge ? badge->GetChild(2) : nullptr;
        // Both cases share the locked look and differ only in the badge: a pack short of stars
        // shows its threshold, an unavailable one hides the number and turns the star picture into
        // a padlock. Only the former goes into lockNumber and stageUnlock.
        if (look == MenuRules::PanelLook::Unavailable) {
          // No number of stars opens a pack whose levels could not be read: a padlock alone.
          if (badgeNumber) badgeNumber->SetActive(false);
          GameObject* star = badge ? badge->GetChild(1) : nullptr;
          if (Image* padlock = ImageOf(star)) {
            padlock->sprite = "menus/padlock";
            padlock->preserveAspect = true;
            star->rectTransform()->anchoredPosition = {0, 1};
          }
        } else {
          if (Text* number = badgeNumber ? badgeNumber->GetComponent<Text>() : nullptr) {
            number->text = std::to_string(threshold);
            lockNumber.push_back(number);
          }
          StaticData::stageUnlock.emplace(threshold, StaticLanguage::stageName[k]);
        }
        if (Progress[k]) Progress[k]->SetActive(false);
        if (background) {
          background->sprite = panelClassic;
          background->color = Rgba(0x8263FFFF);
        }
        // This keeps a tap on the card from opening it; GoToChartMenu makes no star comparison of
        // its own.
        if (auto* button = panel->GetComponent<Button>()) button->interactable = false;
        SetOutlineOn(name, false);
        SetOutlineOn(difficulty, false);
        // Dark lettering would sink into the violet of a locked card.
        for (Text* label : {panelTitle[k], panelDifficulty[k]})
          if (label) label->color = label == panelTitle[k] ? Color{1, 1, 1, 0.95f} : Color{0.93f, 0.9f, 1, 0.8f};
        if (Image* img = ImageOf(badgeImage)) img->color = Rgba(0xD2ABCC80);
        SetOutlineOn(badgeNumber, false);
        break;
      }
      case MenuRules::PanelLook::Open:
      case MenuRules::PanelLook::InProgress:
        showProgress();
        if (i >= kPageSize) {
          for (GameObject* g : {name, difficulty, progressLabel ? progressLabel->gameObject() : nullptr})
            SetOutline(g, true, Rgba(0x673A1892));
        }
        break;
    }
  }
  // Show and hide animations run on these bodies between 0 and 1, while SizeSet gives Star and
  // GoBack their screen-dependent scale. The animations therefore need not know that scale.
  starImage = Body(Star);
  backImage = Body(GoBack);
  leftArrowImage = Body(LeftArrow);
  rightArrowImage = Body(RightArrow);
}

// Applies the current language's words and font. It sets no size for titles, names and
// difficulties, since FontSizeSet can only measure them once the texts are in place.
void LevelManager::TextSet() {
  const int style = StaticLanguage::styleLanguage;
  const bool arabic = StaticLanguage::language == "Arabic";
  // Kept for PositionSet, which places the title strip at this height: 10 for the Titan style or
  // Arabic, otherwise 7.
  titleControllerY = style == StaticLanguage::kTitanStyle ? 10.f : arabic ? 10.f : 7.f;
  const int progressSize = style == StaticLanguage::kTitanStyle ? 14 : 15;
  const std::string& font = StaticLanguage::font;
  for (std::size_t t = 0; t < Title.size(); ++t) {
    if (!Title[t]) continue;
    Title[t]->text = StaticLanguage::stageTitle[t];
    Title[t]->font = font;
    if (arabic) Title[t]->alignment = TextAnchor::UpperCenter;
  }
  for (int i = 0; i < panelNumber && i < level::kPackCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (panelTitle[k]) {
      panelTitle[k]->text = StaticLanguage::stageName[k];
      panelTitle[k]->font = font;
    }
    if (panelDifficulty[k]) {
      panelDifficulty[k]->text = StaticLanguage::stageDifficulty[k];
      panelDifficulty[k]->font = font;
    }
    // The true argument includes inactive objects, so the label is also found on finished and
    // locked cards, where the progress object is switched off.
    if (Text* progressLabel = Progress[k] ? Progress[k]->GetComponentInChildren<Text>(true) : nullptr) {
      progressLabel->font = font;
      progressLabel->fontSize = progressSize;
    }
  }
  if (starText) starText->font = font;
  for (Text* number : lockNumber) {
    number->font = font;
    number->fontSize = progressSize;
  }
}

// Gives texts of one kind one common size by measuring only the longest of them, so that cards and
// titles match each other instead of each filling its own space.
void LevelManager::FontSizeSet() {
  if (Title[0] && Title[1]) {
    // On equal length the first title is measured.
    const bool second = Chars(Title[1]->text) > Chars(Title[0]->text);
    Text* longer = Title[second ? 1 : 0];
    const int size = StaticLanguage::SetFontSize(longer->text, longer, 1);
    Title[0]->fontSize = Title[1]->fontSize = size;
    StaticLanguage::titleFontSize = size;
  }
  // The search starts at 1 because entry 0 is the initial candidate; a tie keeps the earlier pack.
  std::size_t longestName = 0, longestDifficulty = 0;
  for (std::size_t k = 1; k < level::kPackCount; ++k) {
    if (Chars(StaticLanguage::stageName[k]) > Chars(StaticLanguage::stageName[longestName])) longestName = k;
    if (Chars(StaticLanguage::stageDifficulty[k]) > Chars(StaticLanguage::stageDifficulty[longestDifficulty]))
      longestDifficulty = k;
  }
  // The first card's labels serve as the measuring frame for the whole set, so without them the
  // sizes stay as they were.
  if (!panelTitle[0] || !panelDifficulty[0]) return;
  const int n = StaticLanguage::SetFontSize(StaticLanguage::stageName[longestName], panelTitle[0], 1);
  // Difficulty is held to four fifths of the name size but not below 12. With n = 20 a measured 18
  // drops to 16; with n = 14 it drops to 11 and is then raised to 12.
  int d = StaticLanguage::SetFontSize(StaticLanguage::stageDifficulty[longestDifficulty], panelDifficulty[0], 1);
  while (static_cast<float>(d) > 0.8f * static_cast<float>(n)) --d;
  if (d < 13) d = 12;
  for (std::size_t k = 0; k < level::kPackCount; ++k) {
    if (panelTitle[k]) panelTitle[k]->fontSize = n;
    if (panelDifficulty[k]) panelDifficulty[k]->fontSize = d;
  }
}

void LevelManager::CheckPoints() {
  GameObject* dots[2] = {Point1, Point2};
  for (int i = 0; i < 2; ++i) {
    Image* img = ImageOf(dots[i]);
    if (!img) continue;
    const bool current = i == panelView;
    img->sprite = current ? circle_white_light : circle_white;
    img->color = current ? Color::white() : Rgba(0xE57DD5CC);
  }
}

// Derives scales and heights from the usable height. The bars must be measured first, as the page
// views get what is left, and PositionSet later uses both bar heights to hide the bars.
void LevelManager::SizeSet() {
  const float h = UsableHeight();
  // At a usable height of 600 this gives 0.84, or about 0.94 with a banner loaded. The star stops
  // growing at 1.1, which it reaches a little below 800 without a banner.
  const float c = h / 400 * (StaticData::bannerloaded ? 0.625f : 0.56f);
  ScaleTo(GoBack, c);
  ScaleTo(Star, std::min(c, 1.1f));
  const menus::BarHeights bars = menus::SizeBars(h, TopMenu, BottomMenu, BottomMenuBG);
  topBarHeight = bars.top;
  bottomBarHeight = bars.bottom;
  for (Text* title : Title) menus::FitTitleToBar(title ? title->gameObject() : nullptr, topBarHeight);
  menus::FitBottomRow({LeftArrow, RightArrow, Point1, Point2}, bottomBarHeight);
  // The safe area may take some of the canvas; the pages fill what the bars leave of it.
  const RectTransform* area = ScrollHorizontal && ScrollHorizontal->rectTransform()->parent()
                                  ? static_cast<const RectTransform*>(ScrollHorizontal->rectTransform()->parent())
                                  : nullptr;
  // Without a parent area the whole canvas height is used.
  const float areaHeight = area ? area->rect().height : canvasHeight;
  const float v = areaHeight - topBarHeight - bottomBarHeight;
  if (ScrollHorizontal) ScrollHorizontal->rectTransform()->sizeDelta = {400, v};
  // Twice the width of a view, as the two 400-wide pages lie next to each other in it.
  if (PanelController) PanelController->rectTransform()->sizeDelta = {800, v};
  for (GameObject* view : ScrollVertical)
    if (view) view->rectTransform()->sizeDelta = {400, v};
  // Cards reach full size at a height of 640: 1.6 * 0.4375 + 0.3 = 1. At 600 the scale is about
  // 0.96.
  const float panelScale = std::min(h / 400 * 0.4375f + 0.3f, 1.f);
  for (GameObject* panel : Panel) ScaleTo(panel, panelScale);
  // Position of the last visited pack on the shown page, used to bring its card into view.
  // Position 6 asks for four steps of scrolling, cut to what the page has beyond the view, and to
  // 0 if the page fits. Early positions need no scrolling, though with a crown to award it starts
  // at 3 instead of 5. A pack from an earlier page gives a negative value and no offset.
  const int e = StaticData::chartNumber - kPageSize * panelView;
  if (e > 4 || (StaticData::showCrownReward && e > 2)) {
    panelLag = std::max(0.f, std::min(static_cast<float>(e - 2) * kPanelStep, PageContentHeight() - v));
  }
}

// Puts everything at the starting point of its entry animation, then launches the entry. What is
// hidden here must be brought back by the matching branch of EntrySequence, which tests the same
// previous scenes.
void LevelManager::PositionSet() {
  ScaleTo(starImage, 0);
  ScaleTo(leftArrowImage, 0);
  ScaleTo(rightArrowImage, 0);
  const float x = SwipeRules::PackMenuRestX(panelView);
  if (PanelController) PanelController->rectTransform()->anchoredPosition = {x, 0};
  if (TitleController) TitleController->rectTransform()->anchoredPosition = {x, titleControllerY};
  if (GameObject* page = ShownPage()) {
    // The page starts flat but at full width; ChangePanelScale opens it in y and z and holds x at
    // 1.
    page->transform()->localScale = {1, 0, 0};
    page->rectTransform()->anchoredPosition = {0, kDropY};
  }
  if (ScrollHorizontal) ScrollHorizontal->rectTransform()->anchoredPosition = {0, -topBarHeight};
  const std::string& previous = StaticData::previousScene;
  // Coming from these scenes, the bars start off screen and slide in. From elsewhere they are
  // already in place, and only the title and the dots appear.
  if (previous == "MainMenu" || previous == "Board") {
    ScaleTo(backImage, 0);
    if (BottomMenu) BottomMenu->rectTransform()->anchoredPosition = {0, -bottomBarHeight};
    if (TopMenu) TopMenu->rectTransform()->anchoredPosition = {0, topBarHeight + 20};
    if (StaticData::showCrownReward) {
      if (ShadowBG) ShadowBG->SetActive(false);
      const int pack = StaticData::chartNumber;
      GameObject* panel = pack >= 0 && pack < level::kPackCount ? Panel[static_cast<std::size_t>(pack)] : nullptr;
      GameObject* overlay = panel ? panel->Find("AddOn") : nullptr;
      GameObject* crown = overlay ? overlay->GetChild(0) : nullptr;
      if (crown) {
        // The crown starts away from its resting place at double size and without a shadow;
        // CrownReward brings it down and turns the shadow on again.
        crown->rectTransform()->anchoredPosition = {195, -50};
        ScaleTo(crown->GetChild(0), 2);
        if (auto* shadow = crown->GetComponentInChildren<Shadow>(true)) shadow->enabled = false;
        // Remembered separately because EntrySequence sets chartNumber to 0 before the reward
        // plays.
        crownPack_ = pack;
        StartCoroutine(CrownReward(crown));
      } else {
        Debug::LogWarning("LevelManager: pack " + std::to_string(pack) + " shows no crown to reward");
        // CrownReward, which otherwise clears the flag, is not started on this path, so the
        // request is dropped here.
        StaticData::showCrownReward = false;
      }
    }
  } else {
    if (GameObject* title = PageTitle()) title->SetActive(false);
    ScaleTo(Point1, 0);
    ScaleTo(Point2, 0);
  }
  StaticData::comingSoon = false;
  StartCoroutine(EntrySequence());
}

// startAnim must be true before PositionSet starts CrownReward, which waits for it to fall.
// FontSizeSet relies on the texts from Awake.
void LevelManager::Start() {
  StaticData::isMenuScene = true;
  startAnim = true;
  FontSizeSet();
  CheckPoints();
  SizeSet();
  PositionSet();
}

// Scales y and z from the current height to the target over s seconds. The curve is taken by value
// so that it lives as long as the coroutine, and the object is held through a Ref and looked up
// again after every wait, as it may be destroyed in between.
Routine LevelManager::ChangePanelScale(GameObject* target, float to, AnimationCurve curve, float s) {
  const Ref<GameObject> ref(target);
  if (!target) co_return;
  const float h0 = target->transform()->localScale.y;
  for (float t = 0; t <= s; t += Time::deltaTime) {
    GameObject* g = ref.get();
    if (!g) co_return;
    const float v = h0 + (to - h0) * curve.Evaluate(t / s);
    g->transform()->localScale = {1, v, v};
    co_await EndOfFrame();
  }
  // The loop ends on the first frame past s, so the last step rarely lands on the target; this
  // sets it exactly.
  if (GameObject* g = ref.get()) g->transform()->localScale = {1, to, to};
}

// Plays the entry in steps: after 0.3 s the page, star and bars, or title and dots, and 0.4 s
// later the one usable arrow. The state that the menu inherited from the previous scene is
// consumed at the end.
Routine LevelManager::EntrySequence() {
  co_await Seconds(0.3f);
  const AnimationCurve& bounce = Curves::MoveWithBounce();
  if (starImage) StartCoroutine(StaticMove::ChangeUIObjectScale(starImage, 1, bounce, 0.4f, false));
  GameObject* page = ShownPage();
  ScrollRect* pageScroll = ScrollVertical[static_cast<std::size_t>(panelView)]
                               ? ScrollVertical[static_cast<std::size_t>(panelView)]->GetComponent<ScrollRect>()
                               : nullptr;
  if (page) {
    StartCoroutine(ChangePanelScale(page, 1, bounce, 0.6f));
    if (panelLag != 0) {
      // Inertia is off while the page is moved to its scroll offset, so the scroll view adds no
      // glide of its own.
      if (pageScroll) pageScroll->inertia = false;
      StartCoroutine(StaticMove::MoveUIObjectFromAToB(page, {0, panelLag}, Curves::MoveClassic(), 0.6f));
    } else {
      StartCoroutine(StaticMove::MoveUIObjectFromAToB(page, {0, 0}, bounce, 0.6f));
    }
  }
  const std::string& previous = StaticData::previousScene;
  if (previous == "MainMenu" || previous == "Board") {
    if (backImage) StartCoroutine(StaticMove::ChangeUIObjectScale(backImage, 1, bounce, 0.4f, false));
    if (BottomMenu) StartCoroutine(StaticMove::MoveUIObjectFromAToB(BottomMenu, {0, 0}, bounce, 0.4f));
    if (TopMenu) StartCoroutine(StaticMove::MoveUIObjectFromAToB(TopMenu, {0, 0}, bounce, 0.4f));
    if (StaticData::showCrownReward && ShadowBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(ShadowBG, true, 0.5f, 0.4f));
  } else {
    if (GameObject* title = PageTitle()) StartCoroutine(StaticMove::ChangeUITextOpacity(title, true, 1, 0.4f));
    for (GameObject* dot : {Point1, Point2})
      if (dot) StartCoroutine(StaticMove::ChangeUIObjectScale(dot, 1, bounce, 0.4f, false));
  }
  co_await Seconds(0.4f);
  if (panelLag != 0 && pageScroll) pageScroll->inertia = true;
  // The first page can only be left to the right, the second only to the left.
  GameObject* arrow = panelView == 0 ? rightArrowImage : leftArrowImage;
  if (arrow) StartCoroutine(StaticMove::ChangeUIObjectScale(arrow, 1, bounce, 0.4f, false));
  // Clearing startAnim releases CrownReward. There is no wait between this and gamePaused = false,
  // so the reward sets its own pause afterwards and it is not undone here. chartNumber and
  // previousScene may change only now, since SizeSet, PositionSet and the branches above read
  // them.
  startAnim = false;
  gamePaused = false;
  StaticData::chartNumber = 0;
  StaticData::previousScene = "LevelMenu";
}

// Lands the crown on its card with particles, a sound and a shadow. While it runs, gamePaused
// makes GoToChartMenu and GoBackToMainMenu ignore taps. The crown is tested again after waits
// because the scene may go away meanwhile.
Routine LevelManager::CrownReward(GameObject* crownObject) {
  const Ref<GameObject> crown(crownObject);
  PlaySound("crownmenu");
  while (startAnim) co_await NextFrame();
  if (!crown) co_return;
  gamePaused = true;
  StartCoroutine(StaticMove::MoveUIObjectFromAToBWithTwoCurves(crown.get(), {5, 2}, Curves::MoveClassic(),
                                                               Curves::MoveWithDown(), 1));
  // The picture has to be fetched before any emitter is added, because addEmitter puts each new
  // emitter at index 0 and pushes the picture back.
  if (GameObject* picture = crown->GetChild(0))
    StartCoroutine(StaticMove::ChangeUIObjectScale(picture, 1, Curves::MoveClassic(), 1, false));
  auto addEmitter = [&]() -> ParticleUI* {
    if (!particleTemplate || !crown) return nullptr;
    GameObject* emitter = GameObject::Instantiate(particleTemplate, crown.get());
    // The first sibling is drawn first, so the particles appear behind the crown picture.
    emitter->SetSiblingIndex(0);
    emitter->rectTransform()->anchoredPosition = {};
    emitter->SetActive(true);
    return emitter->GetComponent<ParticleUI>();
  };
  ParticleUI* steady = addEmitter();
  if (steady) steady->PrepareConstantEmitter(50, 1.5f);
  co_await EndOfFrame();
  // The emitter is a child of the crown, so the crown test also stands guard for this plain
  // pointer.
  if (steady && crown) steady->StartCoroutine(steady->ConstantEmitter(50, 1.5f, 1.5f));
  // Matches the one-second flight, so the sound and the burst of 50 particles come as the crown
  // arrives; the shadow follows 0.1 s later.
  co_await Seconds(1);
  PlaySound("ding");
  if (ParticleUI* burst = addEmitter()) {
    for (int i = 0; i < 50; ++i) burst->SpawnParticle(3);
  }
  co_await Seconds(0.1f);
  if (crown) {
    if (auto* shadow = crown->GetComponentInChildren<Shadow>(true)) shadow->enabled = true;
  }
  StaticData::showCrownReward = false;
  gamePaused = false;
}

void LevelManager::PlaySound(const std::string& sound) {
  lastSound = sound;
  menus::PlaySound(sound);
}

void LevelManager::SetArrowsInteractable(bool on) {
  for (GameObject* arrow : {LeftArrow, RightArrow})
    if (auto* b = arrow ? arrow->GetComponent<Button>() : nullptr) b->interactable = on;
}

// Swaps the arrows for the page in panelView, which must already be the new one. The outgoing
// arrow shrinks at once; the other waits half a second, and only if it is fully hidden, so an
// arrow already on show is not animated again.
Routine LevelManager::CheckArrow() {
  const AnimationCurve& show = Curves::MoveWithBounce();
  if (panelView == 1) {
    if (ScaleOf(rightArrowImage) > 0) StartCoroutine(StaticMove::ChangeUIObjectScale(rightArrowImage, 0, show, 0.2f, false));
    if (leftArrowImage && ScaleOf(leftArrowImage) == 0) {
      co_await Seconds(0.5f);
      StartCoroutine(StaticMove::ChangeUIObjectScale(leftArrowImage, 1, show, 0.2f, false));
    }
  } else {
    if (ScaleOf(leftArrowImage) > 0)
      StartCoroutine(StaticMove::ChangeUIObjectScale(leftArrowImage, 0, Curves::LeaveWithBounce(), 0.2f, false));
    if (rightArrowImage && ScaleOf(rightArrowImage) == 0) {
      co_await Seconds(0.5f);
      StartCoroutine(StaticMove::ChangeUIObjectScale(rightArrowImage, 1, show, 0.2f, false));
    }
  }
}

// The strip moves left by one page width to reveal the page on the right, hence the minus sign. A
// running move or the last page makes the call do nothing. panelView is raised before the dots and
// arrows are refreshed, since both read it.
void LevelManager::GoToRight() {
  if (!shm || shm->panelMoving || panelView >= menuNumber - 1) return;
  PlaySound("switch");
  SetArrowsInteractable(false);
  shm->StartCoroutine(shm->MovePanel(-SwipeRules::kPageWidth));
  ++panelView;
  CheckPoints();
  StartCoroutine(CheckArrow());
}

// Mirror of GoToRight: the strip moves right, and the first page is the limit.
void LevelManager::GoToLeft() {
  if (!shm || shm->panelMoving || panelView <= 0) return;
  PlaySound("switch");
  SetArrowsInteractable(false);
  shm->StartCoroutine(shm->MovePanel(SwipeRules::kPageWidth));
  --panelView;
  CheckPoints();
  StartCoroutine(CheckArrow());
}

// Stores the choice for the next scene before leaving. actionDone is set at once, so a second tap
// during the exit animation cannot start another exit. Saving panelView lets LevelMenuSet reopen
// the same page later.
void LevelManager::GoToChartMenu(int pack) {
  if (gamePaused || actionDone || pack < 0 || pack >= level::kPackCount || !StaticData::PackPlayable({pack})) return;
  actionDone = true;
  StaticData::chartNumber = pack;
  StaticData::panelName = StaticLanguage::stageName[static_cast<std::size_t>(pack)];
  StaticData::panelMenu = panelView;
  PlaySound("start");
  StartCoroutine(LeaveToChart());
}

void LevelManager::GoBackToMainMenu() {
  if (gamePaused || actionDone) return;
  actionDone = true;
  PlaySound("back");
  StartCoroutine(LeaveToMainMenu());
}

// Returns after about 0.5 s although its page animations run until 0.9 s. The callers start their
// own 0.4 s animations in that overlap, so both groups finish together, just before the scene is
// loaded.
Routine LevelManager::LeavePages() {
  co_await Seconds(0.3f);
  if (GameObject* page = ShownPage()) {
    StartCoroutine(ChangePanelScale(page, 0, Curves::LeaveWithBounce(), 0.6f));
    StartCoroutine(StaticMove::MoveUIObjectFromAToB(page, {0, kDropY}, Curves::LeaveWithBounce(), 0.6f));
  }
  co_await Seconds(0.2f);
}

// The bars and the back button stay where they are; only the parts belonging to this menu
// disappear. PositionSet likewise leaves them in place unless the player comes from the main menu
// or the board.
Routine LevelManager::LeaveToChart() {
  co_await LeavePages();
  const AnimationCurve& leave = Curves::LeaveWithBounce();
  for (GameObject* g : {leftArrowImage, rightArrowImage, starImage, Point1, Point2})
    if (g) StartCoroutine(StaticMove::ChangeUIObjectScale(g, 0, leave, 0.4f, false));
  if (GameObject* title = PageTitle()) StartCoroutine(StaticMove::ChangeUITextOpacity(title, false, 0, 0.4f));
  co_await Seconds(0.4f);
  MenuServices::ShowInterstitial();
  SceneManager::LoadScene("ChartMenu");
}

// Sends the bars to the same off-screen positions that PositionSet uses for the entry from the
// main menu.
Routine LevelManager::LeaveToMainMenu() {
  co_await LeavePages();
  const AnimationCurve& leave = Curves::LeaveWithBounce();
  for (GameObject* g : {leftArrowImage, rightArrowImage, starImage, backImage})
    if (g) StartCoroutine(StaticMove::ChangeUIObjectScale(g, 0, leave, 0.4f, false));
  if (BottomMenu) StartCoroutine(StaticMove::MoveUIObjectFromAToB(BottomMenu, {0, -bottomBarHeight}, leave, 0.4f));
  if (TopMenu) StartCoroutine(StaticMove::MoveUIObjectFromAToB(TopMenu, {0, topBarHeight + 20}, leave, 0.4f));
  co_await Seconds(0.4f);
  SceneManager::LoadScene("MainMenu");
}

void LevelManager::Update() {
  menus::TrackFirstFinger(fingerDown, fingerIsDown);
  if (Input::GetBackKeyDown()) BackKey();
}

// An open debug console takes the key first. Otherwise the press goes through the back button
// itself, so the key follows the same path as a tap.
void LevelManager::BackKey() {
  if (debugConsole && debugConsole->activeInHierarchy()) PressAsTap(debugConsole->FindDeep("Close"), debugConsole);
  else PressAsTap(GoBack);
}

void LevelManager::Inspect(Fields& f) const {
  f.Add("panelView", panelView);
  f.Add("panelLag", panelLag);
  f.Add("titleControllerY", titleControllerY);
  f.Add("canvasHeight", canvasHeight);
  f.Add("fingerIsDown", fingerIsDown);
  f.Add("startAnim", startAnim);
  f.Add("gamePaused", gamePaused);
  f.Add("actionDone", actionDone);
  f.Add("debugNumb", debugNumb);
  f.Add("unlockAd", unlockAd);
  f.Add("lockAd", lockAd);
  // The lock labels are reported by their text. No null test is needed, because LevelMenuSet adds
  // only labels it has found.
  std::vector<std::string> locks;
  for (const Text* t : lockNumber) locks.push_back(t->text);
  f.Add("lockNumber", locks);
  f.Add("crownPack", crownPack_);
  f.Add("lastSound", lastSound);
}

}  // namespace kavo
