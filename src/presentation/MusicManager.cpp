#include "presentation/MusicManager.h"

#include "engine/GameObject.h"
#include "state/StaticData.h"
#include "presentation/SoundBank.h"

namespace kavo {

void MusicManager::Awake() {
  if (instance && instance != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance = this;
  gameObject()->DontDestroyOnLoad();
  AS = GetComponent<engine::AudioSource>();
  // The engine's source never repeats a clip by itself; the playlist timer does the repeating.
  if (AS) AS->volume = volume;
}

void MusicManager::Start() {
  if (instance != this) return;
  PlayMusic();
}

void MusicManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MusicManager::PlayMusic() {
  if (!StaticData::hasMusic) return;
  if (co) StopCoroutine(co);
  co = {};
  if (clips.empty()) {
    // The playlist is still being measured: start as soon as it is there.
    if (!SoundBank::MusicReady()) {
      co = StartCoroutine(WaitForTracks());
      return;
    }
    clips = SoundBank::MusicTracks();
  }
  if (!AS || clips.empty()) return;
  if (currentClip < 0 || currentClip >= static_cast<int>(clips.size())) currentClip = 0;
  const engine::AudioClipPtr clip = clips[static_cast<std::size_t>(currentClip)];
  currentClip = (currentClip + 1) % static_cast<int>(clips.size());
  AS->clip = clip;
  AS->Play();
  // A missing clip still waits its second, so a damaged playlist cannot spin.
  co = StartCoroutine(PlayNextSong((clip ? clip->Length() : 0.f) + 1.f));
}

void MusicManager::StopMusic() {
  if (AS) AS->Stop();
  if (co) StopCoroutine(co);
  co = {};
}

engine::Routine MusicManager::WaitForTracks() {
  // Measuring the tracks keeps a core busy for a tenth of a second: not while the scene's first
  // frame is drawn.
  co_await engine::NextFrame();
  SoundBank::PrepareMusic();
  while (!SoundBank::MusicReady()) co_await engine::NextFrame();
  co = {};
  PlayMusic();
}

engine::Routine MusicManager::PlayNextSong(float delay) {
  co_await engine::Seconds(delay);
  co = {};  // this timer has fired; PlayMusic must not stop the routine it is running in
  PlayMusic();
}

void MusicManager::Inspect(engine::Fields& f) const {
  f.Add("isInstance", instance == this);
  f.Add("currentClip", currentClip);
  f.Add("volume", volume);
  f.Add("clips", static_cast<int>(clips.size()));
  f.Add("pending", static_cast<bool>(co));
}

}  // namespace kavo
