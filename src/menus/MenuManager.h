#pragma once
// The main menu ("MainMenu"): the title, three decorative stars, Play, the settings and
// tutorial buttons over a launch backdrop that fades on the first opening. The first opening
// in the process also loads the progress, chooses the language and asks for the banner; a
// fresh install's Play goes straight to the first level with the first tutorial. The settings
// pop-up (sound, music, privacy page, language) opens over it.
#include <array>
#include <string>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"

namespace kavo {

class CorePauseMenu;
class TutorialManager;

class MenuManager : public engine::BehaviourOf<MenuManager> {
 public:
  static constexpr const char* kTypeName = "MenuManager";

  // Authored.
  engine::GameObject* canvas = nullptr;
  engine::GameObject* Play = nullptr;
  engine::GameObject* Title = nullptr;
  engine::GameObject* TopMenu = nullptr;
  engine::GameObject* BottomMenu = nullptr;
  engine::GameObject* StarContainer = nullptr;  // three children, each with its star as child 0
  engine::GameObject* LaunchBG = nullptr;
  engine::GameObject* ShadowBG = nullptr;
  engine::GameObject* AdBanner = nullptr;
  engine::GameObject* musicButton = nullptr;
  engine::GameObject* soundButton = nullptr;
  engine::GameObject* tutoButton = nullptr;
  engine::GameObject* settingsButton = nullptr;
  std::string titanFont = "titan", notoFont = "noto", moltoFont = "molto";
  engine::GameObject* settingsContainer = nullptr;
  engine::GameObject* settingsBody = nullptr;
  engine::GameObject* settingsBG = nullptr;
  CorePauseMenu* pauseMenu = nullptr;
  TutorialManager* tm = nullptr;
  // The settings pop-up's labels.
  engine::Text* optionsText = nullptr;
  engine::Text* soundText = nullptr;
  engine::Text* musicText = nullptr;
  engine::Text* privacyText = nullptr;
  engine::Text* languageText = nullptr;
  // The attribution event of the Play press.
  std::string playEventToken = "kvplay";

  // Working state.
  engine::GameObject* titleBody = nullptr;
  engine::GameObject* playBody = nullptr;
  engine::GameObject* tutoImage = nullptr;
  engine::GameObject* settingsImage = nullptr;
  std::array<engine::GameObject*, 3> starImage{};
  bool start = false;
  bool firstLaunch = false;
  bool isAnim = false;
  bool leaving = false;
  float canvasHeight = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  void SetLanguage();
  void BuildScene();
  void SizePositionSet();
  void FitEmblem(float usableHeight, float scale);

  // The settings pop-up's labels in the current language.
  void TextSet();

  // Handlers.
  void GoToLevelMenu();
  void OpenSettings();
  void CloseSettings();
  void OpenPrivacySettings();
  void ChangeLanguage();
  // The back key: closes the tutorial or the settings pop-up by its close button; with
  // neither open it does nothing, as the main menu has no way back.
  void BackKey();

  // The name of a language as its speakers write it, for the language button.
  static std::string DisplayName(const std::string& language);

  void Inspect(engine::Fields& f) const override;

 private:
  engine::Routine BuildLater();
  engine::Routine TutorialTexts();
  engine::Routine EntrySequence();
  engine::Routine LeaveSequence();
  engine::Routine SettingsDone(bool hide);
};

}  // namespace kavo
