// The menu screens: building each one (its scene objects, its managers' opening and layout,
// the main menu's first opening with the level catalogue), its first drawn frame, and a frame
// of each paging screen while a finger swipes its pages.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Assets.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/sdl/SdlApp.h"
#include "engine/ui/Canvas.h"
#include "menus/MenuScenes.h"
#include "state/SaveManager.h"
#include "state/StaticData.h"

using namespace engine;

namespace {

const char* const kScenes[] = {kavo::kMainMenuScene, kavo::kLevelMenuScene, kavo::kChartMenuScene};

// A player with progress everywhere the screens show it: crowns, locks, stars.
void ScratchProgress() {
  PlayerPrefs::Open("/tmp/kavo-menu-bench-prefs.json");
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetString("json_save", R"({"c":0,"l":{"b0":80,"b2":45,"b15":3},"s":1250,"se":6,"dse":0})");
  std::string history = R"({"b2":{)";
  for (int i = 0; i < 45; ++i) history += (i ? "," : "") + std::string("\"l") + std::to_string(i) + "\":" + std::to_string(1 + i % 3);
  PlayerPrefs::SetString("json_history", history + "}}");
  PlayerPrefs::SetString("first_version", "1.0.0");
}

void RegisterMenus() {
  Runtime& rt = Runtime::Get();
  rt.RegisterScene(kavo::kMainMenuScene, kavo::BuildMainMenuScene);
  rt.RegisterScene(kavo::kLevelMenuScene, kavo::BuildLevelMenuScene);
  rt.RegisterScene(kavo::kChartMenuScene, kavo::BuildChartMenuScene);
}

// Later visits: the progress, the language and the catalogue are there already.
void AsOnALaterVisit() {
  kavo::LevelCatalogue::LoadProgressAndBuild();
  kavo::StaticData::gameHasStared = true;
  kavo::StaticData::chartNumber = 2;
  kavo::StaticData::hasMusic = false;  // the music worker stays out of the figures
}

// Scene objects, Awake and Start of every manager (texts, fitting, layout), without drawing.
void BM_BuildScreen(benchmark::State& state) {
  Assets::SetRoot(KAVO_ASSET_DIR);
  Screen::SetSize(1080, 2340);
  ScratchProgress();
  RegisterMenus();
  AsOnALaterVisit();
  const char* scene = kScenes[state.range(0)];
  for (auto _ : state) {
    Runtime::Get().LoadNow(scene);
    Runtime::Get().Frame(1.f / 60);
    state.PauseTiming();
    state.counters["behaviours"] = static_cast<double>(Runtime::Get().behaviourCount());
    Runtime::Get().Shutdown();
    state.ResumeTiming();
  }
  state.SetLabel(scene);
  ProcessState::ResetAll();
}
BENCHMARK(BM_BuildScreen)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The main menu's first opening in a process: the progress load and the level catalogue (28
// level sets read and parsed) on top of the screen.
void BM_FirstMainMenu(benchmark::State& state) {
  Assets::SetRoot(KAVO_ASSET_DIR);
  Screen::SetSize(1080, 2340);
  RegisterMenus();
  for (auto _ : state) {
    state.PauseTiming();
    ProcessState::ResetAll();
    ScratchProgress();
    kavo::StaticData::hasMusic = false;
    RegisterMenus();
    state.ResumeTiming();
    Runtime::Get().LoadNow(kavo::kMainMenuScene);
    Runtime::Get().Frame(1.f / 60);
  }
  ProcessState::ResetAll();
}
BENCHMARK(BM_FirstMainMenu)->Unit(benchmark::kMillisecond);

bool OpenHeadless(sdl::SdlApp& app, benchmark::State& state, int width, int height) {
  Assets::SetRoot(KAVO_ASSET_DIR);
  ScratchProgress();
  sdl::AppOptions options;
  options.width = width;
  options.height = height;
  options.headless = true;
  if (!app.Init(options)) {
    state.SkipWithError("no headless renderer");
    return false;
  }
  RegisterMenus();
  AsOnALaterVisit();
  return true;
}

// Built and drawn once, at phone size (the art of a screen rasterised when first drawn).
void BM_FirstFrameDrawn(benchmark::State& state) {
  sdl::SdlApp app;
  if (!OpenHeadless(app, state, 1080, 2340)) return;
  const char* scene = kScenes[state.range(0)];
  for (auto _ : state) {
    Runtime::Get().LoadNow(scene);
    app.StepFrame(1.f / 60);
    state.PauseTiming();
    Runtime::Get().Shutdown();
    state.ResumeTiming();
  }
  state.SetLabel(scene);
  app.Shutdown();
  ProcessState::ResetAll();
}
BENCHMARK(BM_FirstFrameDrawn)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// One frame while a finger holds the pages and moves them to and fro: every frame the pages,
// their 28 panels or 80 buttons, move and are drawn again.
void BM_SwipeFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(1)), height = width == 450 ? 975 : 2340;
  sdl::SdlApp app;
  if (!OpenHeadless(app, state, width, height)) return;
  const char* scene = kScenes[state.range(0)];
  Runtime::Get().LoadNow(scene);
  for (int i = 0; i < 90; ++i) app.StepFrame(1.f / 60);  // past the entry animation
  // Window pixels, origin top-left: the middle of the pages.
  const float x = static_cast<float>(width) / 2, y = static_cast<float>(height) * 0.45f;
  Input::QueuePointer(PointerAction::Down, x, y);
  app.StepFrame(1.f / 60);
  const float reach = static_cast<float>(width) * 0.12f;
  int frame = 0;
  for (auto _ : state) {
    // Back and forth within the page, so it never settles and never turns.
    const float phase = static_cast<float>(frame++ % 40) / 40;
    const float dx = reach * (phase < 0.5f ? phase * 2 : 2 - phase * 2);
    Input::QueuePointer(PointerAction::Move, x - 20 - dx, y);
    app.StepFrame(1.f / 60);
  }
  state.counters["drawCalls"] = app.lastDrawCalls();
  state.SetLabel(std::string(scene) + " " + std::to_string(width) + "x" + std::to_string(height));
  Input::QueuePointer(PointerAction::Up, x, y);
  app.StepFrame(1.f / 60);
  Runtime::Get().Shutdown();
  app.Shutdown();
  ProcessState::ResetAll();
}
BENCHMARK(BM_SwipeFrame)
    ->ArgsProduct({{1, 2}, {450, 1080}})
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

}  // namespace
