/*
 * Plays sounds by name through SoundManager and reads the result from the recording device, which
 * logs plays and the stops of live voices. SetUp loads a scene holding the audio players and runs
 * one frame, so a test starts with a player that is ready. The tests then check which clip and
 * volume reach the device, when nothing should, how one sound replaces another, and that a single
 * player survives a scene change.
 */
#include "presentation/SoundManager.h"

#include "SoundFixture.h"
#include "presentation/AudioPlayers.h"

namespace kavo {
namespace {

class SoundManagerTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // Set before the scene loads, as several tests count the device's calls exactly and a music
    // play would add to them.
    StaticData::hasMusic = false;  // these cases listen to the interface sounds only
    engine::Runtime::Get().RegisterScene("A", [] { CreateAudioPlayers(); });
    // Builds the same players as A, so loading it later brings in a second SoundManager.
    engine::Runtime::Get().RegisterScene("B", [] { CreateAudioPlayers(); });
    ASSERT_TRUE(engine::Runtime::Get().LoadNow("A"));
    Frames(1);  // the player takes its source when it starts
    ASSERT_NE(SoundManager::instance, nullptr);
  }
  static void Play(const std::string& sound, float volume = 1) { SoundManager::instance->PlaySound(sound, volume); }
};

struct NamedSound {
  const char* sound;
  const char* clip;
  float volume;
};

TEST_F(SoundManagerTest, EachNamePlaysItsClipAtTheGivenVolume) {
  const NamedSound cases[] = {
      {"open", "woosh", 1},         {"close", "plop", 1},       {"start", "pop", 1},
      {"switch", "change", 1},      {"back", "back", 1},        {"toggle", "toggle", 1},
      {"crown", "crown", 1},        {"crownmenu", "crownmenu", 1}, {"ding", "crownding", 1},
      {"star0", "star0", 0.2f},     {"star1", "star1", 0.2f},   {"star2", "star2", 0.2f},
  };
  for (const NamedSound& c : cases) {
    SCOPED_TRACE(c.sound);
    // Each row sees only its own calls. The sound of the row before may still be live and log a
    // stop, which is why plays are counted below and not all calls.
    device.calls.clear();
    Play(c.sound, c.volume);
    const auto plays = device.Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, c.clip);
    EXPECT_FLOAT_EQ(plays[0].volume, c.volume);
  }
}

TEST_F(SoundManagerTest, AClipSetOnThePlayerIsPlayedInsteadOfTheBanksOwn) {
  // Set after the player has started, so the clip has to be picked at the moment of playing.
  SoundManager::instance->woosh = Clip("authoredWoosh", 0.3f);
  SoundManager::instance->star[1] = Clip("authoredStar", 0.3f);
  Play("open");
  Play("star1", 0.2f);
  EXPECT_EQ(device.PlayedClips(), (std::vector<std::string>{"authoredWoosh", "authoredStar"}));
}

TEST_F(SoundManagerTest, NothingPlaysWhileSoundIsOff) {
  StaticData::hasSound = false;
  for (const char* name : {"open", "close", "start", "switch", "back", "toggle", "crown", "crownmenu", "ding",
                           "star0", "star1", "star2"})
    Play(name);
  EXPECT_TRUE(device.calls.empty());
}

TEST_F(SoundManagerTest, ASecondSoundCutsTheFirst) {
  Play("open");
  const int first = device.Plays().at(0).voice;
  ASSERT_TRUE(device.IsPlaying(first));
  Play("close");
  // No frame has run since the first sound began, so it cannot have run out by itself; only a stop
  // ends it.
  EXPECT_FALSE(device.IsPlaying(first));
  ASSERT_EQ(device.calls.size(), 3u);
  EXPECT_EQ(device.calls[1].what, "stop");
  EXPECT_EQ(device.calls[1].voice, first);
  EXPECT_EQ(device.calls[2].clip, "plop");
  EXPECT_TRUE(device.IsPlaying(device.calls[2].voice));
}

TEST_F(SoundManagerTest, AnUnknownNameLeavesThePlayingSoundAlone) {
  Play("open");
  const int voice = device.Plays().at(0).voice;
  // The bank knows "woosh" as a clip name and "hint" as a sound, yet the player must take neither.
  // The one call counted below is the opening play.
  for (const char* name : {"", "Open", "star3", "star", "woosh", "hint"}) Play(name);
  EXPECT_EQ(device.calls.size(), 1u);
  EXPECT_TRUE(device.IsPlaying(voice));
}

TEST_F(SoundManagerTest, PlayingBeforeThePlayerHasStartedIsSkipped) {
  // Removes the player that SetUp had already started; scene C then makes a new one, and no frame
  // is run.
  engine::Runtime::Get().Shutdown();
  engine::Runtime::Get().RegisterScene("C", [] { CreateAudioPlayers(); });
  ASSERT_TRUE(engine::Runtime::Get().LoadNow("C"));
  ASSERT_NE(SoundManager::instance, nullptr);  // awake, but its Start has not run yet
  Play("open");
  EXPECT_TRUE(device.calls.empty());
}

TEST_F(SoundManagerTest, ALaterSceneKeepsTheFirstPlayerAndDropsItsCopy) {
  SoundManager* first = SoundManager::instance;
  // A long sound on purpose: the bank's test asks at least 0.6 s of it, while a short one might
  // run out during the frames below and look cut.
  Play("crownmenu");
  const int voice = device.Plays().at(0).voice;
  engine::SceneManager::LoadScene("B");
  Frames(2);
  EXPECT_EQ(SoundManager::instance, first);
  int players = 0;
  // Looks at root objects only, and counts them because the instance pointer alone would not
  // reveal a leftover copy.
  for (const auto& root : engine::Runtime::Get().roots())
    if (root->GetComponent<SoundManager>()) ++players;
  EXPECT_EQ(players, 1);
  EXPECT_TRUE(device.IsPlaying(voice));  // the scene change did not cut the running sound
  // The surviving player must still work in the new scene, not merely exist.
  Play("back");
  EXPECT_EQ(device.Plays().back().clip, "back");
}

}  // namespace
}  // namespace kavo
