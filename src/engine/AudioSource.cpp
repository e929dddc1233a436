/*
 * Keeps at most one voice per source: starting a clip stops the old voice, then records the start
 * time, length and volume that isPlaying and SetMute read later. A start time of -1 means stopped.
 */
#include "engine/AudioSource.h"


#include "engine/Time.h"

namespace engine {

void AudioSource::Play() {
  if (!clip) return;
  PlayOneShot(clip, 1);
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!c) return;
  Stop();
  voiceVolume_ = volume * volumeScale;
  voice_ = Audio().Play(c, mute ? 0.f : voiceVolume_);
  // Without a device the source still "plays" for the clip's length, so timing logic holds.
  startedAt_ = Time::unscaledTimeAsDouble;
  playingLength_ = c->Length();
  ++playCount_;
  lastPlayed_ = c->name;
}

void AudioSource::Stop() {
  if (voice_ >= 0) Audio().Stop(voice_);
  voice_ = -1;
  startedAt_ = -1;
}

void AudioSource::SetMute(bool muted) {
  mute = muted;
  if (voice_ >= 0) Audio().SetVolume(voice_, muted ? 0.f : voiceVolume_);
}

bool AudioSource::isPlaying() const {
  if (startedAt_ < 0) return false;
  // With a start time but no voice id, the clock decides: a 2 s clip started at 10 counts as
  // playing until 12.
  if (voice_ >= 0) return Audio().IsPlaying(voice_);
  return Time::unscaledTimeAsDouble - startedAt_ < playingLength_;
}

void AudioSource::Inspect(Fields& f) const {
  f.Add("clip", clip ? clip->name : "");
  f.Add("volume", volume);
  f.Add("mute", mute);
  f.Add("isPlaying", isPlaying());
  f.Add("playCount", playCount_);
  f.Add("lastPlayed", lastPlayed_);
}

}  // namespace engine
