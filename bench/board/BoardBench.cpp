// Opening a level: the board scene built and its level made (decode, layout, panel packing,
// board cells and blocks), then its first drawn frame.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "board/BoardManager.h"
#include "board/BoardScene.h"
#include "engine/Assets.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SvgCache.h"
#include <SDL.h>
#include "state/StaticData.h"

using namespace engine;

namespace {

// The largest level of the catalogue: 13 blocks.
void UseLargestLevel() {
  const std::string text = Assets::ReadText("levels/levels_27.json").value_or("{}");
  const nlohmann::json set = nlohmann::json::parse(text);
  int best = 2161;
  int most = 0;
  for (auto it = set.begin(); it != set.end(); ++it) {
    const int blocks = (*it)["b"].get<int>() + (*it)["e"].get<int>();
    if (blocks > most) {
      most = blocks;
      best = std::stoi(it.key());
    }
  }
  kavo::StaticData::GameJSON = "{\"version\":1}";
  kavo::StaticData::GameJSON_levels.AddSet({27}, text, "bench");
  kavo::StaticData::chartNumber = 27;
  kavo::StaticData::_chosen_level = best - 1;
}

// A throw-away preferences file: frames flush the store.
void OpenScratchPrefs() { PlayerPrefs::Open("/tmp/kavo-board-bench-prefs.json"); }

// The headless front end at phone size; false (and the benchmark skipped) without one.
bool OpenHeadless(sdl::SdlApp& app, benchmark::State& state) {
  Assets::SetRoot(KAVO_ASSET_DIR);
  OpenScratchPrefs();
  sdl::AppOptions options;
  options.width = 1080;
  options.height = 2340;
  options.headless = true;
  if (!app.Init(options)) {
    state.SkipWithError("no headless renderer");
    return false;
  }
  // The music is made on a worker thread; leave it out of the board's own figures.
  kavo::StaticData::hasMusic = false;
  return true;
}

void BM_BuildLevel(benchmark::State& state) {
  Assets::SetRoot(KAVO_ASSET_DIR);
  OpenScratchPrefs();
  Screen::SetSize(1080, 2340);
  if (state.range(0)) UseLargestLevel();
  Runtime::Get().RegisterScene(kavo::kBoardScene, kavo::BuildBoardScene);
  for (auto _ : state) {
    Runtime::Get().LoadNow(kavo::kBoardScene);
    Runtime::Get().Frame(1.f / 60);  // Start builds the level
    state.PauseTiming();
    Runtime::Get().Shutdown();
    state.ResumeTiming();
  }
  engine::ProcessState::ResetAll();
}
BENCHMARK(BM_BuildLevel)->Arg(0)->Arg(1)->ArgName("largest")->Unit(benchmark::kMicrosecond);

void BM_FirstFrameDrawn(benchmark::State& state) {
  sdl::SdlApp app;
  if (!OpenHeadless(app, state)) return;
  Runtime::Get().RegisterScene(kavo::kBoardScene, kavo::BuildBoardScene);
  for (auto _ : state) {
    Runtime::Get().LoadNow(kavo::kBoardScene);
    app.StepFrame(1.f / 60);
    state.PauseTiming();
    Runtime::Get().Shutdown();
    state.ResumeTiming();
  }
  app.Shutdown();
  engine::ProcessState::ResetAll();
}
BENCHMARK(BM_FirstFrameDrawn)->Unit(benchmark::kMillisecond);

// A frame of the win screen at 1080 x 2340 with all three stars shown and their 90 sparks in
// flight, the shine sweeping: what the player's phone draws for the next second.
void BM_WinScreenFrame(benchmark::State& state) {
  sdl::SdlApp app;
  if (!OpenHeadless(app, state)) return;
  PlayerPrefs::DeleteAll();
  Runtime::Get().RegisterScene(kavo::kBoardScene, kavo::BuildBoardScene);
  Runtime::Get().LoadNow(kavo::kBoardScene);
  for (int i = 0; i < 90; ++i) app.StepFrame(1.f / 60);  // past the entry animation
  auto* board = Runtime::Get().FindByPath("BoardManager")->GetComponent<kavo::BoardManager>();
  board->Win(0, 8, 9);
  for (int i = 0; i < 600 && board->winStarsShown < 3; ++i) app.StepFrame(1.f / 60);
  if (board->winStarsShown < 3) state.SkipWithError("the win screen never showed its stars");
  for (auto _ : state) app.StepFrame(1.f / 60);
  Runtime::Get().Shutdown();
  app.Shutdown();
  engine::ProcessState::ResetAll();
  PlayerPrefs::DeleteAll();
}
BENCHMARK(BM_WinScreenFrame)->Iterations(60)->Unit(benchmark::kMillisecond);

// The board's large art rasterised at the size a 1080 x 2340 screen draws it.
void BM_BoardArtRasterise(benchmark::State& state, const char* sprite, int w, int h) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    sdl::SvgCache svg(renderer, std::string(KAVO_ASSET_DIR) + "/art");
    for (auto _ : state) {
      benchmark::DoNotOptimize(svg.Get(sprite, w, h));
      state.PauseTiming();
      svg.Trim();
      svg.Trim();
      state.ResumeTiming();
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK_CAPTURE(BM_BoardArtRasterise, bg, "board/bg", 1080, 2340)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardArtRasterise, panel, "board/panel", 1080, 650)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardArtRasterise, block, "board/block_00", 160, 139)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardArtRasterise, button, "ui/btn_hint", 130, 130)->Unit(benchmark::kMillisecond);

}  // namespace
