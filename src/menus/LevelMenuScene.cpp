// The "LevelMenu" scene: the two pages of pack panels in their scroll views, the bars, and the
// hidden debug console.
#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "level/LevelNumbering.h"
#include "menus/LevelManager.h"
#include "menus/MenuSceneParts.h"
#include "menus/MenuScenes.h"
#include "menus/ScrollHorizontalManager.h"
#include "menus/ScrollVerticalManager.h"
#include "presentation/Curves.h"
#include "presentation/ParticleUI.h"

namespace kavo {
using namespace engine;
using namespace menus;

namespace {

const Color kNameColour = Color::Hex(0x2d2877);
const Color kDifficultyColour = Color::Hex(0x5d58a6);
constexpr float kContentTop = 14;  // room above the first panel

// A pack panel's right side holds one of: the lock badge, the progress or the crown. The name
// and difficulty line run from beside the emblem to just before the leftmost of the three, so
// that no text runs under them in any language.
constexpr float kPanelHalfWidth = 180;
constexpr float kBadgeWidth = 84, kBadgeInset = 6;
constexpr float kProgressX = 138, kProgressWidth = 76;
constexpr float kCrownWidth = 78, kCrownOutset = 5;
constexpr float kLabelLeft = -108;  // the emblem ends at -111
// The lock badge reaches furthest left: 180 - 6 - 84 = 90, against 100 for the progress pill and
// 107 for the crown. Less the gap of 4 this gives 86, so the labels are 86 + 108 = 194 wide.
constexpr float kLabelRight =
    std::min({kPanelHalfWidth - kBadgeInset - kBadgeWidth, kProgressX - kProgressWidth / 2,
              kPanelHalfWidth + kCrownOutset - kCrownWidth}) - 4;
constexpr float kLabelX = 15;  // where the pack menu places both labels

// Both panel texts share this box. Its width follows from the constants above, so moving the
// badge, pill or crown also moves the edge where the texts must stop.
Text* PanelLabel(const std::string& name, GameObject* panel, float y, float height, int fontSize, Color colour) {
  Text* t = Label(name, panel, {kLabelX, y}, {kLabelRight - kLabelLeft, height}, fontSize, TextAnchor::MiddleLeft, colour);
  // The placed point lies inside the box where the box spans kLabelLeft to kLabelRight.
  t->rectTransform()->pivot = {(kLabelX - kLabelLeft) / (kLabelRight - kLabelLeft), 0.5f};
  // Label hands out its text with a Shadow already attached; it is switched off here because the
  // thin light outline takes its place.
  t->GetComponent<Shadow>()->enabled = false;
  auto* outline = t->gameObject()->AddComponent<Outline>();
  outline->effectColor = {1, 1, 1, 0.55f};
  outline->effectDistance = {1, -1};
  return t;
}

// One pack panel: 0 background (with the pack's number on an emblem), 1 name, 2 difficulty,
// 3 progress; a button that opens the pack's chart.
GameObject* PackPanel(GameObject* page, int pack, int slot, LevelManager* lm) {
  // Panel centres are measured down from the top of the content: slot 0 sits at -14 - 40 = -54 and
  // slot 13 at -54 - 13 * 80 = -1094.
  const float y = -kContentTop - LevelManager::kPanelStep / 2 - LevelManager::kPanelStep * static_cast<float>(slot);
  GameObject* panel = Element("Pack" + std::to_string(pack), page, {0.5f, 1}, {0.5f, 0.5f}, {0, y}, {360, 72})->gameObject();
  auto* bg = Picture("Background", panel, "menus/panel_classic", {0, -1}, {360, 76}, true);
  Picture("Emblem", bg->gameObject(), "menus/pack_emblem", {-140, 2}, {58, 50});
  Text* number = Label("Number", bg->gameObject(), {-140, 3}, {50, 40}, 22);
  // Packs count from 0 in the code and from 1 on screen, so pack 13 shows 14.
  number->text = std::to_string(pack + 1);
  PanelLabel("Name", panel, 12, 34, 24, kNameColour);
  PanelLabel("Difficulty", panel, -12, 26, 17, kDifficultyColour);
  GameObject* progress =
      Element("Progress", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {kProgressX, 0}, {kProgressWidth, 38})->gameObject();
  Picture("Pill", progress, "menus/progress_pill", {0, -1}, {kProgressWidth, 38});
  Text* label = Label("Text", progress, {0, 1}, {72, 30}, 14);
  auto* outline = label->gameObject()->AddComponent<Outline>();
  outline->effectColor = {0.1f, 0.08f, 0.3f, 0.6f};
  // The outline exists from the start but is switched off, so the progress text is drawn plain
  // until something enables it.
  outline->enabled = false;
  auto* button = panel->AddComponent<Button>();
  button->targetGraphic = bg;
  // A locked pack keeps its colour; its lock badge says why it does not open.
  button->disabledColor = {0.92f, 0.92f, 0.92f, 1};
  // The pack index is captured by value, so each button keeps its own number after the building
  // loop moves on. The manager is captured as a bare pointer and must live as long as the panels.
  button->onClick.AddListener([lm, pack] { lm->GoToChartMenu(pack); });
  return panel;
}

// A page: a vertical list of 14 panels in its own scroll view.
GameObject* Page(GameObject* controller, int index, LevelManager* lm, GameObject* horizontal, GameObject** content) {
  // The anchors 0.25 and 0.75 fall at 200 and 600 on the 800 wide controller. With views 400 wide,
  // the two pages lie edge to edge without overlapping.
  RectTransform* view = Element("ScrollVertical" + std::to_string(index), controller,
                                {0.25f + 0.5f * static_cast<float>(index), 1}, {0.5f, 1}, {}, {400, 600});
  // Fully transparent, yet it spans the whole view, including the gaps between the panels that no
  // button covers.
  auto* hit = view->gameObject()->AddComponent<Image>();
  hit->color = {1, 1, 1, 0};
  view->gameObject()->AddComponent<RectMask>();
  // Equal room is kept above and below the panels: 2 * 14 + 14 * 80 = 1148. This is taller than
  // the 600 high view, so the list has something to scroll.
  const float height = kContentTop * 2 + LevelManager::kPanelStep * LevelManager::kPageSize;
  RectTransform* parent = Element("PanelParent" + std::to_string(index), view->gameObject(), {0.5f, 1}, {0.5f, 1}, {},
                                  {400, height});
  // Turns page and slot into the pack index: page 1, slot 3 gives 1 * 14 + 3 = 17. The slot alone
  // decides the height, so both pages look alike.
  for (int slot = 0; slot < LevelManager::kPageSize; ++slot) PackPanel(parent->gameObject(), index * LevelManager::kPageSize + slot, slot, lm);
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->content = parent;
  // A page moves up and down only; sideways movement belongs to the outer scroll view that holds
  // both pages.
  scroll->horizontal = false;
  scroll->vertical = true;
  auto* vm = view->gameObject()->AddComponent<ScrollVerticalManager>();
  vm->ScrollHorizontal = horizontal;
  *content = parent->gameObject();
  // The view is returned and its content goes out through the pointer, because the caller stores
  // both: the view for scrolling, the content as the parent of the panels.
  return view->gameObject();
}

// The overlay a complete or locked pack gets: child 0 the crown, child 1 the lock badge
// (0 its picture, 1 a star, 2 the stars needed).
GameObject* AddOnTemplate(GameObject* templates) {
  GameObject* overlay = Stretch("AddOn", templates)->gameObject();
  // Anchor and pivot are both on the right edge, so the positive offset lets the crown stick out 5
  // past the panel. The badge below uses a negative offset and stays 6 inside. The label limit at
  // the top relies on both.
  GameObject* crown = Element("Crown", overlay, {1, 0.5f}, {1, 0.5f}, {kCrownOutset, 2}, {kCrownWidth, 65})->gameObject();
  Image* crownPicture = Picture("Image", crown, "win/crown", {}, {kCrownWidth, 65});
  auto* shadow = crownPicture->gameObject()->AddComponent<Shadow>();
  shadow->effectColor = {0.2f, 0.08f, 0.3f, 0.45f};
  shadow->effectDistance = {2, -3};
  GameObject* badge =
      Element("LockBadge", overlay, {1, 0.5f}, {1, 0.5f}, {-kBadgeInset, 0}, {kBadgeWidth, 44})->gameObject();
  Picture("Pill", badge, "menus/lock_badge", {0, -1}, {kBadgeWidth, 44});
  Picture("Star", badge, "win/star", {-21, 1}, {30, 30});
  Text* need = Label("Need", badge, {12, 1}, {50, 30}, 15);
  need->GetComponent<Shadow>()->enabled = false;
  need->gameObject()->AddComponent<Outline>()->effectColor = {0.2f, 0.1f, 0.4f, 0.7f};
  return overlay;
}

// Returns the text so that the caller can keep it; the three lines built with it are filled in
// later by the manager's console handlers.
Text* DebugLine(GameObject* body, const std::string& name, float y, const std::string& text) {
  Text* t = Label(name, body, {0, y}, {280, 30}, 20);
  t->font = "noto";
  t->text = text;
  return t;
}

// The callback is taken by value and moved into the button, which then owns it together with
// whatever it captured.
GameObject* DebugButton(GameObject* body, const std::string& name, Vector2 pos, const std::string& text,
                        std::function<void()> onClick) {
  GameObject* b = ButtonWithPicture(name, body, {0.5f, 0.5f}, pos, {130, 48}, "menus/btn_pill", {130, 48}, std::move(onClick));
  Text* t = Label("Text", b, {0, 2}, {120, 30}, 17, TextAnchor::MiddleCenter, Color::Hex(0x3b3680));
  t->font = "noto";
  t->text = text;
  t->GetComponent<Shadow>()->enabled = false;
  return b;
}

// Builds the console hidden and stores in the manager the parts its handlers write to. The
// handlers run from button presses, so these pointers are set before any of them is used.
void BuildDebugConsole(GameObject* canvas, LevelManager* lm) {
  GameObject* console = Stretch("DebugConsole", canvas)->gameObject();
  // Created before the card, so the dimming lies beneath it and over the menu.
  auto* dim = Stretch("Backdrop", console)->gameObject()->AddComponent<Image>();
  dim->color = {0.02f, 0.01f, 0.08f, 0.6f};
  GameObject* body = Picture("Body", console, "menus/card", {0, 20}, {340, 420}, true)->gameObject();
  Label("Title", body, {0, 170}, {280, 40}, 30)->text = "Debug";
  lm->debugCount = DebugLine(body, "Stars", 125, "0");
  lm->debugLanguageText = DebugLine(body, "Language", 95, "");
  lm->debugCustomText = DebugLine(body, "Custom", 65, "");
  DebugButton(body, "AddStar", {-72, 10}, "+50 stars", [lm] { lm->AddStar(); });
  DebugButton(body, "ChangeLanguage", {72, 10}, "Language", [lm] { lm->ChangeLanguage(); });
  // The banner-room switch: its label, then (child 1) the mark of whether it was used.
  GameObject* pub = Element("ToggleAd", body, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -55}, {220, 48})->gameObject();
  pub->AddComponent<Image>()->sprite = "menus/btn_pill";
  Text* pubText = Label("Text", pub, {-18, 2}, {170, 30}, 17, TextAnchor::MiddleCenter, Color::Hex(0x3b3680));
  pubText->font = "noto";
  // The wording for when no banner is loaded. OpenDebugConsole replaces it if one is, and closing
  // the console reloads the scene, which brings this text back.
  pubText->text = "remettre pub";
  pubText->GetComponent<Shadow>()->enabled = false;
  // Has to be created right after the text: ToggleAd looks for the mark as child 1 and changes its
  // sprite.
  Picture("Mark", pub, "menus/debug_unvalid", {84, 0}, {34, 34});
  auto* pubButton = pub->AddComponent<Button>();
  pubButton->onClick.AddListener([lm] { lm->ToggleAd(); });
  lm->debugPub = pub;
  lm->debugPubText = pubText;
  DebugButton(body, "Save", {-72, -125}, "Save", [lm] { lm->SaveDebugChanges(); });
  DebugButton(body, "Close", {72, -125}, "Close", [lm] { lm->CloseDebugConsole(); });
  // Hidden until OpenDebugConsole has counted enough presses on the star counter.
  console->SetActive(false);
  lm->debugConsole = console;
}

}  // namespace

// Creates the manager first, since the button callbacks capture its pointer, then the pages, bars,
// templates and console, and hands over the remaining references at the end. Creation order is
// also drawing order among siblings, so moving a block can change what covers what.
void BuildLevelMenuScene() {
  ScreenFrame frame = BuildScreenFrame("menus/bg");
  GameObject* canvas = frame.canvas;
  GameObject* area = frame.safeArea;
  GameObject* managerObject = GameObject::Create("LevelManager");
  auto* lm = managerObject->AddComponent<LevelManager>();

  // The pages first, so the bars are drawn over them.
  RectTransform* horizontal = Element("ScrollHorizontal", area, {0.5f, 1}, {0.5f, 1}, {0, -90}, {400, 600});
  auto* hit = horizontal->gameObject()->AddComponent<Image>();
  hit->color = {1, 1, 1, 0};
  // The pivot lies a quarter of the way in, 200 from the left edge, and is placed at 200, so the
  // controller starts flush with the view and page 0 shows. Moving it left by 400, to -200, shows
  // page 1.
  RectTransform* controller = Element("PanelController", horizontal->gameObject(), {0, 1}, {0.25f, 1}, {200, 0}, {800, 600});
  auto* scroll = horizontal->gameObject()->AddComponent<ScrollRect>();
  scroll->content = controller;
  scroll->horizontal = true;
  scroll->vertical = false;
  auto* shm = horizontal->gameObject()->AddComponent<ScrollHorizontalManager>();
  shm->lm = lm;
  shm->PanelMoving = Curves::PanelMoving();
  for (int page = 0; page < 2; ++page) {
    GameObject* content = nullptr;
    GameObject* view = Page(controller->gameObject(), page, lm, horizontal->gameObject(), &content);
    lm->ScrollVertical[static_cast<std::size_t>(page)] = view;
    lm->PanelParent[static_cast<std::size_t>(page)] = content;
    // The switcher gets the scroll components themselves, while the manager above gets the
    // objects, in the same page order.
    shm->ScrollVertical[static_cast<std::size_t>(page)] = view->GetComponent<ScrollRect>();
  }

  GameObject* top = TopBar(area);
  GameObject* back = ButtonWithPicture("GoBack", top, {0, 0.5f}, {42, 0}, {64, 64}, "menus/btn_back", {62, 62},
                                       [lm] { lm->GoBackToMainMenu(); });
  // The star counter is also the console's hidden control: ten presses open it.
  GameObject* star = Element("Star", top, {1, 0.5f}, {0.5f, 0.5f}, {-54, 0}, {100, 40})->gameObject();
  auto* pill = star->AddComponent<Image>();
  pill->sprite = "menus/star_counter";
  Image* starIcon = Picture("Icon", star, "win/star", {-34, 2}, {42, 42});
  auto* counter = star->AddComponent<Button>();
  // The press feedback goes to the star icon rather than to the pill behind it.
  counter->targetGraphic = starIcon;
  counter->onClick.AddListener([lm] { lm->OpenDebugConsole(); });
  Text* starText = Label("Text", star, {14, 1}, {60, 30}, 20);
  GameObject* titles = Element("TitleController", top, {0, 0.5f}, {0.5f, 0.5f}, {200, 10}, {400, 60})->gameObject();
  Text* title0 = Label("Title0", titles, {0, 0}, {150, 56}, 40);
  // Sits 400 to the right of the first title, the same distance as between the two pages, so
  // shifting the container by one page width exchanges the titles.
  Text* title1 = Label("Title1", titles, {400, 0}, {150, 56}, 40);

  GameObject* bottom = BottomBar(area);
  GameObject* left = ButtonWithPicture("LeftArrow", bottom, {0.5f, 1}, {-140, -50}, {80, 80}, "menus/arrow_left", {68, 68},
                                       [lm] { lm->GoToLeft(); });
  GameObject* right = ButtonWithPicture("RightArrow", bottom, {0.5f, 1}, {140, -50}, {80, 80}, "menus/arrow_right",
                                        {68, 68}, [lm] { lm->GoToRight(); });
  Image* dot1 = Picture("Point1", bottom, kDotLight, {}, {26, 26});
  Image* dot2 = Picture("Point2", bottom, kDot, {}, {26, 26});
  for (Image* d : {dot1, dot2}) {
    RectTransform* rt = d->rectTransform();
    // The dots are re-anchored to the middle of the bar's top edge, as the arrows are. Their
    // positions are set afterwards because they are measured from this anchor; -50 puts them level
    // with the arrows.
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
  }
  dot1->rectTransform()->anchoredPosition = {-20, -50};
  dot2->rectTransform()->anchoredPosition = {20, -50};

  // The frame made the banner before the pages and bars existed, so it is moved to the end of its
  // siblings to be drawn over them.
  frame.adBanner->SetAsLastSibling();

  GameObject* templates = GameObject::Create("Templates", canvas, true);
  // The parent is inactive, so the templates under it do not show or run; they serve as sources
  // for copies.
  templates->SetActive(false);
  lm->addOnTemplate = AddOnTemplate(templates);
  lm->particleTemplate = ParticleUI::CreateEmitterTemplate(templates);
  // Added to the canvas after the other parts, so that the open console covers the menu.
  BuildDebugConsole(canvas, lm);

  // The picture is child 0 of an arrow button, apart from the button object that takes the press.
  shm->leftArrowImage = left->GetChild(0);
  shm->rightArrowImage = right->GetChild(0);
  shm->Title = titles;

  lm->canvas = canvas;
  lm->TopMenu = top;
  lm->BottomMenu = bottom;
  // Relies on BottomBar creating its background before anything else; the arrows and dots were
  // added after it.
  lm->BottomMenuBG = bottom->GetChild(0);
  lm->ShadowBG = frame.shadowBG;
  lm->AdBanner = frame.adBanner;
  lm->Star = star;
  lm->starText = starText;
  lm->GoBack = back;
  lm->LeftArrow = left;
  lm->RightArrow = right;
  lm->TitleController = titles;
  lm->Title = {title0, title1};
  lm->ScrollHorizontal = horizontal->gameObject();
  lm->PanelController = controller->gameObject();
  lm->Point1 = dot1->gameObject();
  lm->Point2 = dot2->gameObject();
  // Closes the link in both directions: the switcher received its pointer to the manager when it
  // was created.
  lm->shm = shm;
}

}  // namespace kavo
