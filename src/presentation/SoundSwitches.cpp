/*
 * Applies a sound or music change to the in-memory flag and the stored preferences together. A key
 * is stored only for off, so a player with no stored keys has switched nothing off.
 */
#include "presentation/SoundSwitches.h"

#include "engine/PlayerPrefs.h"
#include "state/StaticData.h"
#include "presentation/MusicManager.h"

namespace kavo::SoundSwitches {

void SetSound(bool on) {
  StaticData::hasSound = on;
  if (on)
    engine::PlayerPrefs::DeleteKey("nosound");
  else
    engine::PlayerPrefs::SetInt("nosound", 1);
}

void SetMusic(bool on) {
  StaticData::hasMusic = on;
  if (on) {
    engine::PlayerPrefs::DeleteKey("nomusic");
    if (MusicManager::instance) MusicManager::instance->PlayMusic();
  } else {
    engine::PlayerPrefs::SetInt("nomusic", 1);
    if (MusicManager::instance) MusicManager::instance->StopMusic();
  }
}

}  // namespace kavo::SoundSwitches
