// The start-up scene in the process: it starts the hub, goes on when the hub is ready or
// after the time-out, and keeps one "CirroManager" for notifications by name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "app/StartupScene.h"
#include "board/BoardScene.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/AudioSource.h"
#include "engine/Input.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "platform/Messages.h"
#include "platform/Sdk.h"
#include "platform/StandIns.h"
#include "presentation/AudioPlayers.h"
#include "presentation/MusicManager.h"
#include "services/VorneSdk.h"

namespace {

using engine::Runtime;

// Gives each test a fresh process state, an empty preferences file and a registered board. The
// main menu is left out, so a test that wants it registers it itself.
class StartupSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ProcessState::ResetAll();
    // The process id keeps test programs running at the same time out of each other's folder. The
    // folder is emptied first in case an earlier run with the same id left preferences behind.
    dir_ = (std::filesystem::temp_directory_path() / ("kavo-app-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Application::SetPersistentDataPath(dir_);
    engine::PlayerPrefs::Open(dir_ + "/prefs.json");
    engine::Assets::SetRoot(KAVO_ASSET_DIR);
    Runtime::Get().RegisterScene(app::kStartScene, app::BuildStartupScene);
    // The scenes start-up goes on to, as empty stand-ins.
    Runtime::Get().RegisterScene(kavo::kBoardScene, [] { engine::GameObject::Create("BoardRoot"); });
  }
  void TearDown() override {
    // The runtime outlives the test, so a menu registered by one test would otherwise draw the
    // next one's start-up away from the board.
    Runtime::Get().UnregisterScene(app::kMainMenuScene);
    engine::ProcessState::ResetAll();
    engine::Application::SetPersistentDataPath("");
    std::filesystem::remove_all(dir_);
  }
  // Runs frames of 1/60 s until the scene is active and returns the number of frames used, counted
  // from 1, or -1 when the limit runs out. The scene is checked after each frame, so the frame
  // that switches is counted.
  static int FramesUntilScene(const std::string& scene, int limit) {
    for (int i = 1; i <= limit; ++i) {
      Runtime::Get().Frame(1.f / 60.f);
      if (Runtime::Get().activeScene() == scene) return i;
    }
    return -1;
  }
  std::string dir_;
};

TEST_F(StartupSceneTest, GoesOnToTheBoardOnceTheHubIsReadyWithTheCatalogueBuilt) {
  ASSERT_TRUE(Runtime::Get().LoadNow(app::kStartScene));
  // Sixty frames are one second of game time, well short of the 5 s time-out, so arriving within
  // them means the hub reported ready.
  EXPECT_GT(FramesUntilScene(kavo::kBoardScene, 60), 0);
  EXPECT_TRUE(vorne::VorneSdk::IsInitialized());
  EXPECT_EQ(engine::Application::targetFrameRate, 60);
  // The main menu's first opening was stood in for: the progress store wrote its first record.
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("first_version"));
  // The hub and the notification object live on.
  EXPECT_NE(Runtime::Get().FindByPath("VorneSdk"), nullptr);
  EXPECT_NE(Runtime::Get().FindByPath("CirroManager"), nullptr);
}

TEST_F(StartupSceneTest, PrefersTheMainMenuWhenItExists) {
  Runtime::Get().RegisterScene(app::kMainMenuScene, [] { engine::GameObject::Create("MenuRoot"); });
  ASSERT_TRUE(Runtime::Get().LoadNow(app::kStartScene));
  EXPECT_GT(FramesUntilScene(app::kMainMenuScene, 60), 0);
  // The board is registered as well, so this shows the menu taking precedence, and that start-up
  // leaves the progress store alone when a real menu will open.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("first_version"));
}

TEST_F(StartupSceneTest, AHubThatNeverFinishesIsLeftAfterTheTimeOut) {
  platform::StandInKnobs k;
  k.mediation.init = platform::Outcome::Never;
  // Has to be in place before the scene loads, because start-up is what starts the hub.
  platform::Sdk::UseStandIns(k);
  engine::LogCapture log;
  ASSERT_TRUE(Runtime::Get().LoadNow(app::kStartScene));
  const int frames = FramesUntilScene(kavo::kBoardScene, 400);
  // Five seconds at 60 frames each make 300; the limit of 400 leaves room for the scene change. A
  // scene that never comes gives -1 and fails here too.
  EXPECT_GE(frames, 5 * 60);
  EXPECT_TRUE(log.Contains("Services did not start within 5 s (waiting for the ad-mediation SDK to report its start); going on without them"));
  EXPECT_FALSE(vorne::VorneSdk::IsInitialized());
}

// Messages find their target by object name and method name. Both config messages are delivered,
// but the first text is kept, and a second Analytics object gives way to the first.
TEST_F(StartupSceneTest, OneCirroManagerKeepsItsFirstRemoteConfigText) {
  ASSERT_TRUE(Runtime::Get().LoadNow(app::kStartScene));
  Runtime::Get().Frame(1.f / 60.f);
  ASSERT_NE(app::Analytics::instance, nullptr);
  EXPECT_TRUE(platform::Messages::Send("CirroManager", "RemoteConfigCallback", "{\"a\":1}"));
  EXPECT_TRUE(platform::Messages::Send("CirroManager", "RemoteConfigCallback", "{\"b\":2}"));
  engine::LogCapture log;
  EXPECT_TRUE(platform::Messages::Send("CirroManager", "ConsentGrantedCallback", ""));
  EXPECT_TRUE(log.Contains("CONSENT GRANTED!"));
  app::Analytics* first = app::Analytics::instance;
  // A later scene that brings its own copy.
  engine::GameObject::Create("Analytics")->AddComponent<app::Analytics>();
  // The newcomer is gone after this frame, its whole object included, while the first keeps its
  // config text.
  Runtime::Get().Frame(1.f / 60.f);
  EXPECT_EQ(app::Analytics::instance, first);
  EXPECT_TRUE(first->remoteConfigFetched);
  EXPECT_EQ(first->remoteConfigJSON, "{\"a\":1}");
  EXPECT_EQ(Runtime::Get().FindByPath("Analytics"), nullptr);
}

// Keeps the volume each voice was started with and the volumes set on it since.
class VolumeDevice final : public engine::IAudioDevice {
 public:
  int Play(const engine::AudioClipPtr&, float volume) override {
    volumes.push_back(volume);
    // The list's length serves as the voice number, so it starts at 1 and does not repeat. After
    // one Play and one SetVolume, the next Play returns 3.
    return static_cast<int>(volumes.size());
  }
  void Stop(int) override {}
  // Voices count as still playing, so the music has no reason to start a new one, which would add
  // another volume to the list.
  bool IsPlaying(int) override { return true; }
  void SetVolume(int, float volume) override { volumes.push_back(volume); }
  std::vector<float> volumes;
};

// Follows the music's volume through start, advert and close. The device's list is compared whole
// each time, so one extra or missing volume change fails the test.
TEST_F(StartupSceneTest, TheMusicIsMutedWhileAFullScreenAdvertIsUp) {
  VolumeDevice device;
  engine::SetAudioDevice(&device);
  platform::StandInKnobs k;
  // With these values the interstitial asked for below is up by the next frame, even in a first
  // session.
  k.remoteConfig.values = {{"capping", "0"}, {"interstitial_first_session", "true"}, {"ad_delay_first_session", "0"}};
  platform::Sdk::UseStandIns(k);
  ASSERT_TRUE(Runtime::Get().LoadNow(app::kStartScene));
  kavo::CreateAudioPlayers();
  auto clip = std::make_shared<engine::AudioClip>();
  // A rate this low keeps ten minutes down to 60,000 samples; the clip must not end during the
  // test.
  clip->sampleRate = 100;
  clip->samples.assign(100 * 600, 0);  // ten minutes of silence
  kavo::MusicManager* music = Runtime::Get().FindDeep("MusicManager")->GetComponent<kavo::MusicManager>();
  music->clips = {clip};
  ASSERT_GT(FramesUntilScene(kavo::kBoardScene, 60), 0);
  for (int i = 0; i < 10; ++i) Runtime::Get().Frame(1.f / 60.f);
  ASSERT_EQ(device.volumes, (std::vector<float>{0.5f}));

  vorne::VorneSdk::ShowInterstitial();
  Runtime::Get().Frame(1.f / 60.f);
  // The mute reaches the running voice as volume 0; the voice is neither stopped nor started
  // again.
  EXPECT_EQ(device.volumes, (std::vector<float>{0.5f, 0.f}));
  EXPECT_TRUE(music->AS->mute);
  // Six seconds of game time pass before the close button is looked up; its rectangle is an array
  // once there is a button to press.
  for (int i = 0; i < 6 * 60; ++i) Runtime::Get().Frame(1.f / 60.f);
  const nlohmann::json close = (*engine::ProcessState::Show("Adverts"))["fullScreen"]["closeButton"];
  ASSERT_TRUE(close.is_array());
  // The rectangle is x, y, width, height, so this is its centre: [400, 20, 40, 40] would give
  // (420, 40).
  const float x = close[0].get<float>() + close[2].get<float>() / 2, y = close[1].get<float>() + close[3].get<float>() / 2;
  engine::Input::QueuePointer(engine::PointerAction::Down, x, y);
  // Press and release go in separate frames, so the button sees a full click.
  Runtime::Get().Frame(1.f / 60.f);
  engine::Input::QueuePointer(engine::PointerAction::Up, x, y);
  for (int i = 0; i < 3; ++i) Runtime::Get().Frame(1.f / 60.f);
  EXPECT_EQ(device.volumes, (std::vector<float>{0.5f, 0.f, 0.5f}));
  EXPECT_FALSE(music->AS->mute);
  // The device is a local variable, so the engine must let go of it before the test returns.
  engine::SetAudioDevice(nullptr);
}

// The option stores the file's name as given; the name alone is checked, as no such file is
// created here.
TEST(CommandLine, NamesTheServicesKnobsFile) {
  EXPECT_EQ(app::ParseCommandLine({"--services", "knobs.json"}).services, "knobs.json");
  EXPECT_TRUE(app::ParseCommandLine({}).services.empty());
  EXPECT_FALSE(app::ParseCommandLine({"--services"}).error.empty());
}

}  // namespace
