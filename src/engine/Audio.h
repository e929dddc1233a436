#pragma once
// Sound as the engine sees it: clips are PCM made in code, a device plays them. A short clip
// holds its samples; a long one (a music track) is made while it plays, a block at a time, so
// it never sits in memory whole. The front end installs the real device; without one
// everything plays silently.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Makes a streamed clip's samples in order from its first frame.
class AudioReader {
 public:
  virtual ~AudioReader() = default;
  // Writes up to `frames` frames (interleaved when stereo) and returns how many it wrote;
  // fewer than asked only at the end of the clip.
  virtual std::size_t Read(int16_t* out, std::size_t frames) = 0;
};

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;                  // interleaved when 2
  std::vector<int16_t> samples;      // frames * channels values; empty when streamed
  // A streamed clip: its length in frames, and a fresh reader at its start for each play.
  std::size_t streamFrames = 0;
  std::function<std::unique_ptr<AudioReader>()> openStream;

  bool streamed() const { return static_cast<bool>(openStream); }
  std::size_t Frames() const {
    if (streamed()) return streamFrames;
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
  float Length() const {
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(Frames()) / sampleRate) : 0.f;
  }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Every sample of a clip, read whole: for tools and tests, never for play.
std::vector<int16_t> ReadWhole(const AudioClip& clip);

// One playing clip is a voice. Ids are never reused within a process.
class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;
  // Starts the clip; returns a voice id, or -1 when it could not be played.
  virtual int Play(const AudioClipPtr& clip, float volume) = 0;
  virtual void Stop(int voice) = 0;
  virtual bool IsPlaying(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
};

// A fresh voice id, shared by every device so that ids stay unique across device changes.
int NextVoiceId();

// The installed device; a silent device that still reports clip lengths when none is set.
IAudioDevice& Audio();
void SetAudioDevice(IAudioDevice* device);  // nullptr restores the silent device

}  // namespace engine
