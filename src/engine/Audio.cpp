#include "engine/Audio.h"

#include <atomic>
#include <chrono>
#include <unordered_map>

namespace engine {
namespace {

// Plays nothing, but a voice counts as playing for the length of its clip, so code that
// waits for a sound to end behaves the same with or without a sound card.
class SilentAudio final : public IAudioDevice {
 public:
  int Play(const AudioClipPtr& clip, float /*volume*/) override {
    if (!clip) return -1;
    Prune();
    const int voice = NextVoiceId();
    const auto length = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(clip->Length()));
    ends_[voice] = Clock::now() + length;
    return voice;
  }

  void Stop(int voice) override { ends_.erase(voice); }

  bool IsPlaying(int voice) override {
    const auto it = ends_.find(voice);
    return it != ends_.end() && Clock::now() < it->second;
  }

  void SetVolume(int /*voice*/, float /*volume*/) override {}

 private:
  using Clock = std::chrono::steady_clock;

  void Prune() {
    const auto now = Clock::now();
    std::erase_if(ends_, [now](const auto& entry) { return entry.second <= now; });
  }

  std::unordered_map<int, Clock::time_point> ends_;
};

SilentAudio& Silent() {
  static SilentAudio device;
  return device;
}

IAudioDevice* installed = nullptr;

}  // namespace

std::vector<int16_t> ReadWhole(const AudioClip& clip) {
  if (!clip.streamed()) return clip.samples;
  std::vector<int16_t> out;
  const auto channels = static_cast<std::size_t>(clip.channels > 0 ? clip.channels : 1);
  std::unique_ptr<AudioReader> reader = clip.openStream();
  if (!reader) return out;
  constexpr std::size_t kBlock = 4096;
  for (;;) {
    const std::size_t at = out.size();
    out.resize(at + kBlock * channels);
    const std::size_t got = reader->Read(out.data() + at, kBlock);
    out.resize(at + got * channels);
    if (got < kBlock) return out;
  }
}

int NextVoiceId() {
  static std::atomic<int> next{1};
  return next.fetch_add(1);
}

IAudioDevice& Audio() { return installed ? *installed : Silent(); }

void SetAudioDevice(IAudioDevice* device) { installed = device; }

}  // namespace engine
