#pragma once
// Sound as the engine sees it: clips are PCM buffers made in code, a device plays them.
// The front end installs the real device; without one everything plays silently.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;                  // interleaved when 2
  std::vector<int16_t> samples;      // frames * channels values

  float Length() const {
    return sampleRate > 0 && channels > 0
               ? static_cast<float>(samples.size()) / static_cast<float>(channels * sampleRate)
               : 0.f;
  }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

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
