/*
 * Runs the level-picking screen of one pack: pages of level buttons that slide sideways by arrow,
 * flick or drag, and the ways out to the board or the level menu. Start finds the scene's objects
 * first, then sets sizes, level looks and texts, and last starts the entry animation. panelView
 * holds the page shown or being moved to. panelMoving locks paging from the moment a swipe check
 * or a slide begins until MovePanel ends, and actionDone lets only one departure start. The
 * animations are coroutines, timed against each other by fixed waits.
 */
#include "menus/ChartManager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/ScrollRect.h"
#include "menus/MenuParts.h"
#include "menus/MenuServices.h"
#include "menus/ScrollManager.h"
#include "menus/SwipeRules.h"
#include "presentation/Curves.h"
#include "presentation/StaticLanguage.h"
#include "presentation/StaticMove.h"
#include "state/StarRating.h"
#include "state/StaticData.h"

namespace kavo {
using namespace engine;
using menus::Body;
using menus::Rgba;

namespace {

void ScaleTo(GameObject* g, float s) {
  if (g) g->transform()->localScale = {s, s, s};
}

float ScaleOf(GameObject* g) { return g ? g->transform()->localScale.x : 0; }

// The pointer in canvas units: the first touch, or the mouse when there is none.
Vector2 PointerCanvas() {
  const Vector2 screen = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
  return EventSystem::ScreenToCanvas(screen);
}

// The best stars of each won level of a pack, from "json_history": level index -> stars.
std::vector<int> BestStars(int pack) {
  // -1 marks a level without a stored result. It differs from a stored 0: AlvLevelSet draws the
  // full stars for -1 and none for 0.
  std::vector<int> best(level::kLevelsPerPack, -1);
  if (!PlayerPrefs::HasKey("json_history")) return best;
  const nlohmann::json history = nlohmann::json::parse(PlayerPrefs::GetString("json_history"), nullptr, false);
  if (!history.is_object()) {
    Debug::LogError("ChartManager: the stored \"json_history\" is no JSON object; won levels show 3 stars");
    return best;
  }
  const auto packIt = history.find("b" + std::to_string(pack));
  if (packIt == history.end() || !packIt->is_object()) return best;
  for (int i = 0; i < level::kLevelsPerPack; ++i) {
    const auto it = packIt->find("l" + std::to_string(i));
    if (it != packIt->end() && it->is_number())
      best[static_cast<std::size_t>(i)] = std::clamp(static_cast<int>(it->get<double>()), 0, StarRating::kMaxStars);
  }
  return best;
}

}  // namespace

std::vector<Vector2> ChartManager::StarPlaces(int stars) {
  switch (stars) {
    case 3: return {{-20, 25}, {0, 32}, {20, 25}};
    case 2: return {{-15, 30}, {15, 30}};
    case 1: return {{0, 32}};
    default: return {};
  }
}

void ChartManager::Awake() {
  menus::EnsureLanguage();
  canvasHeight = Canvas::Height();
}

void ChartManager::Start() {
  StaticData::isMenuScene = true;
  // BuildScene has to be first, since the other steps use the pack, the page and the image and
  // text references it finds. The size step reads previousScene, which AnimationStart overwrites
  // at its end.
  BuildScene();
  SizePositionSet();
  AlvLevelSet();
  TextSet();
  StartCoroutine(AnimationStart());
}

float ChartManager::ContainerX() const {
  return PanelParent ? PanelParent->rectTransform()->anchoredPosition.x : 0;
}

void ChartManager::BuildScene() {
  if (AdBanner) AdBanner->SetActive(StaticData::bannerloaded);
  chart = std::clamp(StaticData::chartNumber, 0, level::kPackCount - 1);
  next_level = MenuRules::NextLevelOf(StaticData::chartProgress[static_cast<std::size_t>(chart)]);
  for (int i = 0; i < level::kLevelsPerPack; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // Level i is child i % kPerPage of page i / kPerPage, so the order of the children in the
    // scene decides the numbering. Within a level, child 0 must be the image and child 1 the
    // label; a missing object leaves null, which later steps skip.
    GameObject* page = Panel[static_cast<std::size_t>(i / kPerPage)];
    Level[k] = page ? page->GetChild(i % kPerPage) : nullptr;
    GameObject* image = Level[k] ? Level[k]->GetChild(0) : nullptr;
    GameObject* label = Level[k] ? Level[k]->GetChild(1) : nullptr;
    levelImage[k] = image ? image->GetComponent<Image>() : nullptr;
    levelText[k] = label ? label->GetComponent<Text>() : nullptr;
  }
  leftArrowImage = Body(LeftArrow);
  rightArrowImage = Body(RightArrow);
  backImage = Body(GoBack);
  if (PanelController) sm = PanelController->GetComponent<ScrollManager>();
  panelView = MenuRules::PageOf(next_level);
  if (panelView > 0 && PanelParent) {
    PanelParent->rectTransform()->anchoredPosition = {SwipeRules::ChartRestX(panelView), 0};
  }
  CheckPoints();
}

void ChartManager::SizePositionSet() {
  const float h = menus::UsableHeight(canvasHeight);
  // The scales below grow with this ratio. With h = 800, b is 2, so the buttons get a scale of
  // 1.12, or 1.25 with a banner, and the pages one of 1.1.
  const float b = h / 400;
  // The arrow images start at 0 while the arrow objects get their size below; AnimationStart later
  // grows the images to 1 where there is a page to go to.
  ScaleTo(leftArrowImage, 0);
  ScaleTo(rightArrowImage, 0);
  const float c = b * (StaticData::bannerloaded ? 0.625f : 0.56f);
  for (GameObject* g : {GoBack, LeftArrow, RightArrow}) ScaleTo(g, c);
  const menus::BarHeights bars = menus::SizeBars(h, TopMenu, BottomMenu, BottomMenuBG);
  topBarHeight = bars.top;
  bottomBarHeight = bars.bottom;
  menus::FitTitleToBar(Title ? Title->gameObject() : nullptr, topBarHeight);
  menus::FitBottomRow({LeftArrow, RightArrow, Point[0], Point[1], Point[2], Point[3]}, bottomBarHeight);
  // The safe area may take some of the canvas; the view fills what the bars leave of it.
  const Transform* parent = PanelController ? PanelController->rectTransform()->parent() : nullptr;
  const float areaHeight = parent && parent->IsRect() ? static_cast<const RectTransform*>(parent)->rect().height : canvasHeight;
  if (PanelController) {
    RectTransform* view = PanelController->rectTransform();
    view->sizeDelta = {400, areaHeight - topBarHeight - bottomBarHeight + 20};
    view->anchoredPosition = {0, bottomBarHeight * 0.45f * 1.15f};
  }
  if (PanelParent) PanelParent->rectTransform()->sizeDelta = {1600, b * 150 + 120};
  panelScale = b * 0.45f + 0.2f;
  for (GameObject* page : Panel) {
    if (page) page->transform()->localScale = {panelScale, panelScale, panelScale};
  }
  if (GameObject* page = Panel[static_cast<std::size_t>(panelView)]) {
    // The open page starts flat and at a height of 500; AnimationStart brings it to 0 and unfolds
    // it to panelScale. Pages sit 400 apart, so page 0 is at -600 and page 2 at 200.
    page->transform()->localScale = {panelScale, 0, 0};
    page->rectTransform()->anchoredPosition = {400.f * static_cast<float>(panelView) - 600, 500};
  }
  // Coming from the board, the bars start shifted away by at least their own height and slide in.
  // Coming from elsewhere they stay where they are, and only the title and the page dots appear.
  if (StaticData::previousScene == "Board") {
    ScaleTo(backImage, 0);
    if (BottomMenu) BottomMenu->rectTransform()->anchoredPosition = {0, -bottomBarHeight};
    if (TopMenu) TopMenu->rectTransform()->anchoredPosition = {0, topBarHeight + 20};
    if (ShadowBG) ShadowBG->SetActive(false);
  } else {
    if (Title) Title->gameObject()->SetActive(false);
    for (GameObject* dot : Point) ScaleTo(dot, 0);
  }
}

void ChartManager::AlvLevelSet() {
  const std::vector<int> best = BestStars(chart);
  for (int i = 0; i < level::kLevelsPerPack; ++i) {
    const auto k = static_cast<std::size_t>(i);
    Image* image = levelImage[k];
    Text* label = levelText[k];
    if (!Level[k] || !image) continue;
    image->rectTransform()->sizeDelta = {75, 65};
    auto* shadow = image->gameObject()->AddComponent<Shadow>();
    shadow->effectDistance = {3, -3};
    shadow->effectColor = Rgba(0x60380280);
    if (label) label->gameObject()->AddComponent<Outline>()->effectColor = Rgba(0x63360298);
    const MenuRules::LevelLook look = MenuRules::LookOfLevel(i, next_level);
    if (look == MenuRules::LevelLook::Won) {
      image->sprite = levelDone;
      // A won level without a record of its stars shows the full three.
      const int stars = best[k] < 0 ? StarRating::kMaxStars : best[k];
      if (starTemplate) {
        for (const Vector2 place : StarPlaces(stars)) {
          GameObject* star = GameObject::Instantiate(starTemplate, Level[k]);
          star->name = "Star";
          star->rectTransform()->anchoredPosition = place;
          star->SetActive(true);
        }
      }
    } else if (look == MenuRules::LevelLook::Next) {
      image->sprite = levelToDo;
    } else {
      image->sprite = chart < 14 ? levelLocked1 : levelLocked2;
      if (lockTemplate) {
        GameObject* lock = GameObject::Instantiate(lockTemplate, Level[k]);
        lock->name = "Lock";
        lock->rectTransform()->anchoredPosition = {};
        lock->SetActive(true);
      }
      if (label) label->gameObject()->SetActive(false);
      if (auto* button = Level[k]->GetComponent<Button>()) button->interactable = false;
    }
  }
}

void ChartManager::TextSet() {
  const int style = StaticLanguage::styleLanguage;
  const bool arabic = StaticLanguage::language == "Arabic";
  if (Title) {
    RectTransform* rt = Title->rectTransform();
    rt->anchoredPosition = {rt->anchoredPosition.x, style == StaticLanguage::kTitanStyle || arabic ? 10.f : 7.f};
    if (arabic) Title->alignment = TextAnchor::UpperCenter;
    Title->text = StaticData::panelName.empty() ? StaticLanguage::stageName[static_cast<std::size_t>(chart)]
                                                : StaticData::panelName;
    Title->font = StaticLanguage::font;
    int size = StaticLanguage::SetFontSize(Title->text, Title, 1);
    if (StaticLanguage::titleFontSize > 0) size = std::min(size, StaticLanguage::titleFontSize);
    Title->fontSize = size;
  }
  const int numberSize = style == StaticLanguage::kTitanStyle ? 20 : 22;
  for (Text* label : levelText) {
    if (!label) continue;
    label->font = StaticLanguage::font;
    label->fontSize = numberSize;
  }
}

// Stretches a page in height only: x stays at panelScale while y and z run from their present
// value to the target. The curve is taken by value so that the coroutine holds its own copy across
// frames. s must be above 0, since the first pass already divides by it.
Routine ChartManager::ChangePanelScale(GameObject* target, float to, AnimationCurve curve, float s) {
  const Ref<GameObject> ref(target);
  if (!target) co_return;
  const float h0 = target->transform()->localScale.y;
  for (float t = 0; t <= s; t += Time::deltaTime) {
    GameObject* g = ref.get();
    if (!g) co_return;
    const float v = h0 + (to - h0) * curve.Evaluate(t / s);
    g->transform()->localScale = {panelScale, v, v};
    co_await EndOfFrame();
  }
  if (GameObject* g = ref.get()) g->transform()->localScale = {panelScale, to, to};
}

Routine ChartManager::AnimationStart() {
  // The page and the bars start together after 0.3 seconds; the arrows follow 0.4 seconds later,
  // and only on a side that has another page.
  co_await Seconds(0.3f);
  const AnimationCurve& bounce = Curves::MoveWithBounce();
  if (GameObject* page = Panel[static_cast<std::size_t>(panelView)]) {
    StartCoroutine(ChangePanelScale(page, panelScale, bounce, 0.5f));
    StartCoroutine(StaticMove::MoveUIObjectFromAToB(page, {400.f * static_cast<float>(panelView) - 600, 0}, bounce, 0.5f));
  }
  if (StaticData::previousScene == "Board") {
    if (TopMenu) StartCoroutine(StaticMove::MoveUIObjectFromAToB(TopMenu, {0, 0}, bounce, 0.4f));
    if (BottomMenu) StartCoroutine(StaticMove::MoveUIObjectFromAToB(BottomMenu, {0, 0}, bounce, 0.4f));
    if (backImage) StartCoroutine(StaticMove::ChangeUIObjectScale(backImage, 1, bounce, 0.4f, false));
    if (ShadowBG) StartCoroutine(StaticMove::ChangeUIObjectOpacity(ShadowBG, true, 0.5f, 0.4f));
  } else {
    if (Title) StartCoroutine(StaticMove::ChangeUITextOpacity(Title->gameObject(), true, 1, 0.4f));
    for (GameObject* dot : Point)
      if (dot) StartCoroutine(StaticMove::ChangeUIObjectScale(dot, 1, bounce, 0.4f, false));
  }
  co_await Seconds(0.4f);
  if (panelView != 0 && leftArrowImage)
    StartCoroutine(StaticMove::ChangeUIObjectScale(leftArrowImage, 1, bounce, 0.3f, false));
  if (panelView != kPages - 1 && rightArrowImage)
    StartCoroutine(StaticMove::ChangeUIObjectScale(rightArrowImage, 1, bounce, 0.3f, false));
  // Set last, because both SizePositionSet and the branch above choose their start by where the
  // player came from.
  StaticData::previousScene = "ChartMenu";
}

void ChartManager::CheckPoints() {
  for (int i = 0; i < kPages; ++i) {
    Image* img = Point[static_cast<std::size_t>(i)] ? Point[static_cast<std::size_t>(i)]->GetComponent<Image>() : nullptr;
    if (!img) continue;
    const bool current = i == panelView;
    img->sprite = current ? circle_white_light : circle_white;
    img->color = current ? Color::white() : Rgba(0xE57DD5CC);
  }
}

// Called after panelView has changed. The scale tests keep an arrow that is already shown from
// playing its entry again: going from page 0 to 1 finds the left arrow at 0 and grows it, while
// going from 2 to 1 finds it shown and does nothing.
void ChartManager::CheckArrow() {
  const AnimationCurve& show = Curves::MoveWithBounce();
  const AnimationCurve& hide = Curves::LeaveWithBounce();
  if (panelView == 0) {
    if (leftArrowImage) StartCoroutine(StaticMove::ChangeUIObjectScale(leftArrowImage, 0, hide, 0.2f, false));
  } else if (panelView == 1 && ScaleOf(leftArrowImage) == 0) {
    if (leftArrowImage) StartCoroutine(StaticMove::ChangeUIObjectScale(leftArrowImage, 1, show, 0.2f, false));
  } else if (panelView == 2 && ScaleOf(rightArrowImage) == 0) {
    if (rightArrowImage) StartCoroutine(StaticMove::ChangeUIObjectScale(rightArrowImage, 1, show, 0.2f, false));
  } else if (panelView == kPages - 1) {
    if (rightArrowImage) StartCoroutine(StaticMove::ChangeUIObjectScale(rightArrowImage, 0, hide, 0.2f, false));
  }
}

void ChartManager::SetArrowsInteractable(bool on) {
  for (GameObject* arrow : {LeftArrow, RightArrow})
    if (auto* b = arrow ? arrow->GetComponent<Button>() : nullptr) b->interactable = on;
}

void ChartManager::PlaySound(const std::string& sound) {
  lastSound = sound;
  menus::PlaySound(sound);
}

// Slides the container by xAdd and holds the paging lock for that time. The caller sets panelView;
// this routine only moves what is seen.
Routine ChartManager::MovePanel(GameObject* panel, float xAdd, bool sound) {
  if (sound) PlaySound("switch");
  panelMoving = true;
  ScrollRect* view = PanelController ? PanelController->GetComponent<ScrollRect>() : nullptr;
  if (view) {
    view->StopMovement();
    view->SetEnabled(false);
  }
  SetArrowsInteractable(false);
  const Ref<GameObject> ref(panel);
  const float x0 = panel ? panel->rectTransform()->anchoredPosition.x : 0;
  for (float t = 0; t < kMoveSeconds; t += Time::deltaTime) {
    if (GameObject* g = ref.get()) g->rectTransform()->anchoredPosition = {x0 + PanelMoving.Evaluate(t / kMoveSeconds) * xAdd, 0};
    co_await EndOfFrame();
  }
  // Puts the container exactly at its goal, since the last pass of the loop falls short of the
  // full time.
  if (GameObject* g = ref.get()) g->rectTransform()->anchoredPosition = {x0 + xAdd, 0};
  panelMoving = false;
  if (view) view->SetEnabled(true);
  SetArrowsInteractable(true);
}

void ChartManager::GoToRight() {
  // The lock also covers a swipe being judged, so an arrow cannot change the page under
  // PanelSwipeCheck.
  if (panelMoving || panelView >= kPages - 1) return;
  SetArrowsInteractable(false);
  StartCoroutine(MovePanel(PanelParent, -SwipeRules::kPageWidth, true));
  ++panelView;
  CheckArrow();
  CheckPoints();
}

void ChartManager::GoToLeft() {
  if (panelMoving || panelView <= 0) return;
  SetArrowsInteractable(false);
  StartCoroutine(MovePanel(PanelParent, SwipeRules::kPageWidth, true));
  --panelView;
  CheckArrow();
  CheckPoints();
}

void ChartManager::BackKey() { PressAsTap(GoBack); }

void ChartManager::Update() {
  menus::TrackFirstFinger(fingerDown, fingerIsDown);
  if (Input::GetBackKeyDown()) BackKey();
  if (!sm) return;
  if (fingerIsDown && sm->dragged && !panelMoving) {
    // Cleared at once so that one drag starts one check. While the pages move the flag stays set,
    // so a finger still down afterwards starts its check then.
    sm->dragged = false;
    touchPos = PointerCanvas();
    StartCoroutine(PanelSwipeCheck());
  } else if (!fingerIsDown) {
    // A drag that began while the pages were moving is over with its finger.
    sm->dragged = false;
  }
}

// Judges one drag. If the finger lifts within kFlickSeconds, the distance travelled picks the
// page; if it stays longer, the routine waits for it to lift and goes by where the container
// stands then. Both ways end in MovePanel, which is also what releases panelMoving.
Routine ChartManager::PanelSwipeCheck() {
  ++swipeChecks;
  const int startPage = panelView;
  panelMoving = true;
  const Vector2 start = touchPos;
  const float startTime = Time::time;
  bool maySwipe = true;
  while (fingerIsDown && maySwipe) {
    if (Time::time - startTime >= SwipeRules::kFlickSeconds) maySwipe = false;
    co_await NextFrame();
  }
  if (maySwipe) {
    touchPos = PointerCanvas();
    const float dx = touchPos.x - start.x;
    // The loop tests the time before it waits, so the finger can lift in a frame that ends past
    // the limit. Such a release is not quick and keeps the start page.
    const bool quick = Time::time - startTime < SwipeRules::kFlickSeconds;
    panelView = quick ? SwipeRules::ChartFlick(startPage, dx) : startPage;
  } else {
    while (fingerIsDown) co_await NextFrame();
    panelView = SwipeRules::ChartSettle(ContainerX());
  }
  // Runs even when the page stays the same, since the drag may have left the container off its
  // rest place: with a rest at -400 and the container at -350, it moves by -50. The sound plays
  // only for a real change of page.
  StartCoroutine(MovePanel(PanelParent, SwipeRules::ChartRestX(panelView) - ContainerX(), panelView != startPage));
  CheckPoints();
  CheckArrow();
}

void ChartManager::GoToBoard(int levelNumber) {
  // levelNumber counts from 1, the index made from it below from 0. Once actionDone is set, a
  // second tap during the exit animation has no effect.
  if (actionDone || levelNumber < 1 || levelNumber > level::kLevelsPerPack) return;
  PlaySound("start");
  actionDone = true;
  const level::LevelSetIndex set = StaticData::LevelSetOf({chart});
  chart = set.value;
  const level::GlobalLevel chosen = level::GlobalLevel::Of(set, levelNumber - 1);
  StaticData::_chosen_level = chosen.value;
  if (!chosen.inCatalogue()) StaticData::comingSoon = true;
  // With next_level at 5, level 6 has index 5 and counts as new, while level 5 has index 4 and
  // does not.
  StaticData::newLevel = levelNumber - 1 >= next_level;
  StartCoroutine(LeaveToBoard());
}

void ChartManager::GoBackToLevelMenu() {
  if (actionDone) return;
  PlaySound("back");
  actionDone = true;
  StartCoroutine(LeaveToLevelMenu());
}

// Shared first half of both exits, 0.5 seconds long. The page starts its own half-second flight
// after 0.3, so it is still moving when the caller goes on with the bars or the title; the
// caller's further 0.4 seconds let it finish before the scene changes.
Routine ChartManager::LeavePage() {
  const AnimationCurve& leave = Curves::LeaveWithBounce();
  for (GameObject* arrow : {leftArrowImage, rightArrowImage})
    if (arrow) StartCoroutine(StaticMove::ChangeUIObjectScale(arrow, 0, leave, 0.4f, false));
  co_await Seconds(0.3f);
  if (GameObject* page = Panel[static_cast<std::size_t>(panelView)]) {
    StartCoroutine(ChangePanelScale(page, 0, leave, 0.5f));
    StartCoroutine(StaticMove::MoveUIObjectFromAToB(
        page, {400.f * static_cast<float>(panelView) - 600, canvasHeight * 1.5f}, leave, 0.5f));
  }
  co_await Seconds(0.2f);
}

// Moves the bars away, the reverse of the entry that a return from the board plays.
Routine ChartManager::LeaveToBoard() {
  co_await LeavePage();
  const AnimationCurve& leave = Curves::LeaveWithBounce();
  if (TopMenu) StartCoroutine(StaticMove::MoveUIObjectFromAToB(TopMenu, {0, topBarHeight + 20}, leave, 0.4f));
  if (BottomMenu) StartCoroutine(StaticMove::MoveUIObjectFromAToB(BottomMenu, {0, -bottomBarHeight}, leave, 0.4f));
  if (ShadowBG && ShadowBG->activeSelf()) StartCoroutine(StaticMove::ChangeUIObjectOpacity(ShadowBG, false, 0, 0.4f));
  co_await Seconds(0.4f);
  MenuServices::ShowInterstitial();
  SceneManager::LoadScene("Board");
}

// Leaves the bars in place and takes away only the title and the dots, matching the entry from a
// scene other than the board.
Routine ChartManager::LeaveToLevelMenu() {
  co_await LeavePage();
  const AnimationCurve& leave = Curves::LeaveWithBounce();
  if (Title && Title->gameObject()->activeSelf())
    StartCoroutine(StaticMove::ChangeUITextOpacity(Title->gameObject(), false, 0, 0.4f));
  for (GameObject* dot : Point)
    if (dot) StartCoroutine(StaticMove::ChangeUIObjectScale(dot, 0, leave, 0.4f, false));
  co_await Seconds(0.4f);
  SceneManager::LoadScene("LevelMenu");
}

// containerX is worked out at the call, so during a drag it shows the real position while
// panelView still names the page the drag began on.
void ChartManager::Inspect(Fields& f) const {
  f.Add("panelView", panelView);
  f.Add("next_level", next_level);
  f.Add("chart", chart);
  f.Add("panelScale", panelScale);
  f.Add("fingerIsDown", fingerIsDown);
  f.Add("panelMoving", panelMoving);
  f.Add("actionDone", actionDone);
  f.Add("touchPos", touchPos);
  f.Add("containerX", ContainerX());
  f.Add("swipeChecks", swipeChecks);
  f.Add("lastSound", lastSound);
}

}  // namespace kavo
