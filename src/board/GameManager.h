#pragma once
// The board's play controller and view: builds the level (layout, board cells, panel, blocks)
// when the scene starts, then tracks the finger, turns it into a board cell with the touch
// distances of the board, and asks the level's rules (level::Play) whether and where the held
// block lands; it only draws and animates what the rules answer.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "level/BoardLayout.h"
#include "level/HexGrid.h"
#include "level/LevelRecord.h"
#include "level/PanelPacking.h"
#include "level/Play.h"

namespace kavo {

class BlockManager;
class BoardManager;
class BoardSoundManager;

class GameManager : public engine::BehaviourOf<GameManager> {
 public:
  static constexpr const char* kTypeName = "GameManager";

  // The level played when the board opens without the catalogue.
  static constexpr const char* kSampleGrid =
      "000H000000GGHBE0000GHBBBEE00FFAAAEC000FFAADC00000000000000000000000II0000000I00000000I0000";
  static constexpr int kSampleBlocks = 8;
  static constexpr int kSampleExtraBlocks = 1;
  static constexpr const char* kSamplePanelOrder = "CHIEABGFD";
  static constexpr const char* kSampleHintOrder = "ABCDFHEG";

  // ---- Authored (set by the scene builder) ----
  engine::GameObject* Grid = nullptr;         // parent of the 54 board cells, at the origin
  engine::GameObject* BlockParent = nullptr;  // parent of the blocks; child 0 holds the slot markers
  engine::GameObject* BG = nullptr;
  engine::GameObject* BG_start = nullptr;
  engine::GameObject* Panel = nullptr;
  engine::Camera* mainCam = nullptr;
  engine::GameObject* alvTemplate = nullptr;       // cell: a sprite with its outline as child 0
  engine::GameObject* blockTemplate = nullptr;     // carries a BlockManager
  engine::GameObject* blockAlvTemplate = nullptr;  // block cell: sprite, outline child, collider
  std::vector<std::string> colorAlv;               // block colour sprites
  std::string stoneAlv;
  std::string blackAlv;
  BoardManager* boardManager = nullptr;
  BoardSoundManager* soundManager = nullptr;

  // ---- Level model ----
  int widthGrid = 9;
  int heightGrid = 6;
  int alvsNumber = 54;
  std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  float goldNumb = level::kGoldNumb;
  std::string stringGrid, panelOrder, hintOrder;
  int blocksNumber = 0;
  int extraBlocksNumber = 0;
  int extraGridHeight = 0;
  std::vector<std::vector<std::string>> GridAlv;  // [column][row]
  std::vector<bool> lineIs;
  std::array<bool, 9> columnIs{};
  int heightLevel = 0;
  int widthLevel = 0;
  float gridHeightLag = 0;
  float gridWidthLag = 0;
  std::vector<std::vector<level::Cell>> alvCoordXY;
  int alvToFill = 0;
  std::vector<int> colorRand;
  std::array<std::array<engine::GameObject*, 6>, 9> Alveole{};  // [column][row]
  std::map<int, std::vector<engine::GameObject*>> AlvBlockGrid;
  std::map<int, std::vector<engine::GameObject*>> AlvBlockGridHint;
  std::string noColorAlv;

  // ---- Layout (world units) ----
  float screenHeight = 0, screenWidth = 0, adHeight = 0;
  float bottomMenuHeight = 0, topMenuHeight = 0, panelHeight = 0, panelPosition = 0;
  float ratioAlv = 0.866f, alvSize = 0, alvScale = 0, gridWidth = 0, gridHeight = 0;
  float alvPanelSize = 0, alvPanelScale = 0, marginWidthPanel = 0, ratioAlvGridVSPanel = 0;
  int widthPanelAlv = 0;
  int heightPanelAlv = 7;
  level::BoardLayout layout;

  // ---- Panel ----
  std::vector<std::vector<bool>> alvPanelIsAvailable;  // [column][row]
  std::vector<std::vector<level::Cell>> alvPanelCoordXY;
  std::vector<int> xMin, xMax;
  float panelLagX = 0, panelLagY = 0;
  level::PanelFallback panelFallback = level::PanelFallback::None;
  std::vector<engine::GameObject*> Block;
  std::vector<BlockManager*> BlockScript;
  std::vector<std::vector<engine::GameObject*>> AlvBlockPanel;

  // ---- Play ----
  level::Play play;  // the rules: covered cells, moves, the win
  bool fingerIsDown = false;
  engine::Vector2 touchPos;
  bool blockIsTouched = false;
  std::vector<engine::GameObject*> blockPossiblePosition;
  std::vector<engine::GameObject*> blockStoredPosition;
  std::vector<int> landings;  // blocks in the order they landed, the latest last
  int hintCount = 0;  // hints used in this level
  bool hintAnim = false;           // revealed cells are still flying in
  bool firstBlockShining = false;  // some revealed block blinks already
  float timeShining = 0;           // the shared blink clock; its magnitude is the overlays' opacity
  bool levelBuilt = false;
  // The chosen level's record is missing or refused (a damaged level set): nothing is built,
  // the screen shows its coming-soon card and nothing can be won.
  bool levelUnavailable = false;
  // The level is complete (from the rules; a board with no level built is never won).
  bool playerWon() const { return levelBuilt && play.IsWon(); }

  int moves() const { return play.moves(); }
  int alvUsed() const { return play.coveredCount(); }
  // A board cell a block may land on: shown, no stone, not covered.
  bool Available(const engine::GameObject* cell) const;

  void Start() override;
  void Update() override;

  // Build steps, in the order Start runs them.
  void SizePositionSet();
  void LevelSet();
  void GridSet();
  void PanelSet();
  void BlockSet();

  // Play.
  void BlockTouch();
  // Whether held block a, its cell 0 over board cell firstObj, would land there; on true
  // blockPossiblePosition holds the board cells it would cover, in its cell order.
  bool CheckIfBlockCanBePlaced(int a, engine::GameObject* firstObj);
  // Lands block a on the previewed cells.
  void PlaceTheBlock(int a);
  void Reset();
  // Ctrl+Z: the block that landed last, if it still lies there, lifts off and flies home,
  // counting one move, as a lift and a drop off the board would. False when there is none or a
  // block is held.
  bool TakeBackLanding();
  void Win(int lastblock);

  // Hints. Reveals the next block of the hint order that is neither revealed nor on the board;
  // false when none is left or revealed cells are still flying in.
  bool ShowBlock();
  // Bit b set for every block already revealed.
  std::uint32_t RevealedMask() const;

  // Takes a level record; false (logged, and nothing taken) when it cannot be played.
  bool UseRecord(const level::LevelRecord& record);

  void Inspect(engine::Fields& f) const override;

 private:
  // The board's keys, each through the guards of the button it stands for: R the reset
  // button, H the hint button, Escape the back key, Ctrl+Z the last landing taken back while the
  // reset button could be pressed. None while a block is held.
  void ReadKeys();
  engine::Routine BlockTouched(int a);
  engine::Routine WinAnimation(int lastblock);
  engine::Routine BounceAlv(engine::GameObject* alv);
  engine::Routine MakeTheBlockShine(int block);
  engine::Routine AlvHintAnimation(engine::GameObject* overlay);
  void UseSampleLevel();
  bool LoadRecordFromCatalogue();
  void PlaySound(const std::string& name);
  void ShowPlainLook(engine::GameObject* cell, const std::string& sprite);
  void DropPreview();
  engine::GameObject* BoardCell(level::Cell c) const;
  level::Cell CellOf(const engine::GameObject* boardCell) const;
  engine::Vector3 FingerWorldPoint(float z) const;
  int BlockOfCell(const engine::GameObject* hit) const;
};

}  // namespace kavo
