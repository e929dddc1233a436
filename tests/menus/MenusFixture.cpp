/*
 * Gives each test an empty preferences store and reset process state, builds the requested scene
 * in the same process and plays it with queued pointer events. The runtime, clock, input and
 * preferences are process-wide, so Open clears what an earlier scene left in them. Progress is
 * stored between SetUp and Open, so that it is already loaded when the scene is built. Gestures
 * queue one event and then run one frame.
 */
#include "MenusFixture.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "menus/MenuScenes.h"
#include "state/SaveManager.h"

using namespace engine;

std::string CaseName(std::string_view what) {
  std::string name;
  bool wordStart = true;
  // A run of other characters is one word break, and later letters keep their case: "a pack" gives
  // "APack".
  for (const char ch : what) {
    const bool alnum = std::isalnum(static_cast<unsigned char>(ch)) != 0;
    if (alnum) name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
    wordStart = !alnum;
  }
  return name;
}

void MenusTest::SetUp() {
  // The process id keeps test processes that run side by side out of each other's store.
  prefsPath_ = (std::filesystem::temp_directory_path() / ("kavo-menus-test-" + std::to_string(::getpid()) + ".json")).string();
  std::filesystem::remove(prefsPath_);
  PlayerPrefs::Open(prefsPath_);
  PlayerPrefs::DeleteAll();
  ProcessState::ResetAll();
  Assets::SetRoot(KAVO_ASSET_DIR);
  Application::OverrideSystemLanguage("English");
}

void MenusTest::TearDown() {
  ProcessState::ResetAll();
  Application::OverrideSystemLanguage("");
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
  std::filesystem::remove(prefsPath_);
}

void MenusTest::Open(const std::string& scene, int width, int height) {
  Runtime::Get().Shutdown();
  Time::Reset();
  Input::Reset();
  EventSystem::Reset();
  Screen::SetSize(width, height);
  Runtime& rt = Runtime::Get();
  rt.RegisterScene(kavo::kMainMenuScene, kavo::BuildMainMenuScene);
  rt.RegisterScene(kavo::kLevelMenuScene, kavo::BuildLevelMenuScene);
  rt.RegisterScene(kavo::kChartMenuScene, kavo::BuildChartMenuScene);
  rt.RegisterScene("Board", [] { GameObject::Create("BoardStandIn"); });
  ASSERT_TRUE(rt.LoadNow(scene));
  Frames(1);
}

void MenusTest::Frames(int n) {
  for (int i = 0; i < n; ++i) Runtime::Get().Frame(1.f / 60.f);
}

bool MenusTest::FramesUntilScene(const std::string& scene, int frames) {
  for (int i = 0; i < frames; ++i) {
    // Checked before each frame, so a scene that is already active costs none; the check after the
    // loop catches one that the last frame opened.
    if (Runtime::Get().activeScene() == scene) return true;
    Frames(1);
  }
  return Runtime::Get().activeScene() == scene;
}

GameObject* MenusTest::Find(const std::string& path) { return Runtime::Get().FindByPath(path); }

Vector2 MenusTest::ScreenCentre(GameObject* g) {
  Vector2 c[4];
  g->rectTransform()->GetWorldCorners(c);
  // Opposite corners average to the centre. Canvas y grows upwards, so it is scaled and then
  // flipped: at scale 1 and height 975, y 900 becomes 75.
  const Vector2 mid = (c[0] + c[2]) / 2;
  const float k = Canvas::ScaleFactor();
  return {mid.x * k, static_cast<float>(Screen::height) - mid.y * k};
}

void MenusTest::Tap(GameObject* g) {
  const Vector2 p = ScreenCentre(g);
  Input::QueuePointer(PointerAction::Down, p.x, p.y);
  Frames(1);
  Input::QueuePointer(PointerAction::Up, p.x, p.y);
  Frames(1);
}

void MenusTest::Drag(Vector2 from, Vector2 to, int frames, bool release) {
  Input::QueuePointer(PointerAction::Down, from.x, from.y);
  Frames(1);
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    Input::QueuePointer(PointerAction::Move, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    Frames(1);
  }
  if (release) Release(to);
}

void MenusTest::Release(Vector2 at) {
  Input::QueuePointer(PointerAction::Up, at.x, at.y);
  Frames(1);
}

void MenusTest::StoreProgress(const std::string& jsonSave, const std::string& jsonHistory) {
  // An empty string leaves its key as it was rather than clearing it.
  if (!jsonSave.empty()) PlayerPrefs::SetString("json_save", jsonSave);
  if (!jsonHistory.empty()) PlayerPrefs::SetString("json_history", jsonHistory);
  kavo::SaveManager::Load();
}
