#pragma once
// The board screen's interface layer: the bottom menu and level label, the pause flag that
// blocks play while the screen animates, the entry animation, the level time, the win screen
// with its rating, saving and celebration, and the ways off the board (BoardManagerLeave.cpp).
#include <array>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace kavo {

class GameManager;

class BoardManager : public engine::BehaviourOf<BoardManager> {
 public:
  static constexpr const char* kTypeName = "BoardManager";

  // Authored.
  GameManager* gm = nullptr;
  engine::GameObject* BottomMenu = nullptr;
  engine::GameObject* Level = nullptr;  // the level label; child 0 is its image
  engine::GameObject* ButtonReset = nullptr;
  engine::GameObject* ButtonHint = nullptr;
  engine::GameObject* ButtonSettings = nullptr;
  engine::GameObject* ButtonMenu = nullptr;
  engine::GameObject* BlackBG = nullptr;  // a group; child 0 is the mask
  engine::GameObject* blackImage = nullptr;
  engine::GameObject* AdBanner = nullptr;
  engine::Text* levelText = nullptr;

  // Authored: the win screen.
  engine::GameObject* winContainer = nullptr;
  engine::GameObject* winBG = nullptr;
  engine::GameObject* winBody = nullptr;
  engine::GameObject* winTextContainer = nullptr;  // child 0 the title, child 1 the sentence group
  engine::GameObject* crown = nullptr;
  engine::GameObject* continueButton = nullptr;
  std::vector<engine::GameObject*> winStars;  // the three star places
  engine::GameObject* bigShinyStar = nullptr;  // template of a won star, carries ShinyStar
  engine::GameObject* particleEmitter = nullptr;  // template, carries ParticleUI
  engine::GameObject* UnlockContainer = nullptr;
  engine::Text* unlockText = nullptr;
  engine::Text* unlockTitle = nullptr;
  engine::Text* winTitle = nullptr;
  engine::Text* winSentence1 = nullptr;
  engine::Text* winSentence2 = nullptr;
  engine::Text* continueText = nullptr;
  engine::Text* winPercent = nullptr;
  engine::Text* moveTitle = nullptr;
  engine::Text* hintTitle = nullptr;
  engine::Text* movesText = nullptr;
  engine::Text* hintsText = nullptr;
  engine::Text* minutesText = nullptr;
  engine::Text* secondsText = nullptr;
  engine::Text* pointsText = nullptr;  // the colon between minutes and seconds

  // Working state.
  float canvasWidth = 0;
  float canvasHeight = 0;
  int chart = 0;
  int level = 0;
  std::string gaLevel;
  bool gamePaused = false;
  bool start = false;
  float buttonScale = 1;
  float timer = 0;  // seconds of unpaused play
  bool won = false;
  bool showUnlockPopUp = false;
  bool continued = false;
  int winStarsShown = 0;  // stars of the win screen that have landed

  void Awake() override;
  void Start() override;
  void Update() override;

  // Sizes the bottom menu, its buttons, the level label and the black cover from the menu
  // heights in canvas units.
  void SizePositionSet(float bottom, float top);
  // The reset button: sends the placed blocks home unless the screen is paused.
  void Reset();
  // The menu button: back to the level chart, unless the screen is paused.
  void QuitBoard();
  // The win screen's continue button: the next level, or the pack menu and its crown reward
  // after the last level of a pack.
  void ContinueBtn();
  // Whether the next board opens the rating pop-up.
  static bool CheckIfRateUs();
  // The celebration is over: rate, save and show the win screen.
  void Win(int hints, int moves, int blocks);
  // Moves, hints and the play time as minutes and seconds.
  void PrepareWinScreen(int moves, int hints);
  // The pack's share won, clamped to 0..100, with one decimal.
  void PrepareWinPercent(float percent);
  // Shows the notice when this win's stars crossed the threshold of a pack.
  void CheckUnlockStage(int stars);

  // Every label in the chosen language's font, and their sizes fitted to their boxes.
  void TextSet();
  void FontSet();
  // Right-to-left placement of the win screen's texts.
  void SetArabicText();

  void Inspect(engine::Fields& f) const override;

 private:
  engine::Routine AnimationStart();
  engine::Routine WinScreen(int stars);
  engine::Routine DisplayPercent(float amount);
  engine::Routine DisplayStars(int stars);
  engine::Routine FadeIn(float seconds, engine::GameObject* img);
  engine::Routine StarAuraExpand(float seconds, engine::GameObject* img);
  engine::Routine DisplayCrown();
  engine::Routine LeaveToChart();
  engine::Routine ContinueSequence();
  void PlayInterfaceSound(const std::string& sound, float volume);
  engine::Routine FontSequence();
  engine::GameObject* Image(engine::GameObject* holder) const { return holder ? holder->GetChild(0) : nullptr; }

  engine::GameObject* blackBGMask_ = nullptr;
};

}  // namespace kavo
