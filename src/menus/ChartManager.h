#pragma once
// The level chart ("ChartMenu"): the 80 levels of the chosen pack as buttons on four pages of
// 20, won levels with their best stars, the next level marked, the rest locked; paging by
// arrows or by swiping (its own swipe check, started by ScrollManager), and the way on to the
// board or back to the pack menu.
#include <array>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Curve.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/LevelNumbering.h"
#include "menus/MenuRules.h"

namespace kavo {

class ScrollManager;

class ChartManager : public engine::BehaviourOf<ChartManager> {
 public:
  static constexpr const char* kTypeName = "ChartManager";
  static constexpr int kPages = MenuRules::kChartPages;
  static constexpr int kPerPage = MenuRules::kLevelsPerPage;
  static constexpr float kMoveSeconds = 0.6f;

  // Authored.
  engine::GameObject* canvas = nullptr;
  std::array<engine::GameObject*, kPages> Panel{};
  engine::GameObject* PanelParent = nullptr;
  engine::GameObject* PanelController = nullptr;
  engine::GameObject* LeftArrow = nullptr;
  engine::GameObject* RightArrow = nullptr;
  engine::GameObject* GoBack = nullptr;
  engine::GameObject* TopMenu = nullptr;  // child 0: its background
  engine::GameObject* BottomMenu = nullptr;
  engine::GameObject* BottomMenuBG = nullptr;
  engine::Text* Title = nullptr;
  engine::GameObject* ShadowBG = nullptr;
  engine::GameObject* AdBanner = nullptr;
  std::array<engine::GameObject*, kPages> Point{};
  engine::AnimationCurve PanelMoving;
  engine::GameObject* lockTemplate = nullptr;
  engine::GameObject* starTemplate = nullptr;
  std::string levelToDo = "menus/level_todo";
  std::string levelDone = "menus/level_done";
  std::string levelLocked1 = "menus/level_locked1";
  std::string levelLocked2 = "menus/level_locked2";
  std::string circle_white = "menus/circle_white";
  std::string circle_white_light = "menus/circle_white_light";

  // Working state.
  std::array<engine::GameObject*, level::kLevelsPerPack> Level{};
  std::array<engine::Image*, level::kLevelsPerPack> levelImage{};
  std::array<engine::Text*, level::kLevelsPerPack> levelText{};
  engine::GameObject* leftArrowImage = nullptr;
  engine::GameObject* rightArrowImage = nullptr;
  engine::GameObject* backImage = nullptr;
  ScrollManager* sm = nullptr;
  engine::Vector2 touchPos;  // canvas units
  int panelView = 0;
  int next_level = 0;
  int chart = 0;
  float panelScale = 1;
  float canvasHeight = 0;
  float topBarHeight = 0;
  float bottomBarHeight = 0;
  bool fingerDown = false;
  bool fingerIsDown = false;
  bool panelMoving = false;
  bool actionDone = false;
  int swipeChecks = 0;  // for the driver
  std::string lastSound;

  void Awake() override;
  void Start() override;
  void Update() override;

  void BuildScene();
  void SizePositionSet();
  void AlvLevelSet();
  void TextSet();

  // Handlers.
  void GoToBoard(int levelNumber);  // 1 to 80
  void GoBackToLevelMenu();
  // The back key: presses the back button.
  void BackKey();
  void GoToRight();
  void GoToLeft();

  void CheckPoints();
  void CheckArrow();

  // Where the stars of a won level sit above its button, for 1 to 3 stars.
  static std::vector<engine::Vector2> StarPlaces(int stars);

  void Inspect(engine::Fields& f) const override;

 private:
  engine::Routine AnimationStart();
  engine::Routine PanelSwipeCheck();
  engine::Routine MovePanel(engine::GameObject* panel, float xAdd, bool sound);
  engine::Routine LeaveToBoard();
  engine::Routine LeaveToLevelMenu();
  engine::Routine LeavePage();
  engine::Routine ChangePanelScale(engine::GameObject* target, float to, engine::AnimationCurve curve, float s);
  void PlaySound(const std::string& sound);
  void SetArrowsInteractable(bool on);
  float ContainerX() const;
};

}  // namespace kavo
