/*
 * Flips sound and music for a settings pop-up, taking the current state from StaticData, passing
 * the new one to SoundSwitches and showing it on the inherited pictures. The remaining buttons
 * call a callback or write a log line.
 */
#include "presentation/CorePauseMenu.h"

#include "engine/Log.h"
#include "state/StaticData.h"
#include "presentation/SoundManager.h"
#include "presentation/SoundSwitches.h"

namespace kavo {
namespace {

void PlayToggle() {
  if (SoundManager::instance) SoundManager::instance->PlaySound("toggle");
}

}  // namespace

void CorePauseMenu::ToggleSound() {
  if (StaticData::hasSound) {
    SoundSwitches::SetSound(false);
    ShowSound(false);
  } else {
    SoundSwitches::SetSound(true);
    ShowSound(true);
    PlayToggle();  // only now audible: the player hears that sound came back
  }
}

void CorePauseMenu::ToggleMusic() {
  PlayToggle();
  // Worked out once, before SetMusic runs, so the picture and the switch get the same value.
  const bool on = !StaticData::hasMusic;
  ShowMusic(on);
  SoundSwitches::SetMusic(on);
}

void CorePauseMenu::BuildTargetPauseMenu() {
  // Later calls do nothing; from then on the two toggles keep the pictures up to date.
  if (targetBuilt) return;
  targetBuilt = true;
  ShowMusic(StaticData::hasMusic);
  ShowSound(StaticData::hasSound);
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
