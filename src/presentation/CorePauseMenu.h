#pragma once
// The sound and music switches of the settings pop-ups of the main menu and the board, and the
// pop-up's few other buttons.
#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/ui/Image.h"
#include "presentation/SoundSwitches.h"

namespace kavo {

class CorePauseMenu : public engine::BehaviourOf<CorePauseMenu>, public SwitchPictures {
 public:
  static constexpr const char* kTypeName = "CorePauseMenu";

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
    RemapPictures(map);
  }
};

}  // namespace kavo
