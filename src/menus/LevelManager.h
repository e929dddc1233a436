#pragma once
// The pack menu ("LevelMenu"): 28 pack panels on two pages of 14, each with its name,
// difficulty line, progress "N/80", a crown when complete or a lock with the stars it needs;
// the page switcher and the vertical lists (ScrollHorizontalManager, ScrollVerticalManager),
// the arrows and dots, the entry and leave sequences, the crown reward after a completed pack,
// and the hidden debug console (LevelManagerDebug.cpp).
#include <array>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Curve.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"
#include "level/LevelNumbering.h"
#include "menus/MenuRules.h"

namespace kavo {

class ScrollHorizontalManager;

class LevelManager : public engine::BehaviourOf<LevelManager> {
 public:
  static constexpr const char* kTypeName = "LevelManager";
  static constexpr int kPageSize = MenuRules::kPacksPerPage;
  // Units between two pack panels of a page.
  static constexpr float kPanelStep = 80;

  // Authored.
  engine::GameObject* canvas = nullptr;
  engine::GameObject* TopMenu = nullptr;  // child 0: its background
  engine::GameObject* BottomMenu = nullptr;
  engine::GameObject* BottomMenuBG = nullptr;
  engine::GameObject* ShadowBG = nullptr;
  engine::GameObject* AdBanner = nullptr;
  engine::GameObject* Star = nullptr;  // child 0: its icon
  engine::Text* starText = nullptr;
  engine::GameObject* GoBack = nullptr;
  engine::GameObject* LeftArrow = nullptr;
  engine::GameObject* RightArrow = nullptr;
  engine::GameObject* TitleController = nullptr;
  std::array<engine::Text*, 2> Title{};
  engine::GameObject* ScrollHorizontal = nullptr;
  std::array<engine::GameObject*, 2> ScrollVertical{};
  std::array<engine::GameObject*, 2> PanelParent{};
  engine::GameObject* PanelController = nullptr;
  engine::GameObject* Point1 = nullptr;
  engine::GameObject* Point2 = nullptr;
  engine::GameObject* addOnTemplate = nullptr;     // child 0 the crown, child 1 the lock badge
  engine::GameObject* particleTemplate = nullptr;  // a ParticleUI emitter
  std::string panelLight = "menus/panel_light";
  std::string panelClassic = "menus/panel_classic";
  std::string circle_white = "menus/circle_white";
  std::string circle_white_light = "menus/circle_white_light";
  int menuNumber = 2;
  int panelNumber = level::kPackCount;

  // Authored: the debug console.
  engine::GameObject* debugConsole = nullptr;
  engine::GameObject* debugPub = nullptr;  // a label child 0, its image child 1
  engine::Text* debugPubText = nullptr;
  engine::Text* debugCount = nullptr;
  engine::Text* debugLanguageText = nullptr;
  engine::Text* debugCustomText = nullptr;
  std::string valid = "menus/debug_valid";
  std::string unvalid = "menus/debug_unvalid";

  // Working state.
  int panelView = 0;
  std::vector<engine::Text*> lockNumber;
  engine::GameObject* starImage = nullptr;
  engine::GameObject* backImage = nullptr;
  engine::GameObject* leftArrowImage = nullptr;
  engine::GameObject* rightArrowImage = nullptr;
  std::array<engine::GameObject*, level::kPackCount> Panel{};
  std::array<engine::GameObject*, level::kPackCount> Progress{};
  std::array<engine::Text*, level::kPackCount> panelTitle{};
  std::array<engine::Text*, level::kPackCount> panelDifficulty{};
  std::array<engine::GameObject*, level::kPackCount> panelImage{};
  float titleControllerY = 10;
  float panelLag = 0;
  float canvasHeight = 0;
  float topBarHeight = 0;
  float bottomBarHeight = 0;
  bool fingerIsDown = false;
  bool fingerDown = false;
  bool startAnim = false;
  bool gamePaused = true;
  bool actionDone = false;
  bool unlockAd = false;
  bool lockAd = false;
  int debugNumb = 0;
  ScrollHorizontalManager* shm = nullptr;
  std::string lastSound;  // for the driver

  void Awake() override;
  void Start() override;
  void Update() override;

  // Building: the 28 panels from the progress and the stars, then their texts.
  void LevelMenuSet();
  void TextSet();
  void FontSizeSet();
  void CheckPoints();
  void SizeSet();
  void PositionSet();

  // Handlers.
  void GoToChartMenu(int chartNumber);
  void GoBackToMainMenu();
  void GoToRight();
  void GoToLeft();
  // The back key: closes the debug console when it is open, else presses the back button.
  void BackKey();

  // The debug console's handlers.
  void OpenDebugConsole();
  void AddStar();
  void ChangeLanguage();
  void ToggleAd();
  void SaveDebugChanges();
  void CloseDebugConsole();

  // Shows or hides the arrows for the page now shown; started by the arrows and the switcher.
  engine::Routine CheckArrow();
  void PlaySound(const std::string& sound);
  // Both arrow buttons at once, while the pages move.
  void SetArrowsInteractable(bool on);

  void Inspect(engine::Fields& f) const override;

 private:
  engine::Routine EntrySequence();
  engine::Routine CrownReward(engine::GameObject* crown);
  engine::Routine LeaveToChart();
  engine::Routine LeaveToMainMenu();
  engine::Routine LeavePages();
  engine::Routine ChangePanelScale(engine::GameObject* target, float to, engine::AnimationCurve curve, float s);
  engine::GameObject* ShownPage() const { return PanelParent[static_cast<std::size_t>(panelView)]; }
  engine::GameObject* PageTitle() const;
  float PageContentHeight() const;
  float UsableHeight() const;
  int crownPack_ = -1;
};

}  // namespace kavo
