#pragma once
// Plays one clip at a time through the installed audio device.
#include "engine/Audio.h"
#include "engine/Behaviour.h"

namespace engine {

class AudioSource : public BehaviourOf<AudioSource> {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  AudioClipPtr clip;
  float volume = 1;
  bool mute = false;  // read when a clip starts; SetMute also silences the playing one

  // Starts `clip` from the beginning, cutting what this source played before.
  void Play();
  void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1);
  void Stop();
  // Mutes or unmutes, the clip playing now included (it goes on playing, unheard).
  void SetMute(bool muted);
  bool isPlaying() const;
  // The clip's length in seconds (0 without a clip).
  float clipLength() const { return clip ? clip->Length() : 0; }
  int playCount() const { return playCount_; }
  const std::string& lastPlayed() const { return lastPlayed_; }

  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }
  void Inspect(Fields& f) const override;

 private:
  int voice_ = -1;
  double startedAt_ = -1;
  float playingLength_ = 0;
  float voiceVolume_ = 1;  // the volume the playing voice was started with
  int playCount_ = 0;
  std::string lastPlayed_;
};

}  // namespace engine
