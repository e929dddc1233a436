#include "presentation/CorePauseMenu.h"

#include "engine/Log.h"
#include "menus/StaticData.h"
#include "presentation/SoundManager.h"
#include "presentation/SoundSwitches.h"

namespace kavo {
namespace {

void Show(engine::Image* img, const std::string& sprite) {
  if (img) img->sprite = sprite;
}

void PlayToggle() {
  if (SoundManager::instance) SoundManager::instance->PlaySound("toggle");
}

}  // namespace

void CorePauseMenu::ToggleSound() {
  if (StaticData::hasSound) {
    SoundSwitches::SetSound(false);
    Show(soundImg, noSoundSprite);
  } else {
    SoundSwitches::SetSound(true);
    Show(soundImg, soundSprite);
    PlayToggle();  // only now audible: the player hears that sound came back
  }
}

void CorePauseMenu::ToggleMusic() {
  PlayToggle();
  const bool on = !StaticData::hasMusic;
  Show(musicImg, on ? musicSprite : noMusicSprite);
  SoundSwitches::SetMusic(on);
}

void CorePauseMenu::BuildTargetPauseMenu() {
  if (targetBuilt) return;
  targetBuilt = true;
  Show(musicImg, StaticData::hasMusic ? musicSprite : noMusicSprite);
  Show(soundImg, StaticData::hasSound ? soundSprite : noSoundSprite);
}

void CorePauseMenu::OpenTutorials() {
  if (openTutorial) openTutorial();
}

void CorePauseMenu::OpenThemesMenu() { engine::Debug::Log("themes"); }

void CorePauseMenu::ConnectToFB() { engine::Debug::Log("facebook"); }

void CorePauseMenu::SendEmail() { engine::Debug::Log("écrire email"); }

void CorePauseMenu::Inspect(engine::Fields& f) const {
  f.Add("targetBuilt", targetBuilt);
  f.Add("musicSprite", musicImg ? musicImg->sprite : std::string());
  f.Add("soundSprite", soundImg ? soundImg->sprite : std::string());
}

}  // namespace kavo
