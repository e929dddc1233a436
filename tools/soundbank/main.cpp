// soundbank <folder>: writes each clip of the game's sound bank to <folder>/<name>.wav and
// prints what one would otherwise have to listen for: length, peak and RMS level, the first and
// last sample (a large one clicks), and how many samples hit full scale.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "presentation/SoundBank.h"

namespace {

// Writes the lowest byte first whatever the machine's own order: 0x1234 in 2 bytes becomes 34 12.
void PutLe(std::ofstream& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Writes a 44-byte header and then the samples as they come. The samples are passed separately
// because a streamed clip has to be read out first; the clip supplies only channels and rate.
bool WriteWav(const std::filesystem::path& path, const engine::AudioClip& clip, const std::vector<int16_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  const auto channels = static_cast<std::uint32_t>(clip.channels);
  const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
  out.write("RIFF", 4);
  // The RIFF size counts what follows its own first 8 bytes: 44 - 8 = 36, plus the data.
  PutLe(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, channels, 2);
  PutLe(out, rate, 4);
  // Bytes per second, then bytes per frame: 44100 Hz in stereo gives 176400 and 4.
  PutLe(out, rate * channels * 2, 4);
  PutLe(out, channels * 2, 2);
  PutLe(out, 16, 2);
  out.write("data", 4);
  PutLe(out, dataBytes, 4);
  // The cast keeps the two's complement bits, so -2 is written as FE FF.
  for (int16_t s : samples) PutLe(out, static_cast<std::uint16_t>(s), 2);
  return static_cast<bool>(out);
}

// Relative to full scale: 1 gives 0 dB and 0.5 about -6. Silence has no logarithm and gets -999.
double Db(double v) { return v > 0 ? 20 * std::log10(v) : -999; }

// Levels are in dB, while first and last are plain sample magnitudes from 0 to 32768.
struct Figures {
  double peakDb, rmsDb;
  int first, last;
  long clipped;
};

Figures Measure(const std::vector<int16_t>& samples) {
  double peak = 0, sum = 0;
  long clipped = 0;
  for (int16_t s : samples) {
    // Widened before abs, so -32768 has a magnitude too; it comes out a hair above 1.
    const double v = std::abs(static_cast<double>(s)) / 32767.0;
    peak = std::max(peak, v);
    sum += v * v;
    // Both ends count, including -32768, which lies one step beyond -32767.
    if (s >= 32767 || s <= -32767) ++clipped;
  }
  // Without samples the mean would divide by zero, and front() and back() would have nothing to
  // return.
  const double rms = samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
  const int first = samples.empty() ? 0 : std::abs(samples.front());
  const int last = samples.empty() ? 0 : std::abs(samples.back());
  return {Db(peak), Db(rms), first, last, clipped};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundbank <output folder>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  // With an error code the call reports failure instead of throwing; a folder that already exists
  // is no error.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  const char* names[] = {"open", "close", "start", "switch", "back", "toggle", "crown", "crownmenu", "ding",
                         "star0", "star1", "star2", "sized", "placed", "displaced", "hint", "reset", "win"};
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };

  std::printf("%-10s %-10s %6s %8s %8s %8s %6s %6s %7s %8s\n", "sound", "clip", "rate", "length_s", "peak_dB",
              "rms_dB", "first", "last", "clipped", "made_ms");
  bool ok = true;
  // Measures, prints and writes one clip. A problem only clears ok, so the run goes on to the
  // remaining clips and the exit status tells of it at the end.
  auto report = [&](const std::string& sound, const engine::AudioClipPtr& clip, double madeMs) {
    if (!clip) {
      std::printf("%-10s missing\n", sound.c_str());
      ok = false;
      return;
    }
    // A streamed track is made here in full, as it would be while it plays.
    const auto t0 = Clock::now();
    const std::vector<int16_t> samples = engine::ReadWhole(*clip);
    // For a streamed clip the time passed in is replaced by that of reading it whole.
    if (clip->streamed()) madeMs = ms(Clock::now() - t0);
    const Figures f = Measure(samples);
    std::printf("%-10s %-10s %6d %8.3f %8.2f %8.2f %6d %6d %7ld %8.2f\n", sound.c_str(), clip->name.c_str(),
                clip->sampleRate, static_cast<double>(clip->Length()), f.peakDb, f.rmsDb, f.first, f.last,
                f.clipped, madeMs);
    // A single sample at full scale makes the run fail, though the WAV is still written for
    // listening.
    if (f.clipped > 0) ok = false;
    if (!WriteWav(dir / (sound + ".wav"), *clip, samples)) {
      std::fprintf(stderr, "cannot write %s.wav\n", sound.c_str());
      ok = false;
    }
  };

  double effectsMs = 0;
  for (const char* name : names) {
    const auto t0 = Clock::now();
    const auto clip = kavo::SoundBank::Get(name);
    const double made = ms(Clock::now() - t0);
    effectsMs += made;
    report(name, clip, made);
  }
  const auto t0 = Clock::now();
  const auto& tracks = kavo::SoundBank::MusicTracks();
  const double musicMs = ms(Clock::now() - t0);
  // The 0 is a placeholder that report replaces for streamed tracks; the files are music0.wav,
  // music1.wav and so on.
  for (std::size_t i = 0; i < tracks.size(); ++i) report("music" + std::to_string(i), tracks[i], 0);

  std::size_t bytes = 0;
  // Two bytes for each 16-bit sample.
  for (const char* name : names) bytes += kavo::SoundBank::Get(name)->samples.size() * 2;
  double musicSeconds = 0;
  for (const auto& t : tracks) musicSeconds += static_cast<double>(t->Length());
  std::printf("effects: %zu clips, %.1f ms to make, %.1f KiB\n", std::size(names), effectsMs, static_cast<double>(bytes) / 1024);
  std::printf("music: %zu streamed tracks, %.1f s, %.1f ms to measure (made_ms: to make one while it plays)\n",
              tracks.size(), musicSeconds, musicMs);
  return ok ? 0 : 1;
}
