/*
 * Measures the sounds SoundBank hands out and holds them to limits on length, loudness and clean
 * edges. Measure and EdgeLevels turn 16-bit samples into figures; effects are measured straight
 * from the clip, music tracks after being read through a stream. The kEffects table drives the
 * first three tests, pairing the name a caller asks for with the clip expected back. The others
 * cover names with no clip, the playlist, and streams read in uneven blocks or past their end.
 */
#include "presentation/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace kavo {
namespace {

struct Level {
  // Both levels stay at -999 when every sample is zero or there are none, so silence fails the
  // lower limits without taking the logarithm of zero.
  double peakDb = -999;
  double rmsDb = -999;
  int edge = 0;        // the larger of the first and last sample: a large one clicks
  int fullScale = 0;   // samples at the rails: clipped
};

Level Measure(const std::vector<int16_t>& samples) {
  Level l;
  double peak = 0, sum = 0;
  for (int16_t s : samples) {
    // Half scale, 16384, gives 0.5 and so about -6 dB. A sample of -32768 comes out just above 1,
    // so a peak can read slightly over 0 dB.
    const double v = std::abs(static_cast<double>(s)) / 32767.0;
    peak = std::max(peak, v);
    sum += v * v;
    if (s >= 32767 || s <= -32767) ++l.fullScale;
  }
  if (peak > 0) l.peakDb = 20 * std::log10(peak);
  // A sum above zero means there is at least one sample, so this never divides by zero.
  if (sum > 0) l.rmsDb = 20 * std::log10(std::sqrt(sum / static_cast<double>(samples.size())));
  if (!samples.empty()) l.edge = std::max(std::abs(samples.front()), std::abs(samples.back()));
  return l;
}

// The loudest sample in the first half millisecond and in the last two: a sound that starts or
// stops abruptly is loud there and clicks, one that fades in and out is near silent.
struct Edges {
  int onset = 0, offset = 0;
};
Edges EdgeLevels(const std::vector<int16_t>& samples, int sampleRate) {
  Edges e;
  // Integer division: at 44100 Hz the head is 22 samples and the tail 88. The minimum keeps a
  // shorter clip in range, and keeps the subtraction below from wrapping around.
  const auto head = std::min(samples.size(), static_cast<std::size_t>(sampleRate / 2000));
  const auto tail = std::min(samples.size(), static_cast<std::size_t>(sampleRate / 500));
  for (std::size_t i = 0; i < head; ++i) e.onset = std::max(e.onset, std::abs(static_cast<int>(samples[i])));
  for (std::size_t i = samples.size() - tail; i < samples.size(); ++i)
    e.offset = std::max(e.offset, std::abs(static_cast<int>(samples[i])));
  return e;
}

struct Effect {
  const char* sound;
  const char* clip;
  float minSeconds, maxSeconds;
};

// A new row goes through all three table tests, and the last of them needs different samples in
// each row, so two names for one clip cannot both be listed.
const Effect kEffects[] = {
    {"open", "woosh", 0.15f, 0.6f},        {"close", "plop", 0.08f, 0.5f},      {"start", "pop", 0.06f, 0.5f},
    {"switch", "change", 0.08f, 0.5f},     {"back", "back", 0.1f, 0.6f},        {"toggle", "toggle", 0.04f, 0.3f},
    {"crown", "crown", 0.6f, 2.5f},        {"crownmenu", "crownmenu", 0.6f, 2.5f}, {"ding", "crownding", 0.4f, 2.f},
    {"star0", "star0", 0.2f, 1.2f},        {"star1", "star1", 0.2f, 1.2f},      {"star2", "star2", 0.2f, 1.2f},
    {"sized", "sized", 0.04f, 0.3f},       {"placed", "placed", 0.06f, 0.4f},   {"displaced", "displaced", 0.1f, 0.5f},
    {"hint", "hinted", 0.2f, 1.5f},        {"reset", "reset", 0.15f, 0.8f},     {"win", "win", 0.8f, 3.f},
};

TEST(SoundBankTest, EveryEffectIsShortSoftAndClean) {
  for (const Effect& e : kEffects) {
    SCOPED_TRACE(e.sound);
    const auto clip = SoundBank::Get(e.sound);
    // Fatal, because the lines below dereference the clip; a missing one ends the test and leaves
    // the later rows unchecked.
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, e.clip);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_GE(clip->Length(), e.minSeconds);
    EXPECT_LE(clip->Length(), e.maxSeconds);
    const Level l = Measure(clip->samples);
    // With the next line this keeps the peak between about 0.25 and 0.71 of full scale, or samples
    // of roughly 8200 to 23200.
    EXPECT_LE(l.peakDb, -3);
    EXPECT_GE(l.peakDb, -12);
    EXPECT_GE(l.rmsDb, -32);  // audible, not a whisper
    EXPECT_EQ(l.fullScale, 0);
    EXPECT_LE(l.edge, 30);
    const Edges edges = EdgeLevels(clip->samples, clip->sampleRate);
    EXPECT_LE(edges.onset, 1500);  // under -27 dBFS
    EXPECT_LE(edges.offset, 500);  // under -36 dBFS
  }
}

TEST(SoundBankTest, ClipsAreMadeOnceAndFoundByEitherName) {
  for (const Effect& e : kEffects) {
    SCOPED_TRACE(e.sound);
    const auto clip = SoundBank::Get(e.sound);
    // Compares pointers, not samples: a second clip with equal content would fail.
    EXPECT_EQ(SoundBank::Get(e.sound), clip);
    EXPECT_EQ(SoundBank::Get(e.clip), clip);
  }
}

TEST(SoundBankTest, EffectsSoundDifferentFromEachOther) {
  // Identical sample vectors collapse into one entry, so a single repeated sound leaves the set
  // one short of the table.
  std::set<std::vector<int16_t>> seen;
  for (const Effect& e : kEffects) seen.insert(SoundBank::Get(e.sound)->samples);
  EXPECT_EQ(seen.size(), std::size(kEffects));
}

TEST(SoundBankTest, UnknownNamesGiveNoClip) {
  // Near misses of real names: wrong case, a number past star2, a missing digit, a trailing space,
  // an added suffix. Lookup has to be exact.
  for (const char* name : {"", "Open", "star3", "star", "music", "woosh ", "hinted2"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(SoundBank::Get(name), nullptr);
  }
}

TEST(SoundBankTest, ThePlaylistHasThreeCalmMinuteLongTracks) {
  const auto& tracks = SoundBank::MusicTracks();
  ASSERT_GE(tracks.size(), 3u);
  std::set<std::string> names;
  for (const auto& t : tracks) {
    ASSERT_NE(t, nullptr);
    SCOPED_TRACE(t->name);
    names.insert(t->name);
    EXPECT_EQ(t->channels, 1);
    EXPECT_GE(t->Length(), 60.f);
    EXPECT_LE(t->Length(), 95.f);
    // A streamed track's own samples vector is empty, so its levels can only be measured on what
    // is read out of it.
    const std::vector<int16_t> samples = engine::ReadWhole(*t);
    EXPECT_EQ(samples.size(), t->Frames()) << "the stream ends where the clip says";
    const Level l = Measure(samples);
    EXPECT_NEAR(l.peakDb, -12, 1.5);  // below the effects, so they stay clear over it
    EXPECT_GE(l.rmsDb, -34);
    EXPECT_EQ(l.fullScale, 0);
    EXPECT_LE(l.edge, 30);
    const Edges edges = EdgeLevels(samples, t->sampleRate);
    EXPECT_LE(edges.onset, 500);
    EXPECT_LE(edges.offset, 300);
  }
  EXPECT_EQ(names.size(), tracks.size());
  // Equal addresses show that a second call returns the same list rather than building another.
  EXPECT_EQ(&SoundBank::MusicTracks(), &tracks);
}

// The tracks are long: they are made while they play, never held whole.
TEST(SoundBankTest, TracksAreStreamedAndHoldNoSamples) {
  for (const auto& t : SoundBank::MusicTracks()) {
    SCOPED_TRACE(t->name);
    EXPECT_TRUE(t->streamed());
    EXPECT_TRUE(t->samples.empty());
    // The frame count has to be known without samples to count.
    EXPECT_GT(t->Frames(), 0u);
  }
}

// However the device cuts its reads, and however many plays of a track run at once, each play
// hears the same samples.
TEST(SoundBankTest, ATrackReadsTheSameInAnyBlocksAndEveryPlayIsItsOwn) {
  const engine::AudioClipPtr track = SoundBank::MusicTracks().front();
  const std::vector<int16_t> whole = engine::ReadWhole(*track);
  const std::size_t stretch = 5 * static_cast<std::size_t>(track->sampleRate);  // five seconds
  // Keeps the comparison with the first five seconds of whole inside its range.
  ASSERT_GT(whole.size(), stretch);
  // One sample at a time, sizes on both sides of 256, and one large block. Most do not divide the
  // stretch evenly, so the last read may overshoot it.
  for (const std::size_t block : {std::size_t{1}, std::size_t{37}, std::size_t{255}, std::size_t{257}, std::size_t{5000}}) {
    SCOPED_TRACE(block);
    // Two readers take turns on one track; if they shared a position, b would receive the block
    // after a's.
    auto a = track->openStream();
    auto b = track->openStream();
    std::vector<int16_t> fromA, fromB, buffer(block);
    while (fromA.size() < stretch) {
      // Read fills the buffer while the arguments are evaluated, before insert copies from it. The
      // buffer serves both readers, so a's block must be copied out before b reads.
      fromA.insert(fromA.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(a->Read(buffer.data(), block)));
      fromB.insert(fromB.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(b->Read(buffer.data(), block)));
    }
    EXPECT_TRUE(std::equal(fromA.begin(), fromA.begin() + static_cast<std::ptrdiff_t>(stretch), whole.begin()));
    EXPECT_EQ(fromA, fromB);
  }
}

TEST(SoundBankTest, AReadPastTheEndGivesNothingMore) {
  const engine::AudioClipPtr track = SoundBank::MusicTracks().back();
  auto reader = track->openStream();
  std::vector<int16_t> buffer(4096);
  std::size_t total = 0, got = 0;
  while ((got = reader->Read(buffer.data(), buffer.size())) == buffer.size()) total += got;
  // The loop stops on the first short read without counting it, so it is added here. With 10000
  // frames that is 4096 + 4096 in the loop and 1808 here; an exact multiple of 4096 ends on a read
  // of 0.
  total += got;
  EXPECT_EQ(total, track->Frames());
  EXPECT_EQ(reader->Read(buffer.data(), buffer.size()), 0u);
}

}  // namespace
}  // namespace kavo
