#pragma once
// The sound and music switches of the settings pop-ups of the main menu and the board, and the
// pop-up's few other buttons.
#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/ui/Image.h"

namespace kavo {

class CorePauseMenu : public engine::BehaviourOf<CorePauseMenu> {
 public:
  static constexpr const char* kTypeName = "CorePauseMenu";

  std::string musicSprite = "settings/music_on";
  std::string noMusicSprite = "settings/music_off";
  std::string soundSprite = "settings/sound_on";
  std::string noSoundSprite = "settings/sound_off";
  engine::Image* musicImg = nullptr;
  engine::Image* soundImg = nullptr;
  bool targetBuilt = false;
  // Opens the tutorial pop-up of this screen; set by the screen that owns one.
  std::function<void()> openTutorial;

  void ToggleSound();
  void ToggleMusic();
  // Shows the stored state on both switches, the first time only.
  void BuildTargetPauseMenu();
  void OpenTutorials();
  void OpenThemesMenu();
  void ConnectToFB();
  void SendEmail();

  void Inspect(engine::Fields& f) const override;
  void RemapReferences(const RefMap& map) override {
    musicImg = map.MapAs(musicImg);
    soundImg = map.MapAs(soundImg);
  }
};

}  // namespace kavo
