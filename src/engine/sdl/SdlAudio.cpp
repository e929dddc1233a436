#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace engine::sdl {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr std::size_t kMaxVoices = 16;
constexpr Uint16 kDeviceFrames = 1024;  // per callback: about 23 ms
constexpr std::size_t kFeedFrames = 1024;  // source frames put into a voice's stream at a time
constexpr std::size_t kMixFrames = 1024;   // the clock mixes in blocks of this many

// ALSA prints its own errors to standard error, about ten lines when a machine has no sound
// card. SDL loads the library itself; taking the same copy first lets its error printer be
// pointed into our log, where the one "sound is off" line says what matters.
void AlsaError(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  // It repeats itself for every device name SDL tries; the first few lines tell the story.
  static std::atomic<int> told{0};
  if (told++ >= 4) return;
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  Debug::Log(std::string("ALSA: ") + text + " (" + (function ? function : "") + " " + (file ? file : "") + ":" +
             std::to_string(line) + ", " + std::to_string(err) + ")");
}

void QuietAlsa() {
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return false;  // not installed: SDL will not use it either
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(AlsaError);
    return true;  // kept loaded for good, so the handler stays
  }();
  (void)done;
}

// One playing clip. Its stream turns the clip's own format into the mix format; the clip is
// fed in a block at a time as the stream runs low, so nothing converted is kept beyond a block
// or two, and a streamed clip is read no faster than it is heard.
struct Voice {
  int id = -1;
  AudioClipPtr clip;
  std::unique_ptr<AudioReader> reader;  // a streamed clip's
  std::size_t next = 0;                 // a held clip's first frame not yet fed
  SDL_AudioStream* stream = nullptr;
  float volume = 1;
  std::uint64_t order = 0;  // start order, to steal the oldest when all voices sound
  bool fed = false;         // the whole clip is in the stream
  bool over = false;        // and has come out of it

  Voice() = default;
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;
  ~Voice() {
    if (stream) SDL_FreeAudioStream(stream);
  }
};

using VoicePtr = std::unique_ptr<Voice>;

}  // namespace

struct SdlAudio::Impl {
  bool open = false;
  bool ownsSubsystem = false;
  bool lost = false;  // the card went away and none has replaced it yet
  SDL_AudioDeviceID device = 0;

  // Guards everything below: the mix runs on SDL's audio thread or in Advance.
  mutable std::mutex lock;
  std::vector<VoicePtr> voices;
  // Voices that ended while mixing; freed on the main thread, never on the audio thread.
  std::vector<VoicePtr> retired;
  std::vector<float> pulled;       // one voice's share of a block
  std::vector<int16_t> readBlock;  // one block of a streamed clip
  std::uint64_t starts = 0;
  std::uint64_t mixedFrames = 0;
  double streamedSeconds = 0;

  std::vector<float> clockBuffer;  // the clock's output, heard by nobody
  double clockCarry = 0;           // frames owed by the clock, below one

  // Room for everything the audio thread fills, so it does not allocate there.
  Impl() {
    pulled.reserve(4 * kMixFrames * kChannels);
    readBlock.reserve(kFeedFrames * 2);
    retired.reserve(kMaxVoices);
  }

  static void SDLCALL Callback(void* user, Uint8* out, int bytes) {
    static_cast<Impl*>(user)->Mix(reinterpret_cast<float*>(out),
                                  static_cast<std::size_t>(bytes) / (sizeof(float) * kChannels));
  }

  bool OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kDeviceFrames;
    want.callback = Callback;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the card takes, and every voice's stream
    // keeps producing the same format across a change of card.
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) return false;
    SDL_PauseAudioDevice(device, 0);
    return true;
  }

  void CloseDevice() {
    // Not under `lock`: closing waits for the audio thread, which may be waiting for it.
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
  }

  void Feed(Voice& v) {
    const AudioClip& clip = *v.clip;
    const auto channels = static_cast<std::size_t>(clip.channels);
    int put = 0;
    if (v.reader) {
      readBlock.resize(kFeedFrames * channels);
      const std::size_t n = v.reader->Read(readBlock.data(), kFeedFrames);
      if (n > 0) put = SDL_AudioStreamPut(v.stream, readBlock.data(), static_cast<int>(n * channels * sizeof(int16_t)));
      streamedSeconds += static_cast<double>(n) / clip.sampleRate;
      if (n < kFeedFrames) v.fed = true;
    } else {
      const std::size_t n = std::min(kFeedFrames, clip.Frames() - v.next);
      put = SDL_AudioStreamPut(v.stream, clip.samples.data() + v.next * channels,
                               static_cast<int>(n * channels * sizeof(int16_t)));
      v.next += n;
      if (v.next >= clip.Frames()) v.fed = true;
    }
    if (put < 0) v.fed = true;  // out of memory: what is in the stream is all it plays
    if (v.fed) SDL_AudioStreamFlush(v.stream);
  }

  // Adds the voice's next `frames` frames to `out`.
  void Pull(Voice& v, float* out, std::size_t frames) {
    const int bytes = static_cast<int>(frames * kChannels * sizeof(float));
    while (!v.fed && SDL_AudioStreamAvailable(v.stream) < bytes) Feed(v);
    pulled.resize(frames * kChannels);
    const int got = SDL_AudioStreamGet(v.stream, pulled.data(), bytes);
    const std::size_t values = got > 0 ? static_cast<std::size_t>(got) / sizeof(float) : 0;
    for (std::size_t i = 0; i < values; ++i) out[i] += pulled[i] * v.volume;
    if (v.fed && SDL_AudioStreamAvailable(v.stream) == 0) v.over = true;
  }

  void Mix(float* out, std::size_t frames) {
    std::lock_guard guard(lock);
    std::fill(out, out + frames * kChannels, 0.f);
    for (VoicePtr& v : voices) {
      Pull(*v, out, frames);
      if (v->over) retired.push_back(std::move(v));
    }
    std::erase(voices, nullptr);
    for (std::size_t i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
    mixedFrames += frames;
  }

  void MixOnClock(float seconds) {
    clockCarry += static_cast<double>(seconds) * kRate;
    auto frames = static_cast<std::size_t>(clockCarry);
    clockCarry -= static_cast<double>(frames);
    clockBuffer.resize(kMixFrames * kChannels);
    while (frames > 0) {
      const std::size_t n = std::min(frames, kMixFrames);
      Mix(clockBuffer.data(), n);
      frames -= n;
    }
  }

  Voice* Find(int id) const {
    for (const VoicePtr& v : voices)
      if (v->id == id) return v.get();
    return nullptr;
  }

  // Takes the voice out of the mix; the caller frees it once the lock is released.
  VoicePtr Take(int id) {
    for (VoicePtr& v : voices)
      if (v->id == id) {
        VoicePtr out = std::move(v);
        std::erase(voices, nullptr);
        return out;
      }
    return nullptr;
  }

  void FreeRetired() {
    std::vector<VoicePtr> done;
    {
      std::lock_guard guard(lock);
      if (retired.empty()) return;
      done.reserve(kMaxVoices);
      done.swap(retired);
    }
  }
};

SdlAudio::SdlAudio(Output output) : impl_(std::make_unique<Impl>()) {
  if (output == Output::Clock) {
    impl_->open = true;
    return;
  }
  QuietAlsa();
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
      Debug::LogWarning(std::string("No audio device, sound is off: ") + SDL_GetError());
      return;
    }
    impl_->ownsSubsystem = true;
  }
  if (!impl_->OpenDevice()) {
    Debug::LogWarning(std::string("No audio device, sound is off: ") + SDL_GetError());
    return;
  }
  impl_->open = true;
}

SdlAudio::~SdlAudio() {
  impl_->CloseDevice();
  impl_->voices.clear();
  impl_->retired.clear();
  if (impl_->ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::IsOpen() const { return impl_->open; }

int SdlAudio::Play(const AudioClipPtr& clip, float volume) {
  impl_->FreeRetired();
  if (!impl_->open || !clip || clip->channels < 1 || clip->channels > 2 || clip->sampleRate <= 0 ||
      clip->Frames() == 0)
    return -1;
  auto voice = std::make_unique<Voice>();
  voice->clip = clip;
  if (clip->streamed()) {
    voice->reader = clip->openStream();
    if (!voice->reader) return -1;
  }
  voice->stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->sampleRate,
                                     AUDIO_F32SYS, kChannels, kRate);
  if (!voice->stream) {
    Debug::LogWarning("Audio clip " + clip->name + " cannot be converted: " + SDL_GetError());
    return -1;
  }
  voice->volume = std::clamp(volume, 0.f, 1.f);
  voice->id = NextVoiceId();
  const int id = voice->id;
  VoicePtr stolen;
  {
    std::lock_guard guard(impl_->lock);
    if (impl_->voices.size() >= kMaxVoices) {
      // Every voice is busy: the newest sound matters more than the oldest.
      const auto oldest = std::min_element(impl_->voices.begin(), impl_->voices.end(),
                                           [](const VoicePtr& a, const VoicePtr& b) { return a->order < b->order; });
      stolen = impl_->Take((*oldest)->id);
    }
    voice->order = ++impl_->starts;
    impl_->voices.push_back(std::move(voice));
  }
  return id;
}

void SdlAudio::Stop(int voice) {
  VoicePtr stopped;
  {
    std::lock_guard guard(impl_->lock);
    stopped = impl_->Take(voice);
  }
  impl_->FreeRetired();
}

bool SdlAudio::IsPlaying(int voice) {
  std::lock_guard guard(impl_->lock);
  const Voice* v = impl_->Find(voice);
  return v && !v->over;
}

void SdlAudio::SetVolume(int voice, float volume) {
  std::lock_guard guard(impl_->lock);
  if (Voice* v = impl_->Find(voice)) v->volume = std::clamp(volume, 0.f, 1.f);
}

void SdlAudio::Advance(float seconds) {
  if (impl_->open && impl_->device == 0 && seconds > 0) impl_->MixOnClock(seconds);
  impl_->FreeRetired();
}

void SdlAudio::DeviceRemoved(std::uint32_t device) {
  if (!impl_->open || impl_->device == 0 || device != impl_->device) return;
  impl_->CloseDevice();
  if (impl_->OpenDevice()) {
    Debug::LogWarning("The sound card went away; sound goes on on the default one");
    return;
  }
  impl_->lost = true;
  Debug::LogWarning(std::string("The sound card went away and no other opens, sound is silent until one comes: ") +
                    SDL_GetError());
}

void SdlAudio::DeviceAdded() {
  if (!impl_->lost || !impl_->OpenDevice()) return;
  impl_->lost = false;
  Debug::Log("A sound card came back, sound is on again");
}

std::uint32_t SdlAudio::device() const { return impl_->device; }

SdlAudio::Stats SdlAudio::stats() const {
  std::lock_guard guard(impl_->lock);
  Stats s;
  s.onDevice = impl_->device != 0;
  s.voices = static_cast<int>(std::count_if(impl_->voices.begin(), impl_->voices.end(),
                                            [](const VoicePtr& v) { return !v->over; }));
  s.mixedSeconds = static_cast<double>(impl_->mixedFrames) / kRate;
  s.streamedSeconds = impl_->streamedSeconds;
  return s;
}

}  // namespace engine::sdl
