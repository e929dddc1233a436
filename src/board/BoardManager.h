#pragma once
// The board screen's interface layer: the bottom menu and level label, the entry animation,
// the win screen with its saving and celebration, the ways off the board (BoardManagerLeave.cpp), the
// hint button with its rewarded unlock (BoardManagerHints.cpp) and the small pop-ups: settings,
// the first-tutorial offer, the rating and the thanks (BoardManagerPopUps.cpp). The rules it
// shows live in its BoardSession: why play is paused, the level time, the glow schedule and
// what a win decides.
#include <array>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/ui/Text.h"
#include "state/BoardSession.h"

namespace kavo {

class GameManager;
class TutorialManager;
class CorePauseMenu;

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

  // Authored: the hint button's parts and the reward offer.
  engine::GameObject* hintImage = nullptr;  // the button's picture (child 0 of ButtonHint)
  engine::GameObject* hintBulb = nullptr;
  engine::GameObject* hintBulbShine = nullptr;
  engine::GameObject* hintBgShine = nullptr;
  engine::GameObject* hintSlider = nullptr;  // carries a Slider from 0 to 1
  engine::GameObject* hintCounter = nullptr;
  engine::Text* hintCounterText = nullptr;
  std::string blueButton = "ui/btn_hint_unlocked";
  std::string purpleButton = "ui/btn_hint";
  engine::GameObject* rewardContainer = nullptr;
  engine::GameObject* rewardBG = nullptr;  // also the offer's close button
  engine::GameObject* rewardBody = nullptr;  // children 1 and 2 are skip and watch
  engine::Text* rewardSentence = nullptr;
  engine::Text* skipText = nullptr;
  engine::Text* watchText = nullptr;

  // Authored: the pop-ups, each a container, a dark background and a body.
  TutorialManager* tm = nullptr;
  CorePauseMenu* pauseMenu = nullptr;
  engine::GameObject* settingsContainer = nullptr;
  engine::GameObject* settingsBG = nullptr;
  engine::GameObject* settingsBody = nullptr;
  engine::GameObject* musicButton = nullptr;
  engine::GameObject* soundButton = nullptr;
  engine::GameObject* tutorialButton = nullptr;
  engine::Text* optionsTitle = nullptr;
  engine::Text* musicText = nullptr;
  engine::Text* soundText = nullptr;
  engine::Text* tutorialText = nullptr;
  engine::GameObject* tutoFirstContainer = nullptr;
  engine::GameObject* tutoFirstBG = nullptr;
  engine::GameObject* tutoFirstBody = nullptr;  // children 1 and 2 are skip and see
  engine::Text* tutoFirstTitle = nullptr;
  engine::GameObject* rateUsContainer = nullptr;
  engine::GameObject* rateUsBG = nullptr;
  engine::GameObject* rateUsBody = nullptr;
  engine::GameObject* rateUsButton = nullptr;
  engine::GameObject* rateUsStars = nullptr;  // the five star images are its children
  std::string starFull = "win/star";
  std::string starEmpty = "win/star_slot";
  engine::Text* rateTitle = nullptr;
  engine::Text* rateSentence = nullptr;
  engine::Text* rateButtonText = nullptr;
  engine::GameObject* afterRateContainer = nullptr;
  engine::GameObject* afterRateBG = nullptr;  // also its close button
  engine::GameObject* afterRateBody = nullptr;
  engine::Text* rateThanks = nullptr;
  engine::GameObject* comingSoonContainer = nullptr;
  // The debug panel, opened by ten presses on the level label: it opens the pop-ups the
  // board's own flow seldom shows.
  engine::GameObject* DebugContainer = nullptr;
  engine::GameObject* debugBody = nullptr;
  // The app's store page, opened by a high rating; from the kit's settings record.
  std::string storePageUrl;

  // How long the screen waits for a rewarded video's answer before it plays on without it.
  static constexpr float kRewardedTimeout = 20;
  // Presses on the level label that open the debug panel.
  static constexpr int kDebugPresses = 10;

  // Working state.
  float canvasWidth = 0;
  float canvasHeight = 0;
  int chart = 0;
  int level = 0;
  std::string gaLevel;
  bool start = false;
  float buttonScale = 1;
  bool showUnlockPopUp = false;
  bool continued = false;
  int winStarsShown = 0;  // stars of the win screen that have landed
  bool popUpAnim = false;
  bool sendToOurPage = false;
  bool rewardOpen = false;
  int debugNumb = 0;  // presses on the level label towards the debug panel

  // The level's rules state: the pause reasons, the level time, the glow, the win.
  BoardSession& session() { return session_; }
  const BoardSession& session() const { return session_; }
  bool gamePaused() const { return session_.paused(); }
  bool won() const { return session_.won(); }

  void Awake() override;
  void Start() override;
  void Update() override;

  // Sizes the bottom menu, its buttons, the level label and the black cover from the menu
  // heights in canvas units.
  // Canvas units between the top of the screen (or of its safe area) and the level label.
  static constexpr float kLevelLabelTopGap = 6;
  // The soft bar behind the bottom buttons, when they have their full size of 53.
  static constexpr float kBottomBarHeight = 70;
  // The menus from the layout's canvas heights; the insets keep them out of the screen's unsafe
  // margins.
  void SizePositionSet(float bottom, float top, float topInset = 0, float bottomInset = 0);
  // The reset button: sends the placed blocks home unless the screen is paused.
  void Reset();
  // The menu button: back to the level chart, unless the screen is paused.
  void QuitBoard();
  // The back key: closes the top pop-up by its own close button when one is open, else presses
  // the menu button.
  void BackKey();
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

  // Hints.
  void UseHint();
  void MinusHint();
  void OpenRewardScreen();
  void CloseRewardScreen();
  void LaunchVideoReward();
  // The rewarded video's answer: true when the reward was earned.
  void RewardedPlayed(bool complete);

  // Pop-ups.
  void OpenSettings();
  void CloseSettings();
  void ShowFirstTuto();
  void CloseFirstTuto(bool skip);
  void OpenRateUsPopUp();
  void UpdateStarsRateUs(int stars);
  void ClickOnRateUsBtn();
  void CloseRateUsPopUp(bool stay);
  void CloseAfterRateUsPopUp();
  // The level label: the tenth press and every later one open the debug panel, while play runs.
  void LevelLabelPressed();
  void OpenDebugContainer();
  void CloseDebugContainer();
  // 0 the reward offer, 1 the first-tutorial offer, 2 the unlock notice, 3 the rating.
  void OpenFromDebug(int pos);

  // Every label in the chosen language's font, and their sizes fitted to their boxes.
  void TextSet();
  void FontSet();
  // Right-to-left placement of the win screen's texts.
  void SetArabicText();

  void Inspect(engine::Fields& f) const override;
  void OnDestroy() override;

 private:
  engine::Routine HintTimerRunning();
  engine::Routine HintEndAnimation();
  // The glow's pictures for this frame of the schedule.
  void ShowGlow(GlowSchedule::Step step);
  engine::Routine RewardScreenIn();
  engine::Routine RewardScreenOut();
  engine::Routine RewardTimeout(int request);
  void ShowVideo();
  static void RewardedAnswer(int request, bool complete);
  void SetInteractable(engine::GameObject* g, bool on);
  void PopUpIn(engine::GameObject* container, engine::GameObject* bg, engine::GameObject* body, float height);
  void PopUpOut(engine::GameObject* bg, engine::GameObject* body);
  void SetSwitches(bool on);
  engine::Routine SettingsOpened();
  engine::Routine SettingsClosed();
  engine::Routine FirstTutoClosed(bool skip);
  engine::Routine RateUsClosed(bool stay);
  engine::Routine AfterRateIn();
  engine::Routine AfterRateOut();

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

  BoardSession session_;
  engine::GameObject* blackBGMask_ = nullptr;
  static inline BoardManager* live_ = nullptr;  // the board a rewarded answer goes to
  static inline int videoRequest_ = 0;         // the answer awaited; older ones are stale
  bool awaitingVideo_ = false;
  static void ResetStatics() {
    live_ = nullptr;
    videoRequest_ = 0;
  }
  static inline const bool registered_ = engine::ProcessState::Register("BoardManager", &ResetStatics);
};

}  // namespace kavo
