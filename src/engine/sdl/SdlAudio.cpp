#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"

namespace engine::sdl {
namespace {

constexpr int kRate = 44100;
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kChannels = 2;
constexpr int kMixChannels = 16;

int ToMixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// A clip converted to the device format. It holds the clip so the pointer used as the cache
// key cannot be reused by another clip while the entry lives.
struct Converted {
  AudioClipPtr clip;
  std::vector<Uint8> pcm;
  Mix_Chunk* chunk = nullptr;
  ~Converted() {
    if (chunk) Mix_FreeChunk(chunk);  // QuickLoad chunks do not own pcm
  }
};

}  // namespace

struct SdlAudio::Impl {
  bool open = false;
  bool ownsSubsystem = false;
  std::unordered_map<const AudioClip*, std::unique_ptr<Converted>> converted;
  struct Voice {
    int channel;
  };
  std::unordered_map<int, Voice> voices;      // live voice id -> channel
  std::vector<int> channelVoice;              // channel -> voice that last started on it
  std::vector<std::uint64_t> channelStarted;  // channel -> start order, to steal the oldest
  std::uint64_t startCounter = 0;

  bool Owns(int voice, int* channel) const {
    const auto it = voices.find(voice);
    if (it == voices.end()) return false;
    const int ch = it->second.channel;
    if (ch < 0 || ch >= static_cast<int>(channelVoice.size()) || channelVoice[ch] != voice)
      return false;
    *channel = ch;
    return true;
  }

  bool ChunkInUse(const Mix_Chunk* chunk) const {
    for (int ch = 0; ch < static_cast<int>(channelVoice.size()); ++ch)
      if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
    return false;
  }

  // Frees conversions nobody can play again (the clip is held only here) and forgets
  // voices that ended, so both maps stay as small as what is sounding.
  void Prune() {
    std::erase_if(voices, [this](const auto& entry) {
      const int ch = entry.second.channel;
      return channelVoice[ch] != entry.first || !Mix_Playing(ch);
    });
    std::erase_if(converted, [this](const auto& entry) {
      return entry.second->clip.use_count() == 1 && !ChunkInUse(entry.second->chunk);
    });
  }

  Converted* Convert(const AudioClipPtr& clip) {
    if (auto it = converted.find(clip.get()); it != converted.end()) return it->second.get();
    if (clip->samples.empty() || clip->sampleRate <= 0 || clip->channels < 1 ||
        clip->channels > 2)
      return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels),
                          clip->sampleRate, kFormat, kChannels, kRate) < 0) {
      Debug::LogWarning("Audio clip " + clip->name + " cannot be converted: " + SDL_GetError());
      return nullptr;
    }
    auto entry = std::make_unique<Converted>();
    entry->clip = clip;
    const int bytes = static_cast<int>(clip->samples.size() * sizeof(int16_t));
    entry->pcm.resize(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(entry->pcm.data(), clip->samples.data(), static_cast<std::size_t>(bytes));
    cvt.buf = entry->pcm.data();
    cvt.len = bytes;
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
      Debug::LogWarning("Audio clip " + clip->name + " cannot be converted: " + SDL_GetError());
      return nullptr;
    }
    const int outBytes = cvt.needed ? cvt.len_cvt : bytes;
    entry->pcm.resize(static_cast<std::size_t>(outBytes));
    entry->chunk = Mix_QuickLoad_RAW(entry->pcm.data(), static_cast<Uint32>(outBytes));
    if (!entry->chunk) return nullptr;
    return converted.emplace(clip.get(), std::move(entry)).first->second.get();
  }

  int OldestChannel() const {
    int oldest = 0;
    for (int ch = 1; ch < static_cast<int>(channelStarted.size()); ++ch)
      if (channelStarted[ch] < channelStarted[oldest]) oldest = ch;
    return oldest;
  }
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
      Debug::LogWarning(std::string("No audio device, sound is off: ") + SDL_GetError());
      return;
    }
    impl_->ownsSubsystem = true;
  }
  // No allowed changes: SDL converts to the card, and our chunks are always in this format.
  if (Mix_OpenAudioDevice(kRate, kFormat, kChannels, 1024, nullptr, 0) < 0) {
    Debug::LogWarning(std::string("No audio device, sound is off: ") + Mix_GetError());
    return;
  }
  impl_->open = true;
  const int channels = Mix_AllocateChannels(kMixChannels);
  impl_->channelVoice.assign(static_cast<std::size_t>(channels), 0);
  impl_->channelStarted.assign(static_cast<std::size_t>(channels), 0);
}

SdlAudio::~SdlAudio() {
  if (impl_->open) {
    Mix_HaltChannel(-1);
    impl_->converted.clear();
    Mix_CloseAudio();
  }
  if (impl_->ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::IsOpen() const { return impl_->open; }

int SdlAudio::Play(const AudioClipPtr& clip, float volume) {
  if (!impl_->open || !clip) return -1;
  impl_->Prune();
  Converted* entry = impl_->Convert(clip);
  if (!entry) return -1;
  int channel = Mix_PlayChannel(-1, entry->chunk, 0);
  if (channel < 0) {
    // Every channel is busy: the newest sound matters more than the oldest.
    channel = impl_->OldestChannel();
    Mix_HaltChannel(channel);
    channel = Mix_PlayChannel(channel, entry->chunk, 0);
    if (channel < 0) return -1;
  }
  Mix_Volume(channel, ToMixVolume(volume));
  const int voice = NextVoiceId();
  impl_->voices[voice] = {channel};
  impl_->channelVoice[static_cast<std::size_t>(channel)] = voice;
  impl_->channelStarted[static_cast<std::size_t>(channel)] = ++impl_->startCounter;
  return voice;
}

void SdlAudio::Stop(int voice) {
  int channel = -1;
  if (impl_->open && impl_->Owns(voice, &channel)) Mix_HaltChannel(channel);
  impl_->voices.erase(voice);
}

bool SdlAudio::IsPlaying(int voice) {
  int channel = -1;
  return impl_->open && impl_->Owns(voice, &channel) && Mix_Playing(channel);
}

void SdlAudio::SetVolume(int voice, float volume) {
  int channel = -1;
  if (impl_->open && impl_->Owns(voice, &channel)) Mix_Volume(channel, ToMixVolume(volume));
}

}  // namespace engine::sdl
