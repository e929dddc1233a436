#pragma once
// The background music: an endless playlist, clip after clip with a second of silence between
// them. One lives for the whole process; switching music off and on resumes at the next clip.
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Behaviour.h"

namespace kavo {

class MusicManager : public engine::BehaviourOf<MusicManager> {
 public:
  static constexpr const char* kTypeName = "MusicManager";
  static inline MusicManager* instance = nullptr;

  // The playlist. Left empty, it is the sound bank's streamed tracks, measured only when music
  // first plays: that takes a while and is not needed while music is off.
  std::vector<engine::AudioClipPtr> clips;
  float volume = 0.5f;
  engine::AudioSource* AS = nullptr;
  int currentClip = 0;   // the clip to play next
  engine::Coroutine co;  // the pending next-song timer

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void PlayMusic();
  void StopMusic();

  void Inspect(engine::Fields& f) const override;
  void RemapReferences(const RefMap& map) override { AS = map.MapAs(AS); }

 private:
  engine::Routine PlayNextSong(float delay);
  engine::Routine WaitForTracks();
};

}  // namespace kavo
