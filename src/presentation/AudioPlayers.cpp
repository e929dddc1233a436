#include "presentation/AudioPlayers.h"

#include "engine/GameObject.h"
#include "presentation/MusicManager.h"
#include "presentation/SoundManager.h"

namespace kavo {

void CreateAudioPlayers() {
  // Both players take their clips from the sound bank when they first play them; building a
  // scene synthesises nothing.
  auto* soundObject = engine::GameObject::Create("SoundManager");
  soundObject->AddComponent<engine::AudioSource>();
  soundObject->AddComponent<SoundManager>();

  auto* musicObject = engine::GameObject::Create("MusicManager");
  musicObject->AddComponent<engine::AudioSource>();
  musicObject->AddComponent<MusicManager>();
}

}  // namespace kavo
