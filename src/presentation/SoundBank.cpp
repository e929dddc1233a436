#include "presentation/SoundBank.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace kavo {
namespace {

constexpr int kEffectRate = 44100;
// The tracks are made while they play; half the rate halves that cost, and the music holds
// nothing above 8 kHz that would miss it.
constexpr int kMusicRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr float kEffectPeakDb = -6.f;
constexpr float kMusicPeakDb = -12.f;

double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Same noise on every run, so every clip is the same on every machine.
struct Noise {
  std::uint32_t state;
  explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
  std::uint32_t NextInt() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  float Next() { return static_cast<float>(NextInt()) / 4294967295.f * 2.f - 1.f; }
  int Below(int n) { return static_cast<int>(NextInt() % static_cast<std::uint32_t>(n)); }
};

// One cycle of a waveform made of harmonics, read with linear interpolation: far cheaper than
// a sine per partial per sample, which matters for a minute of music.
class Wave {
 public:
  Wave(std::initializer_list<float> harmonics) {
    for (std::size_t i = 0; i < kSize; ++i) {
      double v = 0;
      int h = 1;
      for (float a : harmonics) v += a * std::sin(2 * kPi * h++ * static_cast<double>(i) / kSize);
      table_[i] = static_cast<float>(v);
    }
    float peak = 0;
    for (float v : table_) peak = std::max(peak, std::abs(v));
    for (float& v : table_) v /= peak;
    table_[kSize] = table_[0];
  }
  // `phase` is a 32-bit fraction of one cycle.
  float At(std::uint32_t phase) const {
    const std::uint32_t i = phase >> kFracBits;
    const float f = static_cast<float>(phase & ((1u << kFracBits) - 1)) * (1.f / (1u << kFracBits));
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }

 private:
  static constexpr std::size_t kSize = 2048;
  static constexpr int kFracBits = 32 - 11;  // 2^11 = kSize
  std::array<float, kSize + 1> table_{};
};

const Wave& Sine() {
  static const Wave w{1.f};
  return w;
}
// Odd harmonics falling fast: a rounded triangle, warm without buzz.
const Wave& Soft() {
  static const Wave w{1.f, 0.f, 0.12f, 0.f, 0.035f};
  return w;
}
// A mellow brass-like tone for fanfares.
const Wave& Horn() {
  static const Wave w{1.f, 0.45f, 0.28f, 0.14f, 0.07f, 0.03f};
  return w;
}
// A round electric-piano-like tone for chords.
const Wave& Keys() {
  static const Wave w{1.f, 0.3f, 0.08f, 0.05f};
  return w;
}

struct Buffer {
  int rate;
  std::vector<float> s;
  Buffer(int r, double seconds) : rate(r), s(static_cast<std::size_t>(seconds * r) + 1, 0.f) {}
  std::size_t Index(double t) const { return static_cast<std::size_t>(std::max(0.0, t) * rate); }
};

// Raised-cosine ramp from 0 to 1 over n samples: starts and ends with zero slope, so no click.
// Read from a table: a cosine per sample of every fade made the music slow to build.
float Ramp(std::size_t i, std::size_t n) {
  if (n == 0 || i >= n) return 1.f;
  static constexpr std::size_t kSteps = 4096;
  static const auto table = [] {
    std::array<float, kSteps + 1> t{};
    for (std::size_t k = 0; k <= kSteps; ++k) t[k] = static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(k) / kSteps));
    return t;
  }();
  const double x = static_cast<double>(i) * kSteps / static_cast<double>(n);
  const auto k = static_cast<std::size_t>(x);
  return table[k] + (table[k + 1] - table[k]) * static_cast<float>(x - static_cast<double>(k));
}

struct Note {
  const Wave* wave = &Sine();
  double freq = 440;
  double freqEnd = 0;    // glide target (0: steady pitch)
  double glide = 0;      // seconds to reach freqEnd
  double dur = 0.2;      // whole note, release included
  double attack = 0.004;
  double release = 0.02;
  double decay = 0;      // exponential fall per second during the note
  float amp = 1;
  double vibrato = 0;    // depth in semitones, at 5 Hz
};

// A note made a stretch at a time. Everything the loop over its samples carries from one sample
// to the next lives here, so the samples are the same however the note is cut into blocks: a
// music track is made in small blocks while it plays, an effect in one go.
class Tone {
 public:
  // `count` is how many of the note's samples fit in the clip (it is cut off there).
  Tone(const Note& n, int rate, std::size_t count)
      : wave_(n.wave),
        len_(static_cast<std::size_t>(n.dur * rate)),
        count_(count),
        attackN_(static_cast<std::size_t>(n.attack * rate)),
        releaseN_(std::min(len_, static_cast<std::size_t>(n.release * rate))),
        releaseAt_(len_ - releaseN_),
        fall_(static_cast<float>(std::exp(-n.decay / rate))),
        glideN_(static_cast<std::size_t>(n.glide * rate)),
        glideStep_(n.freqEnd > 0 && glideN_ > 0 ? std::pow(n.freqEnd / n.freq, 1.0 / static_cast<double>(glideN_)) : 1.0),
        // Phase as a 32-bit fraction of a cycle: wraps by itself and indexes the table by its top bits.
        step_(n.freq / rate * 4294967296.0),
        inc_(static_cast<std::uint32_t>(step_)),
        level_(n.amp),
        // Vibrato from a rotating phasor; depth is small, so 2^x ~ 1 + x ln 2 is exact enough.
        depth_(n.vibrato / 12.0 * std::log(2.0)),
        c_(std::cos(2 * kPi * 5.0 / rate)),
        sn_(std::sin(2 * kPi * 5.0 / rate)),
        steady_(glideN_ == 0 && depth_ == 0) {
    // The middle of a steady note has no fades and no pitch changes: a tight loop, which is
    // where nearly all of the music's samples are made.
    plainFrom_ = steady_ ? std::min(attackN_, count_) : count_;
    plainTo_ = steady_ ? std::max(plainFrom_, std::min(releaseAt_, count_)) : count_;
  }

  std::size_t remaining() const { return count_ - i_; }

  // Adds the next `n` samples of the note (at most remaining()) to out[0..n).
  void Add(float* out, std::size_t n) {
    const std::size_t first = i_, stop = i_ + n;
    const Wave& wave = *wave_;
    std::size_t i = first;
    while (i < stop) {
      if (i >= plainFrom_ && i < plainTo_) {
        for (const std::size_t to = std::min(plainTo_, stop); i < to; ++i) {
          out[i - first] += level_ * wave.At(phase_);
          phase_ += inc_;
          level_ *= fall_;
        }
        continue;
      }
      float env = level_;
      if (i < attackN_) env *= Ramp(i, attackN_);
      if (i >= releaseAt_) env *= Ramp(len_ - i, releaseN_);
      out[i - first] += env * wave.At(phase_);
      phase_ += inc_;
      level_ *= fall_;
      if (!steady_) {
        if (i < glideN_) step_ *= glideStep_;
        if (depth_ > 0) {
          inc_ = static_cast<std::uint32_t>(step_ * (1 + depth_ * lfoSin_));
          const double s2 = lfoSin_ * c_ + lfoCos_ * sn_;
          lfoCos_ = lfoCos_ * c_ - lfoSin_ * sn_;
          lfoSin_ = s2;
        } else {
          inc_ = static_cast<std::uint32_t>(step_);
        }
      }
      ++i;
    }
    i_ = stop;
  }

 private:
  const Wave* wave_;
  std::size_t len_, count_, attackN_, releaseN_, releaseAt_;
  float fall_;
  std::size_t glideN_;
  double glideStep_, step_;
  std::uint32_t inc_, phase_ = 0;
  float level_;
  double depth_, c_, sn_, lfoSin_ = 0, lfoCos_ = 1;
  bool steady_;
  std::size_t plainFrom_ = 0, plainTo_ = 0, i_ = 0;
};

void Render(Buffer& b, double start, const Note& n) {
  const std::size_t first = b.Index(start);
  if (first >= b.s.size()) return;
  Tone tone(n, b.rate, std::min(static_cast<std::size_t>(n.dur * b.rate), b.s.size() - first));
  tone.Add(b.s.data() + first, tone.remaining());
}

// A struck bar (marimba-like): the fundamental plus the bar's fourfold mode, which dies fast.
template <class Out>
void Mallet(Out& b, double t, double freq, float amp, double decay = 10, double dur = 0.5) {
  Render(b, t, {.freq = freq, .dur = dur, .attack = 0.002, .release = 0.05, .decay = decay, .amp = amp});
  Render(b, t, {.freq = freq * 3.93, .dur = dur * 0.5, .attack = 0.001, .release = 0.03, .decay = decay * 3, .amp = amp * 0.22f});
}

// A small bell: inharmonic partials, the higher ones shorter.
void Bell(Buffer& b, double t, double freq, float amp, double dur = 1.0) {
  static constexpr std::array<double, 4> ratio{1.0, 2.0, 2.76, 5.4};
  static constexpr std::array<float, 4> level{1.f, 0.3f, 0.22f, 0.07f};
  static constexpr std::array<double, 4> speed{3.5, 5.0, 7.0, 12.0};
  for (std::size_t k = 0; k < ratio.size(); ++k)
    Render(b, t, {.freq = freq * ratio[k], .dur = dur, .attack = 0.002, .release = 0.08,
                  .decay = speed[k] / dur, .amp = amp * level[k]});
}

// Noise through a band-pass whose centre glides, shaped by a raised-cosine swell: air moving.
void Swish(Buffer& b, double t, double dur, double f0, double f1, float amp, std::uint32_t seed,
           double attackShare = 0.4) {
  Noise noise(seed);
  const std::size_t first = b.Index(t);
  const auto len = static_cast<std::size_t>(dur * b.rate);
  const auto attackN = static_cast<std::size_t>(dur * attackShare * b.rate);
  double low = 0, band = 0, g = 0;
  const double q = 0.9;  // gentle resonance: a breath, not a whistle
  for (std::size_t i = 0; i < len && first + i < b.s.size(); ++i) {
    if (i % 16 == 0) {  // the sweep is slow; the filter need not be retuned every sample
      const double x = static_cast<double>(i) / static_cast<double>(len);
      const double fc = f0 * std::pow(f1 / f0, x);
      g = 2 * std::sin(kPi * std::min(fc, b.rate / 6.0) / b.rate);
    }
    const double high = noise.Next() - low - q * band;
    band += g * high;
    low += g * band;
    const float env = i < attackN ? Ramp(i, attackN) : Ramp(len - i, len - attackN);
    b.s[first + i] += static_cast<float>(band) * env * amp;
  }
}

// A soft low thump for the music's kick and for a block landing.
template <class Out>
void Thump(Out& b, double t, float amp, double from = 120, double to = 48) {
  Render(b, t, {.freq = from, .freqEnd = to, .glide = 0.07, .dur = 0.24, .attack = 0.003, .release = 0.06, .decay = 14, .amp = amp});
}

// A shaker for the music: short high noise, made a stretch at a time like a Tone.
class Shaker {
 public:
  Shaker(float amp, std::uint32_t seed, int rate, std::size_t room)
      : noise_(seed),
        amp_(amp),
        len_(static_cast<std::size_t>(0.05 * rate)),
        count_(std::min(len_, room)),
        fall_(std::exp(-7.f / static_cast<float>(len_))) {}

  std::size_t remaining() const { return count_ - i_; }

  void Add(float* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k, ++i_) {
      const float v = noise_.Next();
      const float high = v - prev_;  // first difference: keeps the hiss, drops the rumble
      prev_ = v;
      out[k] += high * Ramp(i_, len_ / 8) * level_ * amp_;
      level_ *= fall_;
    }
  }

 private:
  Noise noise_;
  float amp_;
  std::size_t len_, count_;
  float fall_;
  float prev_ = 0, level_ = 1;
  std::size_t i_ = 0;
};

// A small room (four damped combs and two all-passes), mixed in lightly so tones do not sound
// dry. It runs sample by sample, so a track can pass through it a block at a time.
class RoomFilter {
 public:
  RoomFilter(int rate, float wet, float feedback) : wet_(wet), feedback_(feedback) {
    const double scale = rate / 44100.0;
    const std::array<std::size_t, 4> combLen{1116, 1188, 1277, 1356};
    const std::array<std::size_t, 2> passLen{556, 441};
    for (std::size_t k = 0; k < 4; ++k) comb_[k].assign(static_cast<std::size_t>(static_cast<double>(combLen[k]) * scale), 0.f);
    for (std::size_t k = 0; k < 2; ++k) pass_[k].assign(static_cast<std::size_t>(static_cast<double>(passLen[k]) * scale), 0.f);
  }

  void Process(float* samples, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      float& x = samples[i];
      float sum = 0;
      for (std::size_t k = 0; k < 4; ++k) {
        float& cell = comb_[k][ci_[k]];
        const float out = cell;
        damp_[k] = out * 0.6f + damp_[k] * 0.4f;
        cell = x * 0.25f + damp_[k] * feedback_;
        if (++ci_[k] == comb_[k].size()) ci_[k] = 0;
        sum += out;
      }
      for (std::size_t k = 0; k < 2; ++k) {
        float& cell = pass_[k][pi_[k]];
        const float buffered = cell;
        cell = sum + buffered * 0.5f;
        sum = buffered - sum * 0.5f;
        if (++pi_[k] == pass_[k].size()) pi_[k] = 0;
      }
      x += sum * wet_;
    }
  }

 private:
  float wet_, feedback_;
  std::array<std::vector<float>, 4> comb_;
  std::array<float, 4> damp_{};
  std::array<std::size_t, 4> ci_{};
  std::array<std::vector<float>, 2> pass_;
  std::array<std::size_t, 2> pi_{};
};

// The room over a whole clip; the buffer is lengthened by `tail` seconds to let it ring out.
void Room(Buffer& b, float wet, double tail, float feedback = 0.8f) {
  b.s.resize(b.s.size() + static_cast<std::size_t>(tail * b.rate), 0.f);
  RoomFilter(b.rate, wet, feedback).Process(b.s.data(), b.s.size());
}

// A levelled sample, rounded half away from zero.
int16_t ToSample(float levelled) {
  const float v = std::clamp(levelled, -1.f, 1.f) * 32767.f;
  return static_cast<int16_t>(v + (v >= 0 ? 0.5f : -0.5f));
}

// Trims the silent tail, scales to the wanted peak, fades both ends and makes the clip.
engine::AudioClipPtr Finish(Buffer& b, std::string name, float peakDb) {
  float peak = 0;
  for (float v : b.s) peak = std::max(peak, std::abs(v));
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = b.rate;
  clip->channels = 1;
  if (peak <= 0) return clip;
  std::size_t end = b.s.size();
  const float floor = peak * 0.0005f;  // -66 dB under the peak
  while (end > 0 && std::abs(b.s[end - 1]) < floor) --end;
  end = std::min(b.s.size(), end + static_cast<std::size_t>(0.01 * b.rate));
  b.s.resize(end);
  const float gain = std::pow(10.f, peakDb / 20.f) / peak;
  const auto fadeIn = static_cast<std::size_t>(0.002 * b.rate);
  const auto fadeOut = std::min(end, static_cast<std::size_t>(0.02 * b.rate));
  for (std::size_t i = 0; i < fadeIn && i < end; ++i) b.s[i] *= Ramp(i, fadeIn);
  for (std::size_t i = end - fadeOut; i < end; ++i) b.s[i] *= Ramp(end - 1 - i, fadeOut);
  clip->samples.resize(end);
  for (std::size_t i = 0; i < end; ++i) clip->samples[i] = ToSample(b.s[i] * gain);
  return clip;
}

// ----- interface sounds -----

engine::AudioClipPtr MakeWoosh() {
  Buffer b(kEffectRate, 0.34);
  Swish(b, 0, 0.32, 350, 2600, 1.f, 11, 0.45);
  Render(b, 0.02, {.wave = &Soft(), .freq = 210, .freqEnd = 520, .glide = 0.26, .dur = 0.28, .attack = 0.08, .release = 0.14, .amp = 0.12f});
  return Finish(b, "woosh", kEffectPeakDb - 2);
}

engine::AudioClipPtr MakePlop() {
  Buffer b(kEffectRate, 0.2);
  Render(b, 0, {.wave = &Soft(), .freq = 720, .freqEnd = 240, .glide = 0.11, .dur = 0.16, .attack = 0.003, .release = 0.05, .decay = 10, .amp = 1.f});
  Swish(b, 0, 0.14, 1800, 500, 0.35f, 23, 0.3);
  return Finish(b, "plop", kEffectPeakDb - 1);
}

engine::AudioClipPtr MakePop() {
  Buffer b(kEffectRate, 0.25);
  Render(b, 0, {.freq = 360, .freqEnd = 1050, .glide = 0.045, .dur = 0.1, .attack = 0.002, .release = 0.04, .decay = 22, .amp = 1.f});
  Mallet(b, 0.03, MidiToHz(79), 0.55f, 14, 0.22);
  return Finish(b, "pop", kEffectPeakDb);
}

engine::AudioClipPtr MakeChange() {
  Buffer b(kEffectRate, 0.26);
  Swish(b, 0, 0.16, 1200, 4200, 0.5f, 37, 0.35);
  Mallet(b, 0.03, MidiToHz(81), 0.5f, 18, 0.22);
  return Finish(b, "change", kEffectPeakDb - 2);
}

engine::AudioClipPtr MakeBack() {
  Buffer b(kEffectRate, 0.4);
  Mallet(b, 0, MidiToHz(79), 0.8f, 14, 0.25);
  Mallet(b, 0.075, MidiToHz(74), 0.8f, 12, 0.3);
  return Finish(b, "back", kEffectPeakDb - 1);
}

engine::AudioClipPtr MakeToggle() {
  Buffer b(kEffectRate, 0.16);
  Mallet(b, 0, MidiToHz(88), 0.8f, 30, 0.14);
  Render(b, 0, {.freq = 2600, .dur = 0.015, .attack = 0.001, .release = 0.01, .amp = 0.1f});
  return Finish(b, "toggle", kEffectPeakDb - 2);
}

engine::AudioClipPtr MakeCrown() {
  Buffer b(kEffectRate, 1.3);
  const std::array<int, 4> notes{72, 76, 79, 84};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const bool last = i + 1 == notes.size();
    const double t = 0.11 * static_cast<double>(i);
    Render(b, t, {.wave = &Horn(), .freq = MidiToHz(notes[i]), .dur = last ? 0.8 : 0.13, .attack = 0.012,
                  .release = last ? 0.35 : 0.04, .decay = last ? 1.6 : 0, .amp = 0.6f, .vibrato = last ? 0.08 : 0});
  }
  Render(b, 0.33, {.wave = &Horn(), .freq = MidiToHz(76), .dur = 0.8, .attack = 0.02, .release = 0.35, .decay = 1.6, .amp = 0.3f});
  Render(b, 0.33, {.wave = &Horn(), .freq = MidiToHz(67), .dur = 0.8, .attack = 0.02, .release = 0.35, .decay = 1.6, .amp = 0.3f});
  Bell(b, 0.33, MidiToHz(96), 0.18f, 0.8);
  Room(b, 0.25f, 0.6);
  return Finish(b, "crown", kEffectPeakDb);
}

engine::AudioClipPtr MakeCrownMenu() {
  Buffer b(kEffectRate, 1.4);
  const std::array<int, 6> notes{84, 88, 91, 96, 100, 103};
  for (std::size_t i = 0; i < notes.size(); ++i)
    Bell(b, 0.055 * static_cast<double>(i), MidiToHz(notes[i]), 0.35f - 0.03f * static_cast<float>(i), 0.9);
  for (int n : {60, 64, 67, 72})
    Render(b, 0, {.wave = &Soft(), .freq = MidiToHz(n), .dur = 1.1, .attack = 0.25, .release = 0.5, .amp = 0.16f});
  Room(b, 0.3f, 0.8);
  return Finish(b, "crownmenu", kEffectPeakDb);
}

engine::AudioClipPtr MakeCrownDing() {
  Buffer b(kEffectRate, 1.2);
  Bell(b, 0, MidiToHz(91), 0.8f, 1.1);
  Bell(b, 0, MidiToHz(79), 0.25f, 0.9);
  Room(b, 0.25f, 0.6);
  return Finish(b, "crownding", kEffectPeakDb);
}

engine::AudioClipPtr MakeStar(int k) {
  Buffer b(kEffectRate, 0.7);
  // Each star a step higher on the major chord, so three stars climb C, E, G.
  static constexpr std::array<int, 3> root{84, 88, 91};
  const double f = MidiToHz(root[static_cast<std::size_t>(k)]);
  Render(b, 0, {.freq = f * 0.75, .freqEnd = f, .glide = 0.04, .dur = 0.06, .attack = 0.003, .release = 0.03, .amp = 0.25f});
  Mallet(b, 0.03, f, 0.6f, 9, 0.45);
  Bell(b, 0.03, f * 2, 0.22f, 0.5);
  Room(b, 0.2f, 0.4);
  return Finish(b, "star" + std::to_string(k), kEffectPeakDb);
}

// ----- board sounds -----

engine::AudioClipPtr MakeSized() {
  Buffer b(kEffectRate, 0.12);
  Render(b, 0, {.wave = &Soft(), .freq = 500, .freqEnd = 820, .glide = 0.05, .dur = 0.09, .attack = 0.004, .release = 0.04, .decay = 16, .amp = 1.f});
  return Finish(b, "sized", kEffectPeakDb - 3);
}

engine::AudioClipPtr MakePlaced() {
  Buffer b(kEffectRate, 0.3);
  Thump(b, 0, 0.7f, 200, 90);
  Mallet(b, 0.004, MidiToHz(72), 0.7f, 22, 0.25);
  return Finish(b, "placed", kEffectPeakDb - 1);
}

engine::AudioClipPtr MakeDisplaced() {
  Buffer b(kEffectRate, 0.3);
  Render(b, 0, {.wave = &Soft(), .freq = 660, .freqEnd = 300, .glide = 0.2, .dur = 0.24, .attack = 0.01, .release = 0.08, .decay = 5, .amp = 0.8f});
  Swish(b, 0, 0.22, 2200, 600, 0.4f, 51, 0.3);
  return Finish(b, "displaced", kEffectPeakDb - 2);
}

engine::AudioClipPtr MakeHinted() {
  Buffer b(kEffectRate, 0.9);
  const std::array<int, 5> notes{81, 85, 88, 93, 97};  // A major, climbing
  for (std::size_t i = 0; i < notes.size(); ++i)
    Bell(b, 0.05 * static_cast<double>(i), MidiToHz(notes[i]), 0.32f, 0.6);
  Room(b, 0.28f, 0.5);
  return Finish(b, "hinted", kEffectPeakDb - 1);
}

engine::AudioClipPtr MakeReset() {
  Buffer b(kEffectRate, 0.5);
  const std::array<int, 3> notes{79, 76, 72};
  for (std::size_t i = 0; i < notes.size(); ++i)
    Mallet(b, 0.06 * static_cast<double>(i), MidiToHz(notes[i]), 0.7f, 12, 0.3);
  Swish(b, 0, 0.3, 2400, 400, 0.35f, 67, 0.3);
  return Finish(b, "reset", kEffectPeakDb - 1);
}

engine::AudioClipPtr MakeWin() {
  Buffer b(kEffectRate, 1.8);
  struct Step { double t; int note; double dur; };
  const std::array<Step, 6> tune{{{0.0, 72, 0.12}, {0.12, 76, 0.12}, {0.24, 79, 0.12},
                                  {0.36, 84, 0.2}, {0.6, 79, 0.12}, {0.72, 84, 0.9}}};
  for (const Step& s : tune) {
    Mallet(b, s.t, MidiToHz(s.note), 0.55f, 6, s.dur + 0.25);
    Render(b, s.t, {.wave = &Horn(), .freq = MidiToHz(s.note), .dur = s.dur + 0.05, .attack = 0.01, .release = 0.05, .decay = 2, .amp = 0.2f});
  }
  for (int n : {60, 64, 67, 72, 76})
    Render(b, 0.72, {.wave = &Soft(), .freq = MidiToHz(n), .dur = 0.9, .attack = 0.03, .release = 0.45, .decay = 1.2, .amp = 0.16f});
  Bell(b, 0.72, MidiToHz(96), 0.2f, 0.9);
  Room(b, 0.25f, 0.7);
  return Finish(b, "win", kEffectPeakDb);
}

// ----- music -----

struct TrackRecipe {
  const char* name;
  int bpm;
  int key;                           // MIDI note of the tonic, in the melody's octave
  std::array<int, 4> verse;          // chords as major-scale degrees (0 = I), one per bar
  std::array<int, 4> bridge;
  std::uint32_t seed;
  bool arpeggio;                     // broken chords in eighths instead of held pads
  const Wave* lead;
};

constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};

int ScaleNote(int key, int degree) {
  const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  return key + 12 * octave + kMajor[static_cast<std::size_t>(degree - 7 * octave)];
}

// The triad on `degree`, each note folded into one octave above `low`: close voicing that moves
// little from chord to chord.
std::array<int, 3> Triad(int key, int degree, int low) {
  std::array<int, 3> t{};
  for (int k = 0; k < 3; ++k) {
    int n = ScaleNote(key, degree + 2 * k);
    while (n < low) n += 12;
    while (n >= low + 12) n -= 12;
    t[static_cast<std::size_t>(k)] = n;
  }
  std::sort(t.begin(), t.end());
  return t;
}

struct MelodyNote { int step; int len; int pitch; };  // in eighths within a bar; pitch -1 rests

// A four-bar phrase over the given chords: steps on the major pentatonic, strong beats on chord
// tones, rhythms from a few singable patterns, the last bar landing long.
std::vector<std::vector<MelodyNote>> Phrase(const TrackRecipe& r, const std::array<int, 4>& chords, Noise& rng) {
  // Never destroyed: the music worker may still be reading it while the process exits.
  static const auto& rhythms = *new const std::vector<std::vector<int>>{
      {2, 2, 2, 2}, {3, 1, 2, 2}, {4, 2, 2}, {2, 2, 4}, {1, 1, 2, 4}, {2, 1, 1, 4}, {3, 3, 2}, {6, 2}};
  static constexpr std::array<int, 5> penta{0, 2, 4, 7, 9};
  std::vector<int> scale;
  for (int o = 0; o < 2; ++o)
    for (int p : penta) scale.push_back(r.key + 12 * o + p);
  scale.push_back(r.key + 24);
  std::vector<std::vector<MelodyNote>> bars;
  int at = 2 + rng.Below(3);
  for (std::size_t bar = 0; bar < 4; ++bar) {
    const auto tones = Triad(r.key, chords[bar], r.key);
    const bool last = bar == 3;
    const std::vector<int>& rhythm = last ? rhythms[static_cast<std::size_t>(6 + rng.Below(2))]
                                          : rhythms[static_cast<std::size_t>(rng.Below(6))];
    std::vector<MelodyNote> notes;
    int step = 0;
    for (std::size_t i = 0; i < rhythm.size(); ++i) {
      at = std::clamp(at + rng.Below(5) - 2, 0, static_cast<int>(scale.size()) - 1);
      int pitch = scale[static_cast<std::size_t>(at)];
      if (step % 4 == 0) {  // on the beat: the nearest chord tone
        int best = pitch, dist = 99;
        for (int t : tones)
          for (int o : {0, 12, 24})
            if (std::abs(t + o - pitch) < dist) dist = std::abs(t + o - pitch), best = t + o;
        pitch = best;
      }
      const bool rest = !last && i == rhythm.size() - 1 && rng.Below(5) == 0;
      notes.push_back({step, rhythm[i], rest ? -1 : pitch});
      step += rhythm[i];
    }
    bars.push_back(std::move(notes));
  }
  return bars;
}

// The notes of a track, written down instead of rendered: the track is made from them a block
// at a time while it plays. Each note starts at a sample and is cut off at the end of the
// track's notes, as rendering into a buffer of that length would cut it.
struct Score {
  using Voice = std::variant<Tone, Shaker>;
  struct Event {
    std::size_t first;
    Voice voice;
  };
  int rate;
  std::size_t size;  // samples before the room's tail
  std::vector<Event> events;  // in the order they were written, which is the order they add up in

  Score(int r, double seconds) : rate(r), size(static_cast<std::size_t>(seconds * r) + 1) {}
  std::size_t Index(double t) const { return static_cast<std::size_t>(std::max(0.0, t) * rate); }
};

void Render(Score& b, double start, const Note& n) {
  const std::size_t first = b.Index(start);
  if (first >= b.size) return;
  b.events.push_back({first, Tone(n, b.rate, std::min(static_cast<std::size_t>(n.dur * b.rate), b.size - first))});
}

void Shake(Score& b, double t, float amp, std::uint32_t seed) {
  const std::size_t first = b.Index(t);
  if (first >= b.size) return;
  b.events.push_back({first, Shaker(amp, seed, b.rate, b.size - first)});
}

constexpr double kMusicTail = 1.0;  // seconds the room rings on after the last note
constexpr float kMusicWet = 0.22f, kMusicFeedback = 0.82f;

Score WriteTrack(const TrackRecipe& r) {
  const double beat = 60.0 / r.bpm;
  const double bar = 4 * beat;
  const double eighth = beat / 2;
  constexpr int kIntro = 4, kSection = 8, kOutro = 2;
  constexpr int kBars = kIntro + 3 * kSection + kOutro;
  Score b(kMusicRate, kBars * bar + 2.5);
  Noise rng(r.seed);
  const auto verse = Phrase(r, r.verse, rng);
  auto verseEnd = Phrase(r, r.verse, rng);  // the second half of a verse ends differently
  const auto bridge = Phrase(r, r.bridge, rng);
  std::uint32_t hits = r.seed * 7919u;

  for (int i = 0; i < kBars; ++i) {
    const double t0 = i * bar;
    const int section = i < kIntro ? 0 : i < kIntro + kSection ? 1 : i < kIntro + 2 * kSection ? 2 : i < kIntro + 3 * kSection ? 3 : 4;
    const auto inBar = static_cast<std::size_t>((i - kIntro + 400) % 4);
    const bool outro = section == 4;
    const int degree = outro ? 0 : section == 2 ? r.bridge[inBar] : r.verse[inBar];
    const auto chord = Triad(r.key, degree, r.key - 8);
    const float swell = section == 0 ? 0.6f + 0.1f * static_cast<float>(i) : 1.f;

    // Harmony.
    if (r.arpeggio && !outro) {
      static constexpr std::array<std::size_t, 8> order{0, 1, 2, 1, 0, 1, 2, 1};
      for (std::size_t e = 0; e < 8; ++e) {
        const int n = chord[order[e]] + (e == 2 || e == 6 ? 12 : 0);
        Render(b, t0 + static_cast<double>(e) * eighth,
               {.wave = &Keys(), .freq = MidiToHz(n), .dur = eighth * 2.2, .attack = 0.006, .release = 0.08, .decay = 3.5, .amp = 0.16f * swell});
      }
    } else {
      const double len = outro ? 2 * bar : bar + 0.15;
      if (!outro || i == kBars - kOutro)
        for (int n : chord)
          Render(b, t0, {.wave = &Soft(), .freq = MidiToHz(n), .dur = len, .attack = 0.3, .release = outro ? 1.6 : 0.35,
                         .decay = outro ? 0.4 : 0.05, .amp = 0.15f * swell});
    }
    if (!r.arpeggio && !outro && section != 0) {  // soft chord taps on the off-beats
      for (int k : {1, 3})
        for (int n : chord)
          Render(b, t0 + k * beat + eighth, {.wave = &Keys(), .freq = MidiToHz(n + 12), .dur = eighth, .attack = 0.005, .release = 0.05, .decay = 6, .amp = 0.045f});
    }

    // Bass: root on one and three, a fifth as pick-up.
    const int root = ScaleNote(r.key - 24, degree);
    if (outro) {
      if (i == kBars - kOutro)
        Render(b, t0, {.wave = &Soft(), .freq = MidiToHz(root), .dur = 2 * bar, .attack = 0.01, .release = 1.6, .decay = 0.6, .amp = 0.32f});
    } else {
      Render(b, t0, {.wave = &Soft(), .freq = MidiToHz(root), .dur = 2 * beat, .attack = 0.008, .release = 0.12, .decay = 1.5, .amp = 0.32f * swell});
      Render(b, t0 + 2 * beat, {.wave = &Soft(), .freq = MidiToHz(root), .dur = 1.5 * beat, .attack = 0.008, .release = 0.12, .decay = 1.5, .amp = 0.28f * swell});
      Render(b, t0 + 3.5 * beat, {.wave = &Soft(), .freq = MidiToHz(root + 7), .dur = 0.5 * beat, .attack = 0.008, .release = 0.06, .decay = 2, .amp = 0.2f * swell});
    }

    // Soft percussion once the tune has begun.
    if (section >= 1 && !outro) {
      Thump(b, t0, section == 1 ? 0.3f : 0.4f);
      Thump(b, t0 + 2 * beat, section == 1 ? 0.22f : 0.3f);
      for (int e = 0; e < 8; ++e) Shake(b, t0 + e * eighth, e % 2 ? 0.045f : 0.025f, ++hits);
    }

    // Melody.
    if (section >= 1 && !outro) {
      const int k = i - kIntro - (section - 1) * kSection;  // bar within the section
      const auto& phrase = section == 2 ? bridge : (k >= 4 && section == 3) ? verseEnd : verse;
      for (const MelodyNote& n : phrase[static_cast<std::size_t>(k % 4)]) {
        if (n.pitch < 0) continue;
        const double start = t0 + n.step * eighth;
        const double len = n.len * eighth;
        if (r.lead == &Sine())
          Mallet(b, start, MidiToHz(n.pitch), 0.36f, 3.5, len + 0.3);
        else
          Render(b, start, {.wave = r.lead, .freq = MidiToHz(n.pitch), .dur = len * 0.95, .attack = 0.02, .release = std::min(0.12, len * 0.4),
                            .decay = 0.8, .amp = 0.26f, .vibrato = len > beat ? 0.1 : 0});
      }
    }
  }
  return b;
}

// A track's samples before levelling, in order, a block at a time: its notes as they come due,
// then the room.
class TrackSynth {
 public:
  explicit TrackSynth(const TrackRecipe& r)
      : score_(WriteTrack(r)),
        length_(score_.size + static_cast<std::size_t>(kMusicTail * kMusicRate)),
        room_(kMusicRate, kMusicWet, kMusicFeedback) {
    order_.resize(score_.events.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
      return score_.events[a].first < score_.events[b].first;
    });
  }

  std::size_t length() const { return length_; }
  std::size_t position() const { return at_; }

  // The next n samples (n <= length() - position()).
  void Next(float* out, std::size_t n) {
    std::fill(out, out + n, 0.f);
    const std::size_t end = at_ + n;
    for (; next_ < order_.size() && score_.events[order_[next_]].first < end; ++next_)
      sounding_.insert(std::upper_bound(sounding_.begin(), sounding_.end(), order_[next_]), order_[next_]);
    // Notes add up in the order they were written, as they would into one buffer.
    std::erase_if(sounding_, [&](std::size_t index) {
      Score::Event& e = score_.events[index];
      const std::size_t from = std::max(e.first, at_);
      return std::visit(
          [&](auto& voice) {
            const std::size_t count = std::min(end - from, voice.remaining());
            voice.Add(out + (from - at_), count);
            return voice.remaining() == 0;
          },
          e.voice);
    });
    room_.Process(out, n);
    at_ = end;
  }

 private:
  Score score_;
  std::size_t length_;
  RoomFilter room_;
  std::vector<std::size_t> order_;     // events by first sample
  std::size_t next_ = 0;               // in order_: the first event not yet started
  std::vector<std::size_t> sounding_;  // started events not yet over, in written order
  std::size_t at_ = 0;
};

constexpr std::size_t kSynthBlock = 256;

// What levelling a track needs, found by making it once without keeping it: its peak and
// where its tail falls under -66 dB of that peak (to a block).
struct TrackLevels {
  float peak = 0;
  std::size_t frames = 0;
};

TrackLevels MeasureTrack(const TrackRecipe& r) {
  TrackSynth synth(r);
  std::vector<float> blockPeaks;
  blockPeaks.reserve(synth.length() / kSynthBlock + 1);
  std::array<float, kSynthBlock> block{};
  while (synth.position() < synth.length()) {
    const std::size_t n = std::min(kSynthBlock, synth.length() - synth.position());
    synth.Next(block.data(), n);
    float peak = 0;
    for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(block[i]));
    blockPeaks.push_back(peak);
  }
  TrackLevels levels;
  for (float p : blockPeaks) levels.peak = std::max(levels.peak, p);
  if (levels.peak <= 0) return levels;
  const float floor = levels.peak * 0.0005f;
  std::size_t lastLoud = blockPeaks.size();
  while (lastLoud > 0 && blockPeaks[lastLoud - 1] < floor) --lastLoud;
  levels.frames = std::min(synth.length(), lastLoud * kSynthBlock + static_cast<std::size_t>(0.01 * kMusicRate));
  return levels;
}

// A track as it plays: made block by block, levelled to the music's peak and faded at both ends
// exactly as a whole clip is finished.
class TrackReader final : public engine::AudioReader {
 public:
  TrackReader(const TrackRecipe& r, const TrackLevels& levels)
      : synth_(r),
        end_(levels.frames),
        gain_(std::pow(10.f, kMusicPeakDb / 20.f) / levels.peak),
        fadeIn_(static_cast<std::size_t>(0.002 * kMusicRate)),
        fadeOut_(std::min(end_, static_cast<std::size_t>(0.02 * kMusicRate))) {}

  std::size_t Read(int16_t* out, std::size_t frames) override {
    std::size_t done = 0;
    while (done < frames && synth_.position() < end_) {
      const std::size_t at = synth_.position();
      const std::size_t n = std::min({kSynthBlock, frames - done, end_ - at});
      synth_.Next(block_.data(), n);
      for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = at + k;
        float v = block_[k];
        if (i < fadeIn_) v *= Ramp(i, fadeIn_);
        if (i >= end_ - fadeOut_) v *= Ramp(end_ - 1 - i, fadeOut_);
        out[done + k] = ToSample(v * gain_);
      }
      done += n;
    }
    return done;
  }

 private:
  TrackSynth synth_;
  std::size_t end_;
  float gain_;
  std::size_t fadeIn_, fadeOut_;
  std::array<float, kSynthBlock> block_{};
};

engine::AudioClipPtr MakeTrack(const TrackRecipe& r) {
  const TrackLevels levels = MeasureTrack(r);
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = r.name;
  clip->sampleRate = kMusicRate;
  clip->channels = 1;
  clip->streamFrames = levels.frames;
  if (levels.frames > 0)
    clip->openStream = [r, levels]() -> std::unique_ptr<engine::AudioReader> {
      return std::make_unique<TrackReader>(r, levels);
    };
  return clip;
}

using Recipe = std::function<engine::AudioClipPtr()>;

struct Entry {
  const char* sound;  // the name callers use
  const char* clip;   // the clip's own name
  Recipe make;
};

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries{
      {"open", "woosh", MakeWoosh},
      {"close", "plop", MakePlop},
      {"start", "pop", MakePop},
      {"switch", "change", MakeChange},
      {"back", "back", MakeBack},
      {"toggle", "toggle", MakeToggle},
      {"crown", "crown", MakeCrown},
      {"crownmenu", "crownmenu", MakeCrownMenu},
      {"ding", "crownding", MakeCrownDing},
      {"star0", "star0", [] { return MakeStar(0); }},
      {"star1", "star1", [] { return MakeStar(1); }},
      {"star2", "star2", [] { return MakeStar(2); }},
      {"sized", "sized", MakeSized},
      {"placed", "placed", MakePlaced},
      {"displaced", "displaced", MakeDisplaced},
      {"hint", "hinted", MakeHinted},
      {"reset", "reset", MakeReset},
      {"win", "win", MakeWin},
  };
  return entries;
}

std::mutex& BankMutex() {
  static std::mutex m;
  return m;
}

std::map<std::string, engine::AudioClipPtr, std::less<>>& Made() {
  static std::map<std::string, engine::AudioClipPtr, std::less<>> made;
  return made;
}

const Entry* EntryOf(std::string_view name) {
  for (const Entry& e : Entries())
    if (name == e.sound || name == e.clip) return &e;
  return nullptr;
}

// Kept under the lock: a clip made twice (played while its worker was still at it) is kept once.
engine::AudioClipPtr Keep(const Entry& e, engine::AudioClipPtr clip) {
  auto& made = Made();
  auto placed = made.emplace(e.sound, clip).first->second;
  made.emplace(e.clip, placed);
  return placed;
}

// The workers of PrepareEffects, made after the clips' map so that they end before it goes.
std::vector<std::future<void>>& EffectWorkers() {
  static std::vector<std::future<void>> workers;
  return workers;
}

}  // namespace

engine::AudioClipPtr SoundBank::Get(std::string_view name) {
  std::lock_guard lock(BankMutex());
  if (auto it = Made().find(name); it != Made().end()) return it->second;
  const Entry* e = EntryOf(name);
  return e ? Keep(*e, e->make()) : nullptr;
}

void SoundBank::PrepareEffects(std::vector<std::string> names) {
#ifdef __EMSCRIPTEN__
  // The browser build has no threads to make them on ahead: each is made when first played.
  return;
#endif
  {
    std::lock_guard lock(BankMutex());
    Made();
    Entries();
    std::erase_if(names, [](const std::string& n) { return Made().contains(n) || !EntryOf(n); });
  }
  if (names.empty()) return;
  auto& workers = EffectWorkers();
  std::erase_if(workers, [](std::future<void>& w) { return w.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  workers.push_back(std::async(std::launch::async, [names = std::move(names)] {
    for (const std::string& n : names) {
      {
        std::lock_guard lock(BankMutex());
        if (Made().contains(n)) continue;
      }
      const Entry& e = *EntryOf(n);
      engine::AudioClipPtr clip = e.make();
      std::lock_guard lock(BankMutex());
      Keep(e, std::move(clip));
    }
  }));
}

namespace {

std::vector<engine::AudioClipPtr> MakeTracks() {
  const std::array<TrackRecipe, 3> recipes{{
      {"meadow", 96, 72, {0, 4, 5, 3}, {5, 3, 0, 4}, 1201u, false, &Sine()},
      {"lagoon", 108, 65 + 12, {0, 5, 3, 4}, {1, 4, 0, 5}, 3307u, true, &Soft()},
      {"evening", 88, 67, {0, 2, 3, 4}, {3, 4, 2, 5}, 4409u, false, &Soft()},
  }};
  std::vector<engine::AudioClipPtr> out;
  for (const TrackRecipe& r : recipes) out.push_back(MakeTrack(r));
  return out;
}

// Measuring the tracks means making each once, about a hundred milliseconds in all, so it runs
// on a worker thread and the game never stalls a frame for it. The worker touches nothing but
// its own output.
std::shared_future<std::vector<engine::AudioClipPtr>>& MusicFuture() {
  static std::shared_future<std::vector<engine::AudioClipPtr>> future;
  return future;
}

}  // namespace

void SoundBank::PrepareMusic() {
  auto& future = MusicFuture();
  if (future.valid()) return;
#ifdef __EMSCRIPTEN__
  // The browser build has no threads: the tracks are made here, one stall at the start.
  std::promise<std::vector<engine::AudioClipPtr>> made;
  made.set_value(MakeTracks());
  future = made.get_future().share();
#else
  future = std::async(std::launch::async, MakeTracks).share();
#endif
}

bool SoundBank::MusicReady() {
  auto& future = MusicFuture();
  return future.valid() && future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const std::vector<engine::AudioClipPtr>& SoundBank::MusicTracks() {
  PrepareMusic();
  return MusicFuture().get();
}

}  // namespace kavo
