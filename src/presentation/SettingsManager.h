#pragma once
// A settings panel that reads the switches from the preferences store when its screen starts
// and labels them in the current language. Its switches change silently.
#include <string>

#include "engine/Behaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kavo {

class SettingsManager : public engine::BehaviourOf<SettingsManager> {
 public:
  static constexpr const char* kTypeName = "SettingsManager";

  std::string musicSprite = "settings/music_on";
  std::string noMusicSprite = "settings/music_off";
  std::string soundSprite = "settings/sound_on";
  std::string noSoundSprite = "settings/sound_off";
  engine::Image* musicImg = nullptr;
  engine::Image* soundImg = nullptr;
  engine::Text* musicText = nullptr;
  engine::Text* soundText = nullptr;
  engine::Text* privacyText = nullptr;

  void Start() override { LoadSettings(); }

  void LoadSettings();
  void ToggleSound();
  void ToggleMusic();

  void RemapReferences(const RefMap& map) override {
    musicImg = map.MapAs(musicImg);
    soundImg = map.MapAs(soundImg);
    musicText = map.MapAs(musicText);
    soundText = map.MapAs(soundText);
    privacyText = map.MapAs(privacyText);
  }
};

}  // namespace kavo
