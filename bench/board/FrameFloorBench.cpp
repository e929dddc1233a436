// The game's frames against what the machine can do at all: one full-screen copy and one
// full-screen opaque blend through the same software renderer are the floor, and every game
// frame (update and drawing, headless) is printed as a multiple of one copy at its screen
// size, beside the ratio it must stay under.
//
//   frame_floor_bench [google benchmark flags]
//
// The menu frames are the pack menu and the level chart while a finger swipes their pages.
//
// Each measure is the median of a few repetitions; the table at the end is what to quote.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "board/BoardManager.h"
#include "board/BoardScene.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/sdl/SdlApp.h"
#include "menus/MenuScenes.h"
#include "state/LevelCatalogue.h"
#include "state/StaticData.h"

using namespace engine;

namespace {

struct ScreenSize {
  int width;
  int height;
  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

const ScreenSize kSmall{450, 975};
const ScreenSize kLarge{1080, 2340};
constexpr int kRepetitions = 5;

// ---- The floor ----

// One full-screen texture of opaque pixels drawn onto a full-screen target, as a copy (no
// blending) or through the alpha blend.
void Floor(benchmark::State& state, ScreenSize size, bool blend) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!renderer || !picture) {
    state.SkipWithError("no software renderer");
    return;
  }
  for (int y = 0; y < size.height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + y * picture->pitch);
    for (int x = 0; x < size.width; ++x)
      row[x] = 0xff000000u | static_cast<Uint32>((x * 7) & 0xff) << 16 | static_cast<Uint32>((y * 3) & 0xff) << 8 |
               static_cast<Uint32>((x + y) & 0xff);
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
  SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  for (auto _ : state) {
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderFlush(renderer);
  }
  SDL_DestroyTexture(texture);
  SDL_FreeSurface(picture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

// ---- The game ----

// The board headless at `size`, its entry animation over and play open. False when it cannot
// be opened (the benchmark is then skipped).
bool OpenBoard(sdl::SdlApp& app, ScreenSize size, benchmark::State& state) {
  Assets::SetRoot(KAVO_ASSET_DIR);
  PlayerPrefs::Open("/tmp/kavo-frame-floor-bench-prefs.json");
  PlayerPrefs::DeleteAll();
  sdl::AppOptions options;
  options.width = size.width;
  options.height = size.height;
  options.headless = true;
  if (!app.Init(options)) {
    state.SkipWithError("no headless renderer");
    return false;
  }
  // On a sound card the music is made on the audio thread; headless the mix runs inside the
  // frame, on the game clock. Its cost is not a drawing cost: the stored switch keeps it off
  // (the board loads the progress, switches included, when it opens).
  PlayerPrefs::SetInt("nomusic", 1);
  kavo::StaticData::hasMusic = false;
  Runtime::Get().RegisterScene(kavo::kBoardScene, kavo::BuildBoardScene);
  Runtime::Get().LoadNow(kavo::kBoardScene);
  auto* board = Runtime::Get().FindByPath("BoardManager")->GetComponent<kavo::BoardManager>();
  for (int i = 0; i < 300 && (i < 90 || board->gamePaused()); ++i) app.StepFrame(1.f / 60);
  if (board->gamePaused()) {
    state.SkipWithError("the board never opened for play");
    return false;
  }
  for (int i = 0; i < 30; ++i) app.StepFrame(1.f / 60);  // settled: nothing moves any more
  return true;
}

void CloseBoard(sdl::SdlApp& app) {
  Runtime::Get().Shutdown();
  app.Shutdown();
  engine::ProcessState::ResetAll();
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
}

// Where a world object's centre is on the screen, in window pixels (origin top-left).
Vector2 ScreenPoint(const GameObject* obj) {
  const Camera* cam = Camera::main();
  const Vector3 s = cam->WorldToScreenPoint(obj->transform()->position());
  return {s.x, static_cast<float>(Screen::height) - s.y};
}

void IdleBoard(benchmark::State& state, ScreenSize size) {
  sdl::SdlApp app;
  if (!OpenBoard(app, size, state)) return;
  // Idle means nothing moves. The hint button glows after every 25 s of locked play, and a
  // run of this benchmark lasts minutes of game time: the glow is kept from coming due.
  auto* board = Runtime::Get().FindByPath("BoardManager")->GetComponent<kavo::BoardManager>();
  for (auto _ : state) {
    board->session().glow().Restart();
    app.StepFrame(1.f / 60);
  }
  CloseBoard(app);
}

// The same idle frame without drawing: what the game itself costs.
void IdleUpdateOnly(benchmark::State& state, ScreenSize size) {
  sdl::SdlApp app;
  if (!OpenBoard(app, size, state)) return;
  for (auto _ : state) Runtime::Get().Frame(1.f / 60);
  CloseBoard(app);
}

// A block picked up from the panel and carried in a slow circle over the board: it moves every
// frame, and the preview under it comes and goes as it crosses cells.
void DraggedBlock(benchmark::State& state, ScreenSize size) {
  sdl::SdlApp app;
  if (!OpenBoard(app, size, state)) return;
  const GameObject* cell = Runtime::Get().FindByPath("BlockParent/BlockA/Cell0");
  const GameObject* middle = Runtime::Get().FindByPath("Grid/Alv4_2");
  if (!cell || !middle) {
    state.SkipWithError("no block A or no board cell");
    CloseBoard(app);
    return;
  }
  const Vector2 from = ScreenPoint(cell);
  const Vector2 centre = ScreenPoint(middle);
  Input::QueuePointer(PointerAction::Down, from.x, from.y);
  app.StepFrame(1.f / 60);
  for (int i = 1; i <= 10; ++i) {
    const float t = static_cast<float>(i) / 10;
    Input::QueuePointer(PointerAction::Move, from.x + (centre.x - from.x) * t, from.y + (centre.y - from.y) * t);
    app.StepFrame(1.f / 60);
  }
  const float radius = 0.08f * static_cast<float>(size.width);
  int frame = 0;
  for (auto _ : state) {
    const float a = static_cast<float>(frame++) * 0.05f;
    Input::QueuePointer(PointerAction::Move, centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    app.StepFrame(1.f / 60);
  }
  Input::QueuePointer(PointerAction::Up, centre.x, centre.y);
  app.StepFrame(1.f / 60);
  CloseBoard(app);
}

// The second after the third star of the win screen lands: 90 sparks in flight, the shine
// sweeping over the stars.
void WinScreen(benchmark::State& state, ScreenSize size) {
  sdl::SdlApp app;
  if (!OpenBoard(app, size, state)) return;
  auto* board = Runtime::Get().FindByPath("BoardManager")->GetComponent<kavo::BoardManager>();
  board->Win(0, 8, 9);
  for (int i = 0; i < 600 && board->winStarsShown < 3; ++i) app.StepFrame(1.f / 60);
  if (board->winStarsShown < 3) state.SkipWithError("the win screen never showed its stars");
  for (auto _ : state) app.StepFrame(1.f / 60);
  CloseBoard(app);
}

// A finger holding the pages of the pack menu or the level chart and moving them to and fro
// within a page, so that they never settle and never turn: every frame the whole page of
// panels and texts moves.
void MenuSwipe(benchmark::State& state, ScreenSize size, const char* scene) {
  Assets::SetRoot(KAVO_ASSET_DIR);
  PlayerPrefs::Open("/tmp/kavo-frame-floor-bench-prefs.json");
  PlayerPrefs::DeleteAll();
  // Progress everywhere the screens show it: crowns, locks, stars.
  PlayerPrefs::SetString("json_save", R"({"c":0,"l":{"b0":80,"b2":45,"b15":3},"s":1250,"se":6,"dse":0})");
  std::string history = R"({"b2":{)";
  for (int i = 0; i < 45; ++i)
    history += (i ? "," : "") + std::string("\"l") + std::to_string(i) + "\":" + std::to_string(1 + i % 3);
  PlayerPrefs::SetString("json_history", history + "}}");
  PlayerPrefs::SetString("first_version", "1.0.0");
  PlayerPrefs::SetInt("nomusic", 1);
  sdl::SdlApp app;
  sdl::AppOptions options;
  options.width = size.width;
  options.height = size.height;
  options.headless = true;
  if (!app.Init(options)) {
    state.SkipWithError("no headless renderer");
    return;
  }
  Runtime& rt = Runtime::Get();
  rt.RegisterScene(kavo::kMainMenuScene, kavo::BuildMainMenuScene);
  rt.RegisterScene(kavo::kLevelMenuScene, kavo::BuildLevelMenuScene);
  rt.RegisterScene(kavo::kChartMenuScene, kavo::BuildChartMenuScene);
  kavo::LevelCatalogue::LoadProgressAndBuild();
  kavo::StaticData::gameHasStarted = true;
  kavo::StaticData::chartNumber = 2;
  kavo::StaticData::hasMusic = false;
  rt.LoadNow(scene);
  for (int i = 0; i < 90; ++i) app.StepFrame(1.f / 60);  // past the entry animation
  const float x = static_cast<float>(size.width) / 2, y = static_cast<float>(size.height) * 0.45f;
  Input::QueuePointer(PointerAction::Down, x, y);
  app.StepFrame(1.f / 60);
  const float reach = static_cast<float>(size.width) * 0.12f;
  int frame = 0;
  for (auto _ : state) {
    const float phase = static_cast<float>(frame++ % 40) / 40;
    const float dx = reach * (phase < 0.5f ? phase * 2 : 2 - phase * 2);
    Input::QueuePointer(PointerAction::Move, x - 20 - dx, y);
    app.StepFrame(1.f / 60);
  }
  Input::QueuePointer(PointerAction::Up, x, y);
  app.StepFrame(1.f / 60);
  CloseBoard(app);
}

void LevelMenuSwipe(benchmark::State& state, ScreenSize size) { MenuSwipe(state, size, kavo::kLevelMenuScene); }
void ChartMenuSwipe(benchmark::State& state, ScreenSize size) { MenuSwipe(state, size, kavo::kChartMenuScene); }

// ---- The table ----

struct Goal {
  std::string frame;    // benchmark name
  std::string floor;    // the copy it is measured against
  double maxRatio;      // 0: shown, no goal
};

// Keeps the median of every benchmark's repetitions while printing as usual.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median" || r.error_occurred) continue;
      seconds[r.run_name.function_name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
  }
  std::map<std::string, double> seconds;
};

void Register(const std::string& name, void (*fn)(benchmark::State&, ScreenSize), ScreenSize size,
              int iterations = 0) {
  auto* b = benchmark::RegisterBenchmark(name.c_str(), fn, size);
  b->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
  if (iterations > 0) b->Iterations(iterations);
}

void RegisterFloor(const std::string& name, ScreenSize size, bool blend) {
  auto* b = benchmark::RegisterBenchmark(name.c_str(), Floor, size, blend);
  b->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Goal> goals;
  for (const ScreenSize& s : {kSmall, kLarge}) {
    const std::string n = s.Name();
    RegisterFloor("floor/copy/" + n, s, false);
    RegisterFloor("floor/blend/" + n, s, true);
    Register("board/idle/" + n, IdleBoard, s);
    Register("board/update/" + n, IdleUpdateOnly, s);
    Register("board/drag/" + n, DraggedBlock, s);
    // The sparks fly for about a second: every repetition measures that same second.
    Register("win/sparks/" + n, WinScreen, s, 60);
    Register("menu/swipe/LevelMenu/" + n, LevelMenuSwipe, s, 120);
    Register("menu/swipe/ChartMenu/" + n, ChartMenuSwipe, s, 120);
    const bool small = s.width == kSmall.width;
    goals.push_back({"floor/blend/" + n, "floor/copy/" + n, 0});
    goals.push_back({"board/update/" + n, "floor/copy/" + n, 0});
    goals.push_back({"board/idle/" + n, "floor/copy/" + n, 0.5});
    goals.push_back({"board/drag/" + n, "floor/copy/" + n, small ? 8.0 : 10.0});
    goals.push_back({"win/sparks/" + n, "floor/copy/" + n, small ? 15.0 : 0.0});
    goals.push_back({"menu/swipe/LevelMenu/" + n, "floor/copy/" + n, 20.0});
    goals.push_back({"menu/swipe/ChartMenu/" + n, "floor/copy/" + n, 20.0});
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-24s %12s %12s %10s %8s\n", "frame", "median", "one copy", "ratio", "goal");
  bool allMet = true;
  for (const Goal& g : goals) {
    auto f = reporter.seconds.find(g.frame), c = reporter.seconds.find(g.floor);
    if (f == reporter.seconds.end() || c == reporter.seconds.end() || c->second <= 0) continue;
    const double ratio = f->second / c->second;
    const bool met = g.maxRatio <= 0 || ratio <= g.maxRatio;
    allMet = allMet && met;
    char goal[32] = "-";
    if (g.maxRatio > 0) std::snprintf(goal, sizeof goal, "<= %g", g.maxRatio);
    std::printf("%-30s %9.1f us %9.1f us %9.2fx %8s%s\n", g.frame.c_str(), f->second * 1e6, c->second * 1e6, ratio,
                goal, met ? "" : "  MISSED");
  }
  std::printf("%s\n", allMet ? "every goal met" : "some goals missed");
  return 0;
}
