/*
 * Runs one level of the block puzzle, from the chosen record to the win. Start computes the
 * layout, decodes the level and creates the board cells and the draggable blocks; Update then
 * watches the finger and the keys. The rules live in `play`, and this class keeps the scene
 * objects in step with it, so a block that is lifted, dropped or placed must go through `play` as
 * well as being moved on screen. A drag is a single BlockTouched coroutine guarded by
 * blockIsTouched, ending in PlaceTheBlock or a return to the panel. Hints run beside it as
 * coroutines that share one blink clock, and stop when the level is won.
 */
#include "board/GameManager.h"

#include <algorithm>
#include <cmath>

#include "board/BlockManager.h"
#include "board/BoardManager.h"
#include "board/BoardSoundManager.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "level/DragSnap.h"
#include "level/LevelNumbering.h"
#include "level/LevelRecord.h"
#include "state/StaticData.h"
#include "presentation/Curves.h"
#include "presentation/StaticMove.h"

namespace kavo {
using namespace engine;

namespace {

// Leaves z out, because a held block and the board cells stand at different depths.
float PlaneDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Gives null both for a missing object and for one without a renderer, so callers need a single
// test.
SpriteRenderer* Look(GameObject* g) { return g ? g->GetComponent<SpriteRenderer>() : nullptr; }

// Falls back to 1 when there is no renderer, which keeps the scale divisions in SizePositionSet
// defined.
float SpriteWidth(GameObject* g) {
  SpriteRenderer* sr = Look(g);
  return sr ? Sprites::Get(sr->sprite).width : 1.0f;
}

}  // namespace

// ---------------------------------------------------------------- build

void GameManager::Start() {
  // Nine columns by six rows make the 54 cells. heightPanelAlv is only a starting value, replaced
  // by the computed layout in SizePositionSet.
  widthGrid = 9;
  heightGrid = 6;
  heightPanelAlv = 7;
  alvsNumber = 54;

  // An empty JSON object selects the built-in sample level. Otherwise the catalogue is consulted,
  // but not when comingSoon is already set.
  if (StaticData::GameJSON == "{}") {
    UseSampleLevel();
  } else if (StaticData::comingSoon || !LoadRecordFromCatalogue()) {
    // Nothing to play: the screen shows its coming-soon card, and no win can be credited.
    levelUnavailable = !StaticData::comingSoon;
    // The layout is still needed here, as it also sizes the background and BoardManager's menus.
    // levelBuilt stays false, so Update stops after the keys, and ShowBlock and TakeBackLanding
    // refuse.
    SizePositionSet();
    if (Panel) Panel->SetActive(false);
    if (BlockParent) BlockParent->SetActive(false);
    return;
  }
  // The order is fixed by what each step reads: LevelSet decodes the strings and picks the
  // colours, GridSet uses the sizes and the decoded grid, PanelSet packs the decoded shapes into
  // the panel, and BlockSet draws blocks at the packed places. levelBuilt comes last, so play
  // cannot begin on a half-built level.
  SizePositionSet();
  LevelSet();
  GridSet();
  PanelSet();
  BlockSet();
  levelBuilt = true;
}

void GameManager::UseSampleLevel() {
  stringGrid = kSampleGrid;
  blocksNumber = kSampleBlocks;
  extraBlocksNumber = kSampleExtraBlocks;
  panelOrder = kSamplePanelOrder;
  hintOrder = kSampleHintOrder;
}

// Takes the record whole or not at all: the level fields are written only after both checks have
// passed.
bool GameManager::UseRecord(const level::LevelRecord& record) {
  // Each block is drawn in a colour of its own, so the authored colours bound the blocks too.
  std::optional<std::string> why = level::UnplayableReason(record);
  // With 14 colours, 10 blocks and 4 extra ones are accepted, while 10 and 5 are refused as 15
  // blocks.
  if (!why && record.b + record.e > static_cast<int>(colorAlv.size())) {
    why = "has " + std::to_string(record.b + record.e) + " blocks and the board " +
          std::to_string(colorAlv.size()) + " colours";
  }
  if (why) {
    Debug::LogError("Board: the level record " + *why + "; the level is unavailable");
    return false;
  }
  stringGrid = record.g;
  panelOrder = record.p;
  hintOrder = record.h;
  blocksNumber = record.b;
  extraBlocksNumber = record.e;
  return true;
}

bool GameManager::LoadRecordFromCatalogue() {
  const level::LevelRecord* record = StaticData::ChosenRecord();
  if (!record) {
    // _chosen_level counts from 0, so the message adds 1 to give the number counted from 1.
    Debug::LogError("Board: the catalogue has no level " + std::to_string(StaticData::_chosen_level + 1) +
                    " in level set " + std::to_string(StaticData::LevelSetOf({StaticData::chartNumber}).value) +
                    "; the level is unavailable");
    return false;
  }
  return UseRecord(*record);
}

// Gathers the screen's measures, lets ComputeBoardLayout do the arithmetic and copies its answer
// into fields. World sprites and menus are then sized from that one answer, which keeps them in
// agreement.
void GameManager::SizePositionSet() {
  // An orthographic size is half the visible height, so the view is 10 * goldNumb units tall.
  if (mainCam) mainCam->orthographicSize = 5 * goldNumb;
  if (!colorAlv.empty()) {
    // The first colour stands for them all: its height over width becomes the cell ratio. A width
    // of 0 leaves the earlier ratio in place.
    const SpriteInfo& first = Sprites::Get(colorAlv.front());
    if (first.width > 0) ratioAlv = first.height / first.width;
  }
  level::LayoutInput in;
  in.screenWidthPx = Screen::width;
  in.screenHeightPx = Screen::height;
  in.bannerLoaded = StaticData::bannerloaded;
  in.ratioAlv = ratioAlv;
  in.blocksNumber = blocksNumber;
  // adHeight goes in as the authored height and is overwritten with the computed one further down,
  // so it has to be read before that copy.
  in.authoredAdHeight = adHeight;
  const Rect safe = Screen::safeArea();
  in.safeBottomPx = safe.y;
  // The safe area is measured from the bottom edge, so the top inset is what remains above it. On
  // a screen 2000 pixels high, a safe area with y 60 and height 1840 leaves 60 below and 100
  // above.
  in.safeTopPx = static_cast<float>(Screen::height) - (safe.y + safe.height);
  layout = level::ComputeBoardLayout(in);

  screenHeight = layout.screenHeight;
  screenWidth = layout.screenWidth;
  adHeight = layout.adHeight;
  bottomMenuHeight = layout.bottomMenuHeight;
  topMenuHeight = layout.topMenuHeight;
  heightPanelAlv = layout.heightPanelAlv;
  panelHeight = layout.panelHeight;
  alvSize = layout.alvSize;
  gridWidth = layout.gridWidth;
  gridHeight = layout.gridHeight;
  alvPanelSize = layout.alvPanelSize;
  widthPanelAlv = layout.widthPanelAlv;
  marginWidthPanel = layout.marginWidthPanel;
  ratioAlvGridVSPanel = layout.ratioAlvGridVSPanel;
  panelPosition = layout.panelPosition;

  // Both backgrounds are stretched by the size of BG, so they line up.
  if (SpriteRenderer* bg = Look(BG)) {
    const Vector2 size = bg->size();
    const Vector3 scale{screenWidth / size.x, screenHeight / size.y, 1};
    BG->transform()->localScale = scale;
    if (BG_start) BG_start->transform()->localScale = scale;
  }
  // A scale is the wanted size over the sprite's own width: a cell of 0.5 drawn with a sprite 1.25
  // wide needs a scale of 0.4. Board and panel cells share the template but have separate scales.
  const float templateWidth = SpriteWidth(alvTemplate);
  alvScale = alvSize / templateWidth;
  alvPanelScale = alvPanelSize / templateWidth;
  if (SpriteRenderer* panel = Look(Panel)) {
    const Vector2 size = panel->size();
    Panel->transform()->localScale = {screenWidth / size.x, panelHeight / size.y, 1};
    Panel->transform()->localPosition = {0, panelPosition, 1.5f};
  }
  if (boardManager)
    boardManager->SizePositionSet(layout.bottomMenuCanvas, layout.topMenuCanvas, layout.safeTopCanvas,
                                  layout.safeBottomCanvas);
}

void GameManager::LevelSet() {
  const int total = blocksNumber + extraBlocksNumber;
  // Sized for every block at once, so that BlockSet can fill the lists by block number. The extra
  // blocks are numbered after the ordinary ones.
  Block.assign(static_cast<std::size_t>(total), nullptr);
  BlockScript.assign(static_cast<std::size_t>(total), nullptr);
  AlvBlockPanel.assign(static_cast<std::size_t>(total), {});

  const level::DecodedLevel d =
      level::DecodeLevel({stringGrid, panelOrder, hintOrder, blocksNumber, extraBlocksNumber});
  if (d.extraMalformed) Debug::Log("bug dans la longueur de l'extra string");
  extraGridHeight = d.extraGridHeight;
  alvCoordXY = d.alvCoordXY;
  alvToFill = d.alvToFill;
  heightLevel = d.heightLevel;
  widthLevel = d.widthLevel;
  gridHeightLag = d.gridHeightLag;
  gridWidthLag = d.gridWidthLag;

  // The level string holds the six board rows first and any rows for the extra blocks after them.
  // Characters are read row by row, so column 4 of row 2 is at 2 * 9 + 4 = 22. A string that is
  // too short is filled up with '0', the empty cell.
  const int rows = heightGrid + extraGridHeight;
  std::string grid = stringGrid;
  if (grid.size() < static_cast<std::size_t>(rows * widthGrid)) grid.resize(static_cast<std::size_t>(rows * widthGrid), '0');
  GridAlv.assign(static_cast<std::size_t>(widthGrid), std::vector<std::string>(static_cast<std::size_t>(rows)));
  lineIs.assign(static_cast<std::size_t>(rows), false);
  columnIs.fill(false);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < widthGrid; ++x) {
      const char ch = grid[static_cast<std::size_t>(y * widthGrid + x)];
      GridAlv[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = std::string(1, ch);
      // Rows past the board are marked as used whatever they hold, while a column counts only when
      // a board row has something in it.
      if (y >= heightGrid || ch != '0') lineIs[static_cast<std::size_t>(y)] = true;
      if (y < heightGrid && ch != '0') columnIs[static_cast<std::size_t>(x)] = true;
    }
  }
  // colorRand[i] is the index in colorAlv of block i's colour. It is derived from the level set
  // and level, and the grid, the hints and the blocks all read it.
  colorRand = level::ColorRotation(static_cast<int>(colorAlv.size()), StaticData::chartNumber,
                                   StaticData::_chosen_level);
}

// Makes an object for every board position, empty ones included, so BoardCell has an object to
// return for any cell on the board. BlockTouched relies on this when it reads the centres of all
// the cells without a null test.
void GameManager::GridSet() {
  std::map<int, std::vector<GameObject*>> cellsOfBlock;
  for (int y = 0; y < heightGrid; ++y) {
    for (int x = 0; x < widthGrid; ++x) {
      GameObject* cell = GameObject::Instantiate(alvTemplate, Grid);
      cell->name = "Alv" + std::to_string(x) + "_" + std::to_string(y);
      cell->SetActive(true);
      const level::Point2 p = level::BoardCellPosition(layout, gridWidthLag, gridHeightLag, x, y);
      cell->transform()->localPosition = {p.x, p.y, 0};
      cell->transform()->localRotation = 0;
      cell->transform()->localScale = {alvScale, alvScale, alvScale};
      // Must be child 0 of the copy. The hint overlay is added to the cell later, so it does not
      // take that index.
      if (GameObject* outline = cell->GetChild(0)) outline->SetActive(true);
      Alveole[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = cell;

      const std::string& ch = GridAlv[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
      // '0' is a hole and is hidden, '1' is a stone, and a letter names the block that belongs
      // there in the solution. Letter cells keep the plain look; they are only collected for the
      // hints.
      if (ch == "0") {
        cell->SetActive(false);
      } else if (ch == "1") {
        if (SpriteRenderer* sr = Look(cell)) sr->sprite = stoneAlv;
      } else {
        for (int i = 0; i < blocksNumber; ++i) {
          if (ch[0] == alphabet[static_cast<std::size_t>(i)]) cellsOfBlock[i].push_back(cell);
        }
      }
    }
  }
  AlvBlockGrid.clear();
  for (int i = 0; i < blocksNumber; ++i) {
    auto it = cellsOfBlock.find(i);
    // Stops at the first block without cells instead of skipping it, so the keys of the map run
    // from 0 with no holes.
    if (it == cellsOfBlock.end() || it->second.empty()) break;
    AlvBlockGrid[i] = it->second;
  }
  AlvBlockGridHint.clear();
  for (const auto& [i, cells] : AlvBlockGrid) {
    for (GameObject* cell : cells) {
      // The overlay is a hidden child of the cell in the solution block's colour, with scale 1 so
      // that it matches the cell's size. Being a child, it already stands at the place
      // AlvHintAnimation has to fly it to.
      GameObject* overlay = GameObject::Instantiate(alvTemplate, cell);
      overlay->name = "Hint";
      overlay->transform()->localPosition = {0, 0, -5};
      overlay->transform()->localScale = {1, 1, 1};
      if (SpriteRenderer* sr = Look(overlay)) {
        sr->sprite = colorAlv[static_cast<std::size_t>(colorRand[static_cast<std::size_t>(i)])];
        sr->sortingOrder = 1;
      }
      overlay->SetActive(false);
      AlvBlockGridHint[i].push_back(overlay);
    }
  }
  // The template's own picture is kept as the plain look, to which cells return after a preview.
  if (SpriteRenderer* sr = Look(alvTemplate)) noColorAlv = sr->sprite;
}

void GameManager::PanelSet() {
  const level::PanelPacking packing = level::PackPanel(alvCoordXY, panelOrder, widthPanelAlv, heightPanelAlv);
  alvPanelCoordXY = packing.places;
  xMin = packing.xMin;
  xMax = packing.xMax;
  panelLagX = packing.panelLagX;
  panelLagY = packing.panelLagY;
  panelFallback = packing.fallback;
  // Places start as available and those used by a block are then struck off. The clamp to 0 keeps
  // a negative panel size from turning into a huge unsigned length.
  alvPanelIsAvailable.assign(static_cast<std::size_t>(std::max(widthPanelAlv, 0)),
                             std::vector<bool>(static_cast<std::size_t>(std::max(heightPanelAlv, 0)), true));
  for (const auto& places : alvPanelCoordXY) {
    for (const level::Cell& c : places) {
      if (c.x >= 0 && c.x < widthPanelAlv && c.y >= 0 && c.y < heightPanelAlv)
        alvPanelIsAvailable[static_cast<std::size_t>(c.x)][static_cast<std::size_t>(c.y)] = false;
    }
  }
  if (panelFallback == level::PanelFallback::Touching) {
    Debug::LogWarning("Board: the panel is too small to keep blocks apart; they are packed touching");
  } else if (panelFallback == level::PanelFallback::Overlapping) {
    Debug::LogWarning("Board: the panel is too small for every block; some blocks share places");
  }
}

void GameManager::BlockSet() {
  const int total = blocksNumber + extraBlocksNumber;
  // BlockHomePosition takes a whole packing, so one is put together again from the fields PanelSet
  // stored.
  level::PanelPacking packing;
  packing.places = alvPanelCoordXY;
  packing.xMin = xMin;
  packing.xMax = xMax;
  packing.panelLagX = panelLagX;
  packing.panelLagY = panelLagY;
  GameObject* markers = BlockParent ? BlockParent->GetChild(0) : nullptr;
  for (int i = 0; i < total; ++i) {
    const auto& places = alvPanelCoordXY[static_cast<std::size_t>(i)];
    // A block without places has no home to compute; it gets the origin and is switched off
    // further down.
    const level::Point2 home = places.empty() ? level::Point2{} : level::BlockHomePosition(layout, packing, i);
    const Vector3 homePos{home.x, home.y, -1};
    GameObject* block = GameObject::Instantiate(blockTemplate, BlockParent);
    block->name = std::string("Block") + alphabet[static_cast<std::size_t>(i)];
    block->SetActive(true);
    block->transform()->SetPosition(homePos);
    const std::string& colour = colorAlv[static_cast<std::size_t>(colorRand[static_cast<std::size_t>(i)])];

    std::vector<GameObject*> cells;
    for (const level::Cell& place : places) {
      const level::Point2 p = level::PanelPlacePosition(layout, panelLagX, panelLagY, place.x, place.y);
      // The marker and the cell start at the same spot with the same scale. The marker belongs to
      // the panel and stays, while the cell is a child of the block and travels with it,
      // uncovering the dark slot.
      GameObject* marker = GameObject::Instantiate(alvTemplate, markers);
      marker->name = "Slot";
      marker->SetActive(true);
      marker->transform()->SetPosition({p.x, p.y, 1});
      marker->transform()->localRotation = 0;
      marker->transform()->localScale = {alvPanelScale, alvPanelScale, alvPanelScale};
      if (SpriteRenderer* sr = Look(marker)) {
        sr->sprite = blackAlv;
        sr->color = {1, 1, 1, 0.7f};
      }
      GameObject* cell = GameObject::Instantiate(blockAlvTemplate, block);
      cell->name = "Cell" + std::to_string(cells.size());
      cell->SetActive(true);
      cell->transform()->SetPosition({p.x, p.y, -1});
      cell->transform()->localScale = {alvPanelScale, alvPanelScale, alvPanelScale};
      if (SpriteRenderer* sr = Look(cell)) sr->sprite = colour;
      cells.push_back(cell);
    }
    std::array<float, 2> delta{};
    if (!cells.empty()) {
      Vector3 mean{};
      for (GameObject* c : cells) mean = mean + c->transform()->position();
      const float n = static_cast<float>(cells.size());
      const Vector3 first = cells.front()->transform()->position();
      // The offset from cell 0 to the middle of the block. For cells at x 1, 2 and 3 in one row
      // the mean is 2, so the offset is {1, 0}.
      delta = {mean.x / n - first.x, mean.y / n - first.y};
    } else {
      // Nothing to drag: a block whose letter is drawn nowhere.
      Debug::LogWarning(std::string("Board: block ") + alphabet[static_cast<std::size_t>(i)] +
                        " has no cells and is left out");
      // The block is hidden but still stored below, so the lists stay indexed by block number.
      block->SetActive(false);
    }
    AlvBlockPanel[static_cast<std::size_t>(i)] = cells;
    Block[static_cast<std::size_t>(i)] = block;
    BlockManager* bm = block->GetComponent<BlockManager>();
    BlockScript[static_cast<std::size_t>(i)] = bm;
    if (bm) bm->Initialize(homePos, cells, delta);
  }
  // The rules see each block as drawn in the panel: its places, cell 0 first.
  play = level::Play(level::DecodeLevel({stringGrid, panelOrder, hintOrder, blocksNumber, extraBlocksNumber}),
                     alvPanelCoordXY);
}

// ---------------------------------------------------------------- play

void GameManager::Update() {
  // Read before the levelBuilt test, so the back key is still handled when no level could be
  // built.
  ReadKeys();
  if (!levelBuilt) return;
  if (Input::touchCount() > 0) {
    // Only the first touch counts. fingerIsDown keeps its value between the begin and the end of
    // that touch, and BlockTouched runs its loop on it.
    const Touch t = Input::GetTouch(0);
    if (t.phase == TouchPhase::Began) fingerIsDown = true;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) fingerIsDown = false;
  }
  if (fingerIsDown) {
    touchPos = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
    // A touch that began on something drawn above the board (a button, an advert) is not the board's.
    if (!blockIsTouched && !(boardManager && boardManager->gamePaused()) && !EventSystem::IsPointerOverCanvas()) BlockTouch();
  }
}

void GameManager::ReadKeys() {
  // While a block is held the mouse could press no button either.
  if (!boardManager || blockIsTouched) return;
  if (Input::GetBackKeyDown()) boardManager->BackKey();
  if (Input::GetKeyDown("R")) PressAsTap(boardManager->ButtonReset);
  if (Input::GetKeyDown("H")) PressAsTap(boardManager->ButtonHint);
  // Undo has no button, so it borrows the reset button's state: when reset could not be pressed,
  // undo is refused too.
  if (Input::GetKeyDown("Ctrl+Z") && !boardManager->gamePaused() && boardManager->ButtonReset) {
    Button* reset = boardManager->ButtonReset->GetComponent<Button>();
    if (reset && reset->IsInteractable() && TapReaches(boardManager->ButtonReset)) TakeBackLanding();
  }
}

// Searches by object identity, since a cell carries no block number. Anything that is not a block
// cell gives -1, which BlockTouch ignores.
int GameManager::BlockOfCell(const GameObject* hit) const {
  for (std::size_t i = 0; i < AlvBlockPanel.size(); ++i) {
    for (const GameObject* cell : AlvBlockPanel[i]) {
      if (cell == hit) return static_cast<int>(i);
    }
  }
  return -1;
}

void GameManager::BlockTouch() {
  if (!mainCam) return;
  RaycastHit hit;
  if (!Physics::Raycast(mainCam->ScreenPointToRay(touchPos), hit)) return;
  const int a = BlockOfCell(hit.gameObject());
  if (a < 0) return;
  BlockManager* bm = BlockScript[static_cast<std::size_t>(a)];
  // A block with isMoving set cannot be grabbed, so a drag does not begin on top of another
  // movement.
  if (!bm || bm->isMoving) return;
  // Set before the coroutine starts and cleared on release. While it is set Update does not call
  // BlockTouch, so two drags cannot run together.
  blockIsTouched = true;
  PlaySound("sized");
  StartCoroutine(BlockTouched(a));
}

// The caller chooses the depth, which lets a block follow the finger while staying on its own
// plane.
Vector3 GameManager::FingerWorldPoint(float z) const {
  Vector3 p = mainCam ? mainCam->ScreenToWorldPoint({touchPos.x, touchPos.y, 0}) : Vector3{};
  p.z = z;
  return p;
}

GameObject* GameManager::BoardCell(level::Cell c) const {
  return level::OnBoard(c) ? Alveole[static_cast<std::size_t>(c.x)][static_cast<std::size_t>(c.y)] : nullptr;
}

// The reverse of BoardCell, by search. An object that is not a board cell gives {-1, -1}, which
// Available tests before using it.
level::Cell GameManager::CellOf(const GameObject* boardCell) const {
  for (int x = 0; x < widthGrid; ++x) {
    for (int y = 0; y < heightGrid; ++y) {
      if (Alveole[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] == boardCell) return {x, y};
    }
  }
  return {-1, -1};
}

// The free mask has one bit per board cell, so the cell must be known to be on the board before
// its bit is asked for.
bool GameManager::Available(const GameObject* cell) const {
  const level::Cell c = CellOf(cell);
  return level::OnBoard(c) && (play.freeMask() & level::BitOf(c)) != 0;
}

// The tint is reset along with the picture, because a preview leaves the cell at half opacity.
void GameManager::ShowPlainLook(GameObject* cell, const std::string& sprite) {
  SpriteRenderer* sr = Look(cell);
  if (!sr) return;
  sr->sprite = sprite;
  sr->color = {1, 1, 1, 1};
}

// Emptying the list matters as much as the repainting: on release, an empty list means that there
// is nowhere to land.
void GameManager::DropPreview() {
  for (GameObject* cell : blockStoredPosition) ShowPlainLook(cell, noColorAlv);
  blockStoredPosition.clear();
}

// One whole drag: pick up the block, follow the finger and preview a landing frame by frame, then
// place the block or send it home. The block is on neither the board nor the panel in between, so
// the Lift made here has to be answered by Place or Drop at the end.
Routine GameManager::BlockTouched(int a) {
  GameObject* block = Block[static_cast<std::size_t>(a)];
  BlockManager* bm = BlockScript[static_cast<std::size_t>(a)];

  // Pick-up.
  bool wasPlaced = false;
  Vector3 p = block->transform()->position();
  // Resting blocks are at z -1, so -2 brings the held one in front of them.
  p.z = -2;
  block->transform()->SetPosition(p);
  StartCoroutine(StaticMove::MoveObjectFromAToB(block, FingerWorldPoint(-2), Curves::GoUpper(), 0.005f));
  // Lift tells whether the block was on the board. One from the board already has the board's cell
  // size, so only one from the panel is scaled up. The answer is kept because Drop needs it.
  if (play.Lift(a)) {
    wasPlaced = true;
    bm->placed = false;
  } else {
    StartCoroutine(StaticMove::ChangeObjectScale(block, ratioAlvGridVSPanel, Curves::GoUpper(), 0.005f));
  }
  bm->BlockTouchedSet();
  // Waits longer than the 0.005 given to the pick-up moves, so they are over before the loop below
  // sets the position itself.
  co_await Seconds(0.01f);

  // Where the preview stands is the snap rule's answer; drawing it is ours.
  level::DragSnap snap(AlvBlockPanel[static_cast<std::size_t>(a)].size() > 1);
  const std::string& colour = colorAlv[static_cast<std::size_t>(colorRand[static_cast<std::size_t>(a)])];
  // Tries the block with its first cell on the given board cell. On success the old preview is
  // replaced by the new one; on failure the old one is left standing, and the snap rule decides
  // whether it goes.
  auto previewAt = [&](int bit) {
    if (!CheckIfBlockCanBePlaced(a, BoardCell(level::CellOfBit(bit)))) return false;
    DropPreview();
    // blockPossiblePosition is the scratch result of the last fit test; blockStoredPosition is
    // what is on screen and what a release will use.
    blockStoredPosition = blockPossiblePosition;
    for (GameObject* shown : blockStoredPosition) {
      if (SpriteRenderer* sr = Look(shown)) {
        sr->sprite = colour;
        sr->color = {1, 1, 1, 0.5f};
      }
    }
    blockPossiblePosition.clear();
    return true;
  };
  while (fingerIsDown) {
    block->transform()->SetPosition(FingerWorldPoint(block->transform()->position().z));
    // Read after the block has moved, so the snap rule sees this frame's position.
    const Vector3 anchor = bm->alvFromTheBlock.front()->transform()->position();
    level::DragSnap::Centres centres;
    // The list is indexed by cell bit, the same numbering as the free mask passed beside it.
    for (int bit = 0; bit < level::kBoardCells; ++bit) {
      const Vector3 c = BoardCell(level::CellOfBit(bit))->transform()->position();
      centres[static_cast<std::size_t>(bit)] = {c.x, c.y};
    }
    // Only the loss of a landing needs work here, since previewAt has already drawn any new one.
    if (snap.Update({anchor.x, anchor.y}, centres, alvSize, play.freeMask(), previewAt) ==
        level::DragSnap::Change::Dropped) {
      DropPreview();
      blockPossiblePosition.clear();
    }
    co_await NextFrame();
  }

  // Release.
  blockIsTouched = false;
  bm->BlockUntouchedSet();
  // Both tests are needed: PlaceTheBlock reads the first entry of the stored cells, so the list
  // must not be empty.
  if (snap.landing() && !blockStoredPosition.empty()) {
    PlaceTheBlock(a);
  } else {
    PlaySound("displaced");
    bm->BlockGoBackToPanel(Curves::GoUpper());
    play.Drop(wasPlaced);
  }
  // Restores the look of every board cell, which removes any tint the preview left. Placed blocks
  // and hint overlays are separate objects above these cells and keep their colours.
  for (int x = 0; x < widthGrid; ++x) {
    for (int y = 0; y < heightGrid; ++y) {
      const bool stone = GridAlv[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] == "1";
      ShowPlainLook(Alveole[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)], stone ? stoneAlv : noColorAlv);
    }
  }
}

bool GameManager::CheckIfBlockCanBePlaced(int a, GameObject* firstObj) {
  blockPossiblePosition.clear();
  const auto& cells = AlvBlockPanel[static_cast<std::size_t>(a)];
  if (cells.empty()) return false;
  // Every other cell of the held block must lie near its own board cell; the block is rigid,
  // so that is its anchor's distance to firstObj.
  const float off = PlaneDistance(cells.front()->transform()->position(), firstObj->transform()->position());
  // A block of one cell has no other cells to line up, so it skips this distance test and depends
  // on the rules alone.
  if (cells.size() > 1 && off >= level::DragSnap::kFitRadius * alvSize) return false;
  // The order of Fit's answer is kept, because PlaceTheBlock takes the first entry as the place of
  // the block's cell 0.
  for (const level::Cell c : play.Fit(a, CellOf(firstObj))) blockPossiblePosition.push_back(BoardCell(c));
  return !blockPossiblePosition.empty();
}

void GameManager::PlaceTheBlock(int a) {
  BlockManager* bm = BlockScript[static_cast<std::size_t>(a)];
  if (!play.Place(a, CellOf(blockStoredPosition.front()))) {
    // The preview was made on cells that are no longer free: home it goes.
    Debug::LogWarning("Board: the previewed place of block " + std::string(1, alphabet[static_cast<std::size_t>(a)]) +
                      " is taken; it goes home");
    blockStoredPosition.clear();
    PlaySound("displaced");
    bm->BlockGoBackToPanel(Curves::GoUpper());
    return;
  }
  PlaySound("placed");
  GameObject* block = Block[static_cast<std::size_t>(a)];
  const auto& cells = AlvBlockPanel[static_cast<std::size_t>(a)];
  std::vector<GameObject*> covered;
  // Entry i here belongs to cell i of the block, and the loop below pairs them by index.
  for (const level::Cell c : play.CellsOf(a)) covered.push_back(BoardCell(c));

  const Vector3 target = covered.front()->transform()->position();
  const Vector3 cell0 = cells.front()->transform()->position();
  Vector3 p = block->transform()->position();
  // Shifts the whole block by the distance from its cell 0 to that cell's target. With the block
  // at x 2.0, cell 0 at 1.7 and the target at 1.5, the block goes to 1.8. The cells then glide to
  // their own board cells one by one.
  block->transform()->SetPosition({p.x + target.x - cell0.x, p.y + target.y - cell0.y, -1});
  for (std::size_t i = 0; i < cells.size() && i < covered.size(); ++i) {
    const Vector3 to = covered[i]->transform()->position();
    StartCoroutine(StaticMove::MoveObjectFromAToB(cells[i], {to.x, to.y, -1}, Curves::GoSlowlier(), 0.1f));
    if (auto* col = cells[i]->GetComponent<SphereCollider>()) col->radius = BlockManager::kBoardRadius;
  }
  bm->BlockIsPlaced(covered);
  blockStoredPosition.clear();
  // Removing the block before adding it keeps it in the list once, with the latest landing last:
  // if 2 lands again, 0, 2, 1 becomes 0, 1, 2.
  std::erase(landings, a);
  landings.push_back(a);
  if (play.IsWon()) Win(a);
}

bool GameManager::TakeBackLanding() {
  if (!levelBuilt || blockIsTouched || playerWon()) return false;
  // Blocks lifted or sent home since they landed are no landing to take back.
  while (!landings.empty() && !play.IsPlaced(landings.back())) landings.pop_back();
  if (landings.empty()) return false;
  const int a = landings.back();
  landings.pop_back();
  BlockManager* bm = BlockScript[static_cast<std::size_t>(a)];
  // The same Lift and Drop as a drag that ends off the board, so the rules see an undo as that
  // sequence.
  const bool wasPlaced = play.Lift(a);
  bm->placed = false;
  PlaySound("displaced");
  bm->BlockGoBackToPanel(Curves::GoUpper());
  play.Drop(wasPlaced);
  return true;
}

// Only the blocks that ResetAll reports are sent home, and the sound is played only if there were
// some. The landings list is left alone, as TakeBackLanding discards entries that are no longer
// placed.
void GameManager::Reset() {
  const std::vector<int> sent = play.ResetAll();
  for (const int a : sent) {
    BlockManager* bm = BlockScript[static_cast<std::size_t>(a)];
    bm->placed = false;
    bm->BlockGoBackToPanel(Curves::GoUpper());
  }
  if (!sent.empty()) PlaySound("reset");
}

// One bit per block whose hint was shown: blocks 0 and 3 give 1 + 8 = 9. The loop stops at 32
// because the mask has no more bits.
std::uint32_t GameManager::RevealedMask() const {
  std::uint32_t mask = 0;
  for (std::size_t b = 0; b < BlockScript.size() && b < 32; ++b) {
    if (BlockScript[b] && BlockScript[b]->isHinted) mask |= 1u << b;
  }
  return mask;
}

// Returns true only when a hint was really started. It refuses while an earlier hint is still
// flying in, after a win, and when the rules name no further block.
bool GameManager::ShowBlock() {
  if (hintAnim || !levelBuilt || playerWon()) return false;
  const int b = play.NextHintBlock(hintOrder, RevealedMask());
  if (b < 0 || static_cast<std::size_t>(b) >= BlockScript.size()) return false;
  // Marked before the animation starts, so the next call already finds the block in RevealedMask
  // and moves on to another.
  BlockScript[static_cast<std::size_t>(b)]->isHinted = true;
  ++hintCount;
  StartCoroutine(MakeTheBlockShine(b));
  return true;
}

// Shows one block's solution cells and keeps them blinking until the level is won. The first
// hinted block drives timeShining and later ones only read it, so they blink together.
Routine GameManager::MakeTheBlockShine(int block) {
  auto it = AlvBlockGridHint.find(block);
  if (it == AlvBlockGridHint.end() || it->second.empty()) co_return;
  // Held as checked references because the coroutine lasts over many frames, and an overlay may be
  // gone by the time it is used again.
  std::vector<Ref<GameObject>> overlays(it->second.begin(), it->second.end());
  BlockManager* self = BlockScript[static_cast<std::size_t>(block)];
  auto setAlpha = [&overlays](float a) {
    for (auto& o : overlays) {
      if (GameObject* g = o.get()) {
        if (auto* sr = g->GetComponent<SpriteRenderer>()) sr->color.a = a;
      }
    }
  };
  for (auto& o : overlays) {
    GameObject* g = o.get();
    if (!g) continue;
    if (auto* sr = g->GetComponent<SpriteRenderer>()) sr->color = {1, 1, 1, 0.3f};
    g->SetActive(true);
    StartCoroutine(AlvHintAnimation(g));
  }
  PlaySound("hint");
  if (!firstBlockShining) {
    firstBlockShining = true;
    self->shiningRef = true;
    // Matches the opacity of 0.3 the overlays were just given, so the blink starts without a jump.
    timeShining = 0.3f;
  } else {
    // Join the blink already running at the brightness this block starts with.
    while (std::fabs(std::fabs(timeShining) - 0.3f) > 0.01f && !playerWon()) co_await NextFrame();
  }
  while (true) {
    if (playerWon()) {
      setAlpha(1);
      for (auto& o : overlays) {
        if (GameObject* g = o.get()) g->SetActive(false);
      }
      co_return;
    }
    // The sign of timeShining holds the direction. It climbs from 0.3 until it passes 0.55, is
    // flipped to about -0.55 and keeps rising through 0, so the opacity falls to 0 and climbs
    // again.
    const float opacity = std::fabs(timeShining);
    setAlpha(opacity);
    // Only one block may advance the clock; if every hinted block did, the blink would speed up
    // with each hint.
    if (self->shiningRef) {
      if (opacity > 0.55f && timeShining > 0) timeShining = -timeShining;
      timeShining += Time::deltaTime;
    }
    co_await NextFrame();
  }
}

// Flies one overlay from a random point outside the screen to its board cell in about a second.
// hintAnim is on during the flight, which holds back the next hint.
Routine GameManager::AlvHintAnimation(GameObject* overlay) {
  Ref<GameObject> cell(overlay);
  hintAnim = true;
  auto far = [](float extent) {
    // The view is centred on the origin, so its edge lies at half the extent and 0.55 is just
    // beyond it. With a width of 6 the edge is at 3 and the start lies between 3.3 and 9, on
    // either side.
    const float v = Random::Range(0.55f, 1.5f) * extent;
    return Random::value() < 0.5f ? -v : v;
  };
  const Vector3 start{far(screenWidth), far(screenHeight), -1};
  // Read before the first move, while the overlay still stands on its cell.
  Vector3 target = overlay->transform()->position();
  target.z = -1;
  for (float t = 0; t < 1; t += Time::deltaTime) {
    if (!cell) co_return;
    const float k = Curves::GoSlowlier().Evaluate(t);
    overlay->transform()->SetPosition({start.x + (target.x - start.x) * k, start.y + (target.y - start.y) * k, -1});
    co_await NextFrame();
  }
  if (!cell) co_return;
  // The loop ends without drawing the final step, so the exact place is set here.
  overlay->transform()->SetPosition(target);
  hintAnim = false;
}

void GameManager::Win(int lastblock) {
  // Set before the animation begins: Update asks gamePaused before it lets a block be touched.
  if (boardManager) boardManager->session().pause().Set(PauseReason::Animation);
  Debug::Log("Board: level complete in " + std::to_string(moves()) + " moves (last block " +
             std::string(1, alphabet[static_cast<std::size_t>(lastblock)]) + ")");
  StartCoroutine(WinAnimation(lastblock));
}

// Recolours the finished shape cell by cell in random order, then reports the result to
// BoardManager, which hears of the win only at that point.
Routine GameManager::WinAnimation(int lastblock) {
  PlaySound("win");
  co_await Seconds(0.1f);
  // The whole shape takes the colour of the block placed last, one cell at a time.
  auto colourOf = [this](std::size_t block) -> std::string {
    const auto& cells = AlvBlockPanel[block];
    const SpriteRenderer* sr = cells.empty() ? nullptr : cells.front()->GetComponent<SpriteRenderer>();
    return sr ? sr->sprite : std::string();
  };
  const std::string colour = colourOf(static_cast<std::size_t>(lastblock));
  std::vector<Ref<GameObject>> cells;
  for (std::size_t b = 0; b < BlockScript.size(); ++b) {
    // Skips blocks that were not placed, such as extra ones left in the panel, and those already
    // in the final colour.
    if (!BlockScript[b] || !BlockScript[b]->placed || colourOf(b) == colour) continue;
    for (GameObject* cell : AlvBlockPanel[b]) cells.emplace_back(cell);
  }
  // A cell turns every 0.035 seconds, so 20 cells take about 0.7. The bounces last 0.6 seconds
  // each and therefore overlap.
  while (!cells.empty()) {
    const auto pick = static_cast<std::size_t>(Random::Range(0, static_cast<int>(cells.size())));
    if (GameObject* cell = cells[pick].get()) {
      if (auto* sr = cell->GetComponent<SpriteRenderer>()) sr->sprite = colour;
      StartCoroutine(BounceAlv(cell));
    }
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(pick));
    co_await Seconds(0.035f);
  }
  // Comes one short wait after the last cell turns, so the final bounces can still be running.
  if (boardManager) boardManager->Win(hintCount, moves(), blocksNumber + extraBlocksNumber);
}

// The bump is added to the scale the cell had at the start, so cells of different sizes grow by
// the same amount.
Routine GameManager::BounceAlv(GameObject* alv) {
  Ref<GameObject> cell(alv);
  const Vector3 start = alv->transform()->localScale;
  for (float t = 0; t < 0.6f; t += Time::deltaTime) {
    if (!cell) co_return;
    // Dividing by the duration gives the curve a position between 0 and 1.
    const float bump = Curves::BounceUp().Evaluate(t / 0.6f);
    alv->transform()->localScale = {start.x + bump, start.y + bump, start.z};
    co_await NextFrame();
  }
  // Returns to the exact starting width and height, whatever the last frame's bump was.
  if (cell) alv->transform()->localScale = {start.x, start.y, 1};
}

void GameManager::PlaySound(const std::string& name) {
  if (soundManager) soundManager->PlaySound(name);
}

void GameManager::Inspect(Fields& f) const {
  f.Add("stringGrid", stringGrid);
  f.Add("panelOrder", panelOrder);
  f.Add("hintOrder", hintOrder);
  f.Add("blocksNumber", blocksNumber);
  f.Add("extraBlocksNumber", extraBlocksNumber);
  f.Add("extraGridHeight", extraGridHeight);
  f.Add("heightLevel", heightLevel);
  f.Add("widthLevel", widthLevel);
  f.Add("gridHeightLag", gridHeightLag);
  f.Add("gridWidthLag", gridWidthLag);
  f.Add("lineIs", lineIs);
  // Copied into a vector so that it is reported in the same form as lineIs.
  f.Add("columnIs", std::vector<bool>(columnIs.begin(), columnIs.end()));
  f.Add("alvToFill", alvToFill);
  f.Add("alvUsed", alvUsed());
  f.Add("colorRand", colorRand);
  f.Add("moves", moves());
  f.Add("hintCount", hintCount);
  f.Add("hintAnim", hintAnim);
  f.Add("firstBlockShining", firstBlockShining);
  f.Add("timeShining", timeShining);
  f.Add("playerWon", playerWon());
  f.Add("blockIsTouched", blockIsTouched);
  f.Add("fingerIsDown", fingerIsDown);
  f.Add("touchPos", touchPos);
  f.Add("levelBuilt", levelBuilt);
  f.Add("levelUnavailable", levelUnavailable);
  f.Add("screenWidth", screenWidth);
  f.Add("screenHeight", screenHeight);
  f.Add("adHeight", adHeight);
  f.Add("bottomMenuHeight", bottomMenuHeight);
  f.Add("topMenuHeight", topMenuHeight);
  f.Add("panelHeight", panelHeight);
  f.Add("panelPosition", panelPosition);
  f.Add("ratioAlv", ratioAlv);
  f.Add("alvSize", alvSize);
  f.Add("alvScale", alvScale);
  f.Add("alvPanelSize", alvPanelSize);
  f.Add("alvPanelScale", alvPanelScale);
  f.Add("widthPanelAlv", widthPanelAlv);
  f.Add("heightPanelAlv", heightPanelAlv);
  f.Add("marginWidthPanel", marginWidthPanel);
  f.Add("ratioAlvGridVSPanel", ratioAlvGridVSPanel);
  f.Add("panelLagX", panelLagX);
  f.Add("panelLagY", panelLagY);
  f.Add("panelFallback", panelFallback == level::PanelFallback::None       ? "none"
                         : panelFallback == level::PanelFallback::Touching ? "touching"
                                                                           : "overlapping");
  // The previewed cells are listed by name, which GridSet built from column and row, so "Alv3_2"
  // reads as column 3 of row 2.
  std::vector<std::string> stored;
  for (const GameObject* cell : blockStoredPosition) stored.push_back(cell->name);
  f.Add("blockStoredPosition", stored);
}

}  // namespace kavo
