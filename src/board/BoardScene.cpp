/*
 * Authors the board screen in code: the world sprites, switched-off templates, sound and hint
 * objects, the two managers and the canvas. BuildBoardScene creates both managers before the
 * interface, because the button handlers and the pop-up builders capture the BoardManager pointer.
 * It fills in most of the managers' fields last, when the objects they point at exist. The level
 * is not laid out here: GameManager copies the templates into cells and blocks when its Start
 * runs. Several child positions are a contract with that code and with BuildHintParts, which fetch
 * children by index.
 */
#include "board/BoardScene.h"

#include <cstdio>
#include <string>

#include "board/BlockManager.h"
#include "board/BoardManager.h"
#include "board/BoardPopUpScene.h"
#include "board/HintManager.h"
#include "board/BoardSoundManager.h"
#include "board/GameManager.h"
#include "board/SceneParts.h"
#include "board/WinScreenScene.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/AudioPlayers.h"

namespace kavo {
using namespace engine;
using scene::Element;
using scene::Stretch;

namespace {

// Block pictures run from board/block_00 to board/block_13. GameManager::UseRecord refuses a level
// with more blocks than this, since no two blocks of a level may share a colour.
constexpr int kBlockColours = 14;

// Sorting orders of the world, back to front.
constexpr int kBackgroundOrder = -20;
// Cell templates draw at order 0 and block cells at 1, so scenery has to keep a negative order to
// stay behind them.
constexpr int kPanelOrder = -10;

// The position is local to the parent, so an outline placed at z 0.01 stays just behind its cell
// wherever the cell is moved.
GameObject* Sprite(const std::string& name, GameObject* parent, const std::string& sprite, int order,
                   Vector3 position = {}) {
  GameObject* g = GameObject::Create(name, parent);
  auto* sr = g->AddComponent<SpriteRenderer>();
  sr->sprite = sprite;
  sr->sortingOrder = order;
  g->transform()->localPosition = position;
  return g;
}

// A bottom-menu button: the button itself, with its picture as child 0.
GameObject* MenuButton(const std::string& name, GameObject* parent, float x, const std::string& sprite) {
  // The button's own rect is 60 by 60 while its picture is 120 by 120 on the same centre, so the
  // picture overhangs it by 30 on every side.
  RectTransform* rt = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {60, 60});
  GameObject* g = rt->gameObject();
  // The picture has to stay child 0: BuildHintParts takes that child of the hint button and hangs
  // the glow, bar and counter on it.
  RectTransform* pic = Element("Image", g, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {120, 120});
  auto* img = pic->gameObject()->AddComponent<Image>();
  img->sprite = sprite;
  img->preserveAspect = true;
  auto* button = g->AddComponent<Button>();
  button->targetGraphic = img;
  return g;
}

}  // namespace

int BlockColourCount() { return kBlockColours; }

void BuildBoardScene() {
  // ---- World ----
  GameObject* camObj = GameObject::Create("Main Camera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->backgroundColor = Color::Hex(0x1d2452);
  // Depth grows away from the camera: a held block is put at z -2, resting blocks at -1, board
  // cells at 0, panel slots at 1, the panel at 1.5 and the backgrounds at 4.9 and 5.
  camObj->transform()->localPosition = {0, 0, -10};

  GameObject* bg = Sprite("BG", nullptr, "board/bg", kBackgroundOrder, {0, 0, 5});
  // One order above BG and slightly nearer, so it covers BG when switched on. GameManager gives
  // both the same scale, worked out from the size of BG.
  GameObject* bgStart = Sprite("BG_start", nullptr, "board/bg_start", kBackgroundOrder + 1, {0, 0, 4.9f});
  bgStart->SetActive(false);
  GameObject* panel = Sprite("Panel", nullptr, "board/panel", kPanelOrder, {0, 0, 1.5f});
  GameObject* grid = GameObject::Create("Grid");
  GameObject* blockParent = GameObject::Create("BlockParent");
  // This must be the first child of BlockParent: GameManager::BlockSet takes child 0 as the holder
  // of the panel's slot markers, and the blocks are added after it.
  GameObject::Create("Slots", blockParent);

  // Templates live under a switched-off root: never drawn, never touched, only copied.
  GameObject* templates = GameObject::Create("Templates");
  templates->SetActive(false);
  GameObject* alv = Sprite("Alv", templates, "board/cell", 0);
  // Child 0 of the cell, as GameManager::GridSet expects when it switches the outline on for board
  // cells. It is off in the template, so panel slots and hint overlays, copied from the same
  // template, start without it.
  GameObject* alvOutline = Sprite("Outline", alv, "board/cell_outline", 0, {0, 0, -0.01f});
  alvOutline->SetActive(false);

  // A block has no picture of its own. BlockSet copies this object once per block and hangs copies
  // of BlockAlv under it as the visible cells.
  GameObject* block = GameObject::Create("Block", templates);
  block->AddComponent<BlockManager>();

  GameObject* blockAlv = Sprite("BlockAlv", templates, "board/block_00", 1);
  // Drawn behind its cell while the block is held, and a little larger: a bright rim.
  GameObject* blockOutline = Sprite("Outline", blockAlv, "board/cell_outline", 0, {0, 0, 0.01f});
  blockOutline->transform()->localScale = {1.16f, 1.16f, 1};
  blockOutline->SetActive(false);
  // The collider belongs to the cell and not to the block, so a touch hits a cell and
  // GameManager::BlockOfCell finds its block. PlaceTheBlock changes the radius to kBoardRadius
  // when the cell lands on the board.
  blockAlv->AddComponent<SphereCollider>()->radius = BlockManager::kPanelRadius;

  // The interface sound and music players; they outlive the scene, and a copy brought by a
  // later scene removes itself.
  CreateAudioPlayers();
  // The hint stock outlives the scene like the players; a later copy removes itself.
  GameObject::Create("HintManager")->AddComponent<HintManager>();
  GameObject* soundObj = GameObject::Create("BoardSoundManager");
  auto* sound = soundObj->AddComponent<BoardSoundManager>();
  sound->AS = soundObj->AddComponent<AudioSource>();

  // ---- Managers ----
  // The play controller first: its Start builds the level and lays out the menus, which the
  // screen's Start then animates.
  GameObject* gmObj = GameObject::Create("GameManager");
  auto* gm = gmObj->AddComponent<GameManager>();
  GameObject* boardObj = GameObject::Create("BoardManager");
  auto* board = boardObj->AddComponent<BoardManager>();

  // ---- Interface ----
  GameObject* canvas = Canvas::Create("Canvas");

  RectTransform* banner = Element("AdBanner", canvas, {0.5f, 0}, {0.5f, 0}, {0, 0}, {400, 70});
  // With the anchors at the left and right edges, a width of 0 in sizeDelta means the full canvas
  // width; only the height of 70 is a real size.
  banner->anchorMin = {0, 0};
  banner->anchorMax = {1, 0};
  banner->sizeDelta = {0, 70};
  auto* bannerImage = banner->gameObject()->AddComponent<Image>();
  bannerImage->color = {0.05f, 0.06f, 0.16f, 0.85f};
  bannerImage->raycastTarget = false;
  RectTransform* bannerLabel = Stretch("Label", banner->gameObject());
  auto* bannerText = bannerLabel->gameObject()->AddComponent<Text>();
  bannerText->text = "Advertisement";
  bannerText->font = "noto";
  bannerText->fontSize = 14;
  bannerText->color = {1, 1, 1, 0.35f};
  bannerText->alignment = TextAnchor::MiddleCenter;
  bannerText->raycastTarget = false;
  banner->gameObject()->SetActive(false);

  // Anchored to the top centre, so the gap is negated to move the label downwards from the edge.
  RectTransform* levelRect = Element("Level", canvas, {0.5f, 1}, {0.5f, 1}, {0, -BoardManager::kLevelLabelTopGap}, {175, 40});
  RectTransform* levelPic = Element("Image", levelRect->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {175, 40});
  auto* levelImage = levelPic->gameObject()->AddComponent<Image>();
  levelImage->sprite = "ui/level_label";
  // Pressed ten times, the label opens the debug panel; it has no look of its own for a press.
  levelRect->gameObject()->AddComponent<Button>()->onClick.AddListener([board] { board->LevelLabelPressed(); });
  RectTransform* levelLabel = Stretch("Text", levelPic->gameObject());
  auto* levelText = levelLabel->gameObject()->AddComponent<Text>();
  levelText->font = "titan";
  levelText->fontSize = 24;
  levelText->alignment = TextAnchor::MiddleCenter;
  levelText->raycastTarget = false;
  auto* levelShadow = levelLabel->gameObject()->AddComponent<Shadow>();
  levelShadow->effectColor = {0.05f, 0.05f, 0.2f, 0.45f};
  levelShadow->effectDistance = {0, -2};

  RectTransform* bottom = Element("BottomMenu", canvas, {0.5f, 0}, {0.5f, 0.5f}, {0, 100}, {400, 60});
  // A soft bar behind the buttons, a little taller than they are.
  RectTransform* bar = Element("BottomBar", bottom->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {},
                             {384, BoardManager::kBottomBarHeight});
  auto* barImage = bar->gameObject()->AddComponent<Image>();
  barImage->sprite = "ui/bottom_bar";
  // The bar is made before the buttons so that they are drawn over it, and it takes no raycasts of
  // its own.
  barImage->raycastTarget = false;
  // The four buttons stand 90 apart, at -135, -45, 45 and 135, symmetric about the menu's centre;
  // with rects 60 wide that leaves gaps of 30.
  GameObject* buttonMenu = MenuButton("ButtonMenu", bottom->gameObject(), -135, "ui/btn_menu");
  GameObject* buttonSettings = MenuButton("ButtonSettings", bottom->gameObject(), -45, "ui/btn_settings");
  GameObject* buttonHint = MenuButton("ButtonHint", bottom->gameObject(), 45, "ui/btn_hint");
  GameObject* buttonReset = MenuButton("ButtonReset", bottom->gameObject(), 135, "ui/btn_reset");

  // Needs the finished hint button, because it builds on the button's picture.
  BuildHintParts(buttonHint, board);
  BuildBoardPopUps(canvas, boardObj, board);
  BuildWinScreen(canvas, board);

  RectTransform* blackBG = Stretch("BlackBG", canvas);
  blackBG->gameObject()->AddComponent<CanvasGroup>();
  // The mask hangs from the top edge with height 0, so it shows nothing until its height is
  // changed, even when BlackBG is on. blackImage below also starts at height 0, but from the
  // middle of the screen.
  RectTransform* mask = Element("blackBGMask", blackBG->gameObject(), {0.5f, 1}, {0.5f, 1}, {}, {400, 0});
  auto* maskImage = mask->gameObject()->AddComponent<Image>();
  maskImage->color = Color::Hex(0x0b0f2a);
  blackBG->gameObject()->SetActive(false);

  RectTransform* blackImageRect = Element("blackImage", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 0});
  blackImageRect->gameObject()->AddComponent<Image>()->color = {0, 0, 0, 0.6f};
  blackImageRect->gameObject()->SetActive(false);


  // From here on the managers receive their references. GameManager::Start reads the templates,
  // colours and parents, so these must be set before it runs.
  board->gm = gm;
  board->BottomMenu = bottom->gameObject();
  board->Level = levelRect->gameObject();
  board->levelText = levelText;
  board->ButtonReset = buttonReset;
  board->ButtonHint = buttonHint;
  board->ButtonSettings = buttonSettings;
  board->ButtonMenu = buttonMenu;
  board->BlackBG = blackBG->gameObject();
  board->blackImage = blackImageRect->gameObject();
  board->AdBanner = banner->gameObject();
  // GameManager::ReadKeys presses the reset and hint buttons for the R and H keys, so a handler
  // added here serves the keyboard as well.
  buttonReset->GetComponent<Button>()->onClick.AddListener([board] { board->Reset(); });
  buttonMenu->GetComponent<Button>()->onClick.AddListener([board] { board->QuitBoard(); });
  buttonHint->GetComponent<Button>()->onClick.AddListener([board] { board->UseHint(); });
  buttonSettings->GetComponent<Button>()->onClick.AddListener([board] { board->OpenSettings(); });

  gm->Grid = grid;
  gm->BlockParent = blockParent;
  gm->BG = bg;
  gm->BG_start = bgStart;
  gm->Panel = panel;
  gm->mainCam = cam;
  gm->alvTemplate = alv;
  gm->blockTemplate = block;
  gm->blockAlvTemplate = blockAlv;
  // The order of this list matters: colorRand holds indices into it, and its length is both the
  // limit on blocks and an input of the colour rotation.
  for (int i = 0; i < kBlockColours; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "board/block_%02d", i);
    gm->colorAlv.emplace_back(name);
  }
  // The stone picture is for cells marked '1' in the level string, the black one for the slots
  // left under the blocks in the panel.
  gm->stoneAlv = "board/stone";
  gm->blackAlv = "board/black_alv";
  gm->boardManager = board;
  gm->soundManager = sound;
}

}  // namespace kavo
