// The "ChartMenu" scene: four pages of 20 level buttons side by side in one scroll view, the
// pack's name over them, arrows and dots under them.
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "menus/ChartManager.h"
#include "menus/MenuSceneParts.h"
#include "menus/MenuScenes.h"
#include "menus/ScrollManager.h"
#include "presentation/Curves.h"

namespace kavo {
using namespace engine;
using namespace menus;

namespace {

// Columns are centred on the page: slots 0 to 3 give x of -132, -44, 44 and 132.
constexpr float kColumnStep = 88;
constexpr float kRowStep = 88;
// The view sits a little above the room between the bars; the buttons sit that much lower
// in their page, so the grid looks centred between the bars.
constexpr float kGridDrop = 42;

// Builds one button of a page, filling rows of four from the top left. Slot 0 lands at (-132, 134)
// and slot 19 at (132, -218). The slot sets only the place, while levelNumber runs on across the
// pages and is what the label shows and the handler receives.
GameObject* LevelButton(GameObject* page, int levelNumber, int slot, ChartManager* cm) {
  const float x = (static_cast<float>(slot % 4) - 1.5f) * kColumnStep;
  const float y = (2 - static_cast<float>(slot / 4)) * kRowStep - kGridDrop;
  GameObject* holder = Element("Level" + std::to_string(levelNumber), page, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {80, 76})->gameObject();
  // The holder carries a fully transparent 80 by 76 image, a little larger than the 75 by 65
  // picture that is seen.
  auto* hit = holder->AddComponent<Image>();
  hit->color = {1, 1, 1, 0};
  Image* image = Picture("Image", holder, "menus/level_locked1", {}, {75, 65});
  Text* number = Label("Number", holder, {0, 1}, {70, 40}, 20);
  number->text = std::to_string(levelNumber);
  // Label has to supply a Shadow, as the pointer is used here without a test.
  number->GetComponent<Shadow>()->enabled = false;
  auto* button = holder->AddComponent<Button>();
  button->targetGraphic = image;
  // Both values are captured by copy because the handler runs long after this function has
  // returned; the manager must live as long as the button.
  button->onClick.AddListener([cm, levelNumber] { cm->GoToBoard(levelNumber); });
  return holder;
}

}  // namespace

// Creates the manager before the controls, since their handlers capture its pointer, and hands it
// the finished objects at the end.
void BuildChartMenuScene() {
  ScreenFrame frame = BuildScreenFrame("menus/bg");
  GameObject* canvas = frame.canvas;
  GameObject* area = frame.safeArea;
  auto* cm = GameObject::Create("ChartManager")->AddComponent<ChartManager>();

  RectTransform* view = Element("PanelController", area, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 600});
  auto* hit = view->gameObject()->AddComponent<Image>();
  hit->color = {1, 1, 1, 0};
  // Pages sit at -600, -200, 200 and 600 inside this strip, so its start at x 600 brings page 0 to
  // the middle of the view. Each further page needs 400 less, down to -600 for the last.
  RectTransform* parent = Element("PanelParent", view->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 0}, {1600, 420});
  for (int page = 0; page < ChartManager::kPages; ++page) {
    GameObject* p = Element("Panel" + std::to_string(page), parent->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                            {400.f * static_cast<float>(page) - 600, 0}, {380, 460})->gameObject();
    // Slots count from 0 and levels from 1: page 2, slot 5 becomes level 46.
    for (int slot = 0; slot < ChartManager::kPerPage; ++slot) LevelButton(p, page * ChartManager::kPerPage + slot + 1, slot, cm);
    cm->Panel[static_cast<std::size_t>(page)] = p;
  }
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->content = parent;
  scroll->horizontal = true;
  scroll->vertical = false;
  view->gameObject()->AddComponent<ScrollManager>();

  GameObject* top = TopBar(area);
  GameObject* back = ButtonWithPicture("GoBack", top, {0, 0.5f}, {42, 0}, {64, 64}, "menus/btn_back", {62, 62},
                                       [cm] { cm->GoBackToLevelMenu(); });
  Text* title = Label("Title", top, {0, 10}, {230, 56}, 40);

  GameObject* bottom = BottomBar(area);
  GameObject* left = ButtonWithPicture("LeftArrow", bottom, {0.5f, 1}, {-140, -50}, {80, 80}, "menus/arrow_left", {68, 68},
                                       [cm] { cm->GoToLeft(); });
  GameObject* right = ButtonWithPicture("RightArrow", bottom, {0.5f, 1}, {140, -50}, {80, 80}, "menus/arrow_right",
                                        {68, 68}, [cm] { cm->GoToRight(); });
  for (int i = 0; i < ChartManager::kPages; ++i) {
    Image* dot = Picture("Point" + std::to_string(i), bottom, kDot, {}, {24, 24});
    RectTransform* rt = dot->rectTransform();
    // Re-anchored to the top of the bar like the arrows, so the dots share their row at -50, with
    // x from -48 to 48 between the arrows at -140 and 140.
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    rt->anchoredPosition = {(static_cast<float>(i) - 1.5f) * 32, -50};
    cm->Point[static_cast<std::size_t>(i)] = dot->gameObject();
  }

  frame.adBanner->SetAsLastSibling();

  // An inactive parent keeps the two originals off the screen; the manager holds them as patterns.
  GameObject* templates = GameObject::Create("Templates", canvas, true);
  templates->SetActive(false);
  Image* lock = Picture("Lock", templates, "menus/padlock", {0, 1}, {30, 30});
  lock->color = {1, 1, 1, 0.8f};
  cm->lockTemplate = lock->gameObject();
  Image* star = Picture("Star", templates, "win/star", {}, {24, 24});
  auto* starShadow = star->gameObject()->AddComponent<Shadow>();
  starShadow->effectColor = {0.2f, 0.1f, 0.0f, 0.35f};
  starShadow->effectDistance = {1, -1.5f};
  cm->starTemplate = star->gameObject();

  cm->canvas = canvas;
  cm->PanelParent = parent->gameObject();
  cm->PanelController = view->gameObject();
  cm->LeftArrow = left;
  cm->RightArrow = right;
  cm->GoBack = back;
  cm->TopMenu = top;
  cm->BottomMenu = bottom;
  // Relies on BottomBar having made its background the first child.
  cm->BottomMenuBG = bottom->GetChild(0);
  cm->Title = title;
  cm->ShadowBG = frame.shadowBG;
  cm->AdBanner = frame.adBanner;
  cm->PanelMoving = Curves::PanelMoving();
}

}  // namespace kavo
