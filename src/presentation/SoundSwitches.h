#pragma once
// The sound and music switches as the settings panels change them: the global flag, its stored
// form (the presence of "nosound" / "nomusic") and, for music, the live player.
#include <string>

#include "engine/Component.h"
#include "engine/ui/Image.h"

namespace kavo {

// The switch pictures of a settings panel and the two images they are shown on.
struct SwitchPictures {
  std::string musicSprite = "settings/music_on";
  std::string noMusicSprite = "settings/music_off";
  std::string soundSprite = "settings/sound_on";
  std::string noSoundSprite = "settings/sound_off";
  engine::Image* musicImg = nullptr;
  engine::Image* soundImg = nullptr;

  void ShowMusic(bool on) const {
    if (musicImg) musicImg->sprite = on ? musicSprite : noMusicSprite;
  }
  void ShowSound(bool on) const {
    if (soundImg) soundImg->sprite = on ? soundSprite : noSoundSprite;
  }
  void RemapPictures(const engine::Component::RefMap& map) {
    musicImg = map.MapAs(musicImg);
    soundImg = map.MapAs(soundImg);
  }
};

}  // namespace kavo

namespace kavo::SoundSwitches {

void SetSound(bool on);
// Also stops the music player, or starts it again, when one exists.
void SetMusic(bool on);

}  // namespace kavo::SoundSwitches
