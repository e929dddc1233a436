#include "presentation/AudioPlayers.h"

#include "engine/GameObject.h"
#include "presentation/MusicManager.h"
#include "presentation/SoundBank.h"
#include "presentation/SoundManager.h"

namespace kavo {

void CreateAudioPlayers() {
  auto* soundObject = engine::GameObject::Create("SoundManager");
  soundObject->AddComponent<engine::AudioSource>();
  auto* sound = soundObject->AddComponent<SoundManager>();
  // A copy removes itself before it plays anything, so it needs no clips.
  if (!SoundManager::instance) {
    sound->pop = SoundBank::Get("start");
    sound->poop = SoundBank::Get("close");
    sound->woosh = SoundBank::Get("open");
    sound->change = SoundBank::Get("switch");
    sound->back = SoundBank::Get("back");
    sound->toggle = SoundBank::Get("toggle");
    sound->crown = SoundBank::Get("crown");
    sound->crownmenu = SoundBank::Get("crownmenu");
    sound->crownding = SoundBank::Get("ding");
    sound->star = {SoundBank::Get("star0"), SoundBank::Get("star1"), SoundBank::Get("star2")};
  }

  auto* musicObject = engine::GameObject::Create("MusicManager");
  musicObject->AddComponent<engine::AudioSource>();
  musicObject->AddComponent<MusicManager>();  // its playlist is the bank's tracks, made on first play
}

}  // namespace kavo
