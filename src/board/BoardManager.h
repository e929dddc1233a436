#pragma once
// The board screen's interface layer: the bottom menu and level label, the pause flag that
// blocks play while the screen animates, and the entry animation.
#include <string>

#include <nlohmann/json_fwd.hpp>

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

  // Working state.
  float canvasWidth = 0;
  float canvasHeight = 0;
  int chart = 0;
  int level = 0;
  std::string gaLevel;
  bool gamePaused = false;
  bool start = false;
  float buttonScale = 1;

  void Awake() override;
  void Start() override;

  // Sizes the bottom menu, its buttons, the level label and the black cover from the menu
  // heights in canvas units.
  void SizePositionSet(float bottom, float top);
  // The reset button: sends the placed blocks home unless the screen is paused.
  void Reset();
  // The record of the chosen level from the catalogue; null when it is not there.
  nlohmann::json LoadLevel() const;
  // The level is complete: play stops here.
  void Win();

  // Every label in the chosen language's font, and their sizes fitted to their boxes.
  void TextSet();
  void FontSet();

  // "01".."09", then "10".."80".
  static std::string LevelNumberText(int levelIndex);

  void Inspect(engine::Fields& f) const override;

 private:
  engine::Routine AnimationStart();
  engine::Routine FontSequence();
  engine::GameObject* Image(engine::GameObject* holder) const { return holder ? holder->GetChild(0) : nullptr; }

  engine::GameObject* blackBGMask_ = nullptr;
};

}  // namespace kavo
