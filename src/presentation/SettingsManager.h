#pragma once
// A settings panel that reads the switches from the preferences store when its screen starts
// and labels them in the current language. Its switches change silently.
#include <string>

#include "engine/Behaviour.h"
#include "engine/ui/Image.h"
#include "presentation/SoundSwitches.h"
#include "engine/ui/Text.h"

namespace kavo {

class SettingsManager : public engine::BehaviourOf<SettingsManager>, public SwitchPictures {
 public:
  static constexpr const char* kTypeName = "SettingsManager";

  engine::Text* musicText = nullptr;
  engine::Text* soundText = nullptr;
  engine::Text* privacyText = nullptr;

  void Start() override { LoadSettings(); }

  void LoadSettings();
  void ToggleSound();
  void ToggleMusic();

  void RemapReferences(const RefMap& map) override {
    RemapPictures(map);
    musicText = map.MapAs(musicText);
    soundText = map.MapAs(soundText);
    privacyText = map.MapAs(privacyText);
  }
};

}  // namespace kavo
