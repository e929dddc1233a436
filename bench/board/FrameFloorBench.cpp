// The game's frames as a player meets them, against what the machine can do at all: the floor
// is one raw memcpy of the screen's pixels, timed in the same run, and every figure is printed
// as a multiple of it at its screen size, beside the ratio it must stay under.
//
//   frame_floor_bench [--quick] [--only NAME] [--size WxH]...
//
// Run it pinned to one core (taskset -c N). Each figure follows the player's path:
//   - the idle board over a whole glow cycle (the hint button's 8 s glow and the 10 s after);
//   - the win from the last block's landing to the card at rest (mean and worst frame);
//   - page turns of the pack menu and of a pack's chart, real turns from page to page;
//   - a block dragged across the whole board, with and without the hint glow;
//   - a revealed hint blinking on an otherwise still board;
//   - the idle pack menu, where nothing changes.
// Each figure is the median of a few runs; the table at the end is what to quote.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardManager.h"
#include "board/BoardScene.h"
#include "board/GameManager.h"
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
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kDt = 1.f / 60;
int gRuns = 3;
std::string gOnly;  // measures only the frames whose name holds this

struct ScreenSize {
  int width;
  int height;
  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// Frame times of one stretch of play, in seconds.
struct Frames {
  std::vector<double> seconds;
  double Mean() const {
    double s = 0;
    for (double v : seconds) s += v;
    return seconds.empty() ? 0 : s / static_cast<double>(seconds.size());
  }
  double Worst() const { return seconds.empty() ? 0 : *std::max_element(seconds.begin(), seconds.end()); }
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// ---- The floor ----

double MemcpySeconds(ScreenSize size) {
  const std::size_t bytes = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4;
  std::vector<unsigned char> from(bytes), to(bytes);
  for (std::size_t i = 0; i < bytes; ++i) from[i] = static_cast<unsigned char>(i * 31);
  std::vector<double> samples;
  for (int r = 0; r < 9; ++r) {
    const int n = 200;
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
      std::memcpy(to.data(), from.data(), bytes);
      // Keeps the copy from being optimised away.
      asm volatile("" : : "r"(to.data()) : "memory");
    }
    samples.push_back(std::chrono::duration<double>(Clock::now() - t0).count() / n);
  }
  return Median(samples);
}

// ---- The game ----

class Session {
 public:
  explicit Session(ScreenSize size) : size_(size) {}
  ~Session() { Close(); }

  bool Open(const char* scene, bool progress) {
    Assets::SetRoot(KAVO_ASSET_DIR);
    PlayerPrefs::Open("/tmp/kavo-frame-floor-bench-prefs.json");
    PlayerPrefs::DeleteAll();
    if (progress) {
      // Progress everywhere the menus show it: crowns, locks, stars.
      PlayerPrefs::SetString("json_save", R"({"c":0,"l":{"b0":80,"b2":45,"b15":3},"s":1250,"se":6,"dse":0})");
      std::string history = R"({"b2":{)";
      for (int i = 0; i < 45; ++i)
        history += (i ? "," : "") + std::string("\"l") + std::to_string(i) + "\":" + std::to_string(1 + i % 3);
      PlayerPrefs::SetString("json_history", history + "}}");
      PlayerPrefs::SetString("first_version", "1.0.0");
    }
    // Headless the music is mixed inside the frame on the game clock; on a sound card it is
    // made on the audio thread. It is no drawing cost: the stored switch keeps it off.
    PlayerPrefs::SetInt("nomusic", 1);
    sdl::AppOptions options;
    options.width = size_.width;
    options.height = size_.height;
    options.headless = true;
    if (!app_.Init(options)) return false;
    open_ = true;
    Runtime& rt = Runtime::Get();
    rt.RegisterScene(kavo::kBoardScene, kavo::BuildBoardScene);
    rt.RegisterScene(kavo::kMainMenuScene, kavo::BuildMainMenuScene);
    rt.RegisterScene(kavo::kLevelMenuScene, kavo::BuildLevelMenuScene);
    rt.RegisterScene(kavo::kChartMenuScene, kavo::BuildChartMenuScene);
    if (progress) {
      kavo::LevelCatalogue::LoadProgressAndBuild();
      kavo::StaticData::gameHasStared = true;
      kavo::StaticData::chartNumber = 2;
    }
    kavo::StaticData::hasMusic = false;
    rt.LoadNow(scene);
    return true;
  }

  void Close() {
    if (!open_) return;
    Runtime::Get().Shutdown();
    app_.Shutdown();
    ProcessState::ResetAll();
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    open_ = false;
  }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) app_.StepFrame(kDt);
  }
  double TimedStep() {
    const auto t0 = Clock::now();
    app_.StepFrame(kDt);
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }
  bool Painted() const { return app_.lastDrawCalls() > 0; }

  // The board open for play, its entry animation over.
  kavo::BoardManager* OpenBoard() {
    if (!Open(kavo::kBoardScene, false)) return nullptr;
    board_ = Runtime::Get().FindByPath("BoardManager")->GetComponent<kavo::BoardManager>();
    gm_ = Runtime::Get().FindByPath("GameManager")->GetComponent<kavo::GameManager>();
    for (int i = 0; i < 300 && (i < 90 || board_->gamePaused()); ++i) Step();
    if (board_->gamePaused()) return nullptr;
    Step(30);
    return board_;
  }

  Vector2 ScreenOf(Vector3 world) const {
    const Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, static_cast<float>(Screen::height) - s.y};
  }

  // Block a carried onto its place in the level's solution; the release is queued, not run.
  void CarryToSolution(int a) {
    GameObject* cell0 = gm_->AlvBlockPanel[static_cast<std::size_t>(a)].front();
    const Vector2 from = ScreenOf(cell0->transform()->position());
    Input::QueuePointer(PointerAction::Down, from.x, from.y);
    Step(3);  // the pick-up grows the block to board size
    const Vector3 pivot = gm_->Block[static_cast<std::size_t>(a)]->transform()->position();
    const Vector3 offset = cell0->transform()->position() - pivot;
    const kavo::level::Cell c = gm_->alvCoordXY[static_cast<std::size_t>(a)].back();
    const Vector3 t = gm_->Alveole[static_cast<std::size_t>(c.x)][static_cast<std::size_t>(c.y)]->transform()->position();
    const Vector2 to = ScreenOf({t.x - offset.x, t.y - offset.y, 0});
    for (int i = 1; i <= 6; ++i) {
      const float k = static_cast<float>(i) / 6;
      Input::QueuePointer(PointerAction::Move, from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
      Step();
    }
    Input::QueuePointer(PointerAction::Up, to.x, to.y);
  }

  kavo::BoardManager* board() const { return board_; }
  kavo::GameManager* gm() const { return gm_; }
  ScreenSize size() const { return size_; }

 private:
  ScreenSize size_;
  sdl::SdlApp app_;
  bool open_ = false;
  kavo::BoardManager* board_ = nullptr;
  kavo::GameManager* gm_ = nullptr;
};

// The hint button glows for 8 s after 25 s of locked play, then again 10 s after each glow:
// one cycle is a glow and the quiet 10 s after it, timed frame by frame as they come.
Frames IdleBoard(ScreenSize size) {
  Session s(size);
  Frames f;
  kavo::BoardManager* board = s.OpenBoard();
  if (!board) return f;
  while (!board->session().glow().glowing()) s.Step();
  while (board->session().glow().glowing()) f.seconds.push_back(s.TimedStep());
  while (!board->session().glow().glowing()) f.seconds.push_back(s.TimedStep());
  return f;
}

// Every block but the last put in its place, then the last one let go over its place: timed
// from that landing through the celebration to the win card at rest with its stars.
Frames Win(ScreenSize size) {
  Session s(size);
  Frames f;
  kavo::BoardManager* board = s.OpenBoard();
  if (!board) return f;
  kavo::GameManager* gm = s.gm();
  for (int a = 0; a + 1 < gm->blocksNumber; ++a) {
    s.CarryToSolution(a);
    s.Step(30);
  }
  s.CarryToSolution(gm->blocksNumber - 1);
  // The card is at rest once its three stars are shown and the sparks have flown.
  int after = -1;
  for (int i = 0; i < 1200 && after < 90; ++i) {
    f.seconds.push_back(s.TimedStep());
    if (after >= 0 || board->winStarsShown >= 3) ++after;
  }
  if (after < 90) std::fprintf(stderr, "the win card never came to rest at %s\n", size.Name().c_str());
  return f;
}

// A finger turning the pages: each turn is a flick of a third of the screen, timed from the
// touch until the pages have come to rest.
Frames PageTurns(ScreenSize size, const char* scene, int pages) {
  Session s(size);
  Frames f;
  if (!s.Open(scene, true)) return f;
  s.Step(120);  // past the entry animation
  const float w = static_cast<float>(size.width), y = static_cast<float>(size.height) * 0.45f;
  auto turn = [&](float direction) {
    const float x0 = w / 2 + direction * w / 6, x1 = w / 2 - direction * w / 6;
    Input::QueuePointer(PointerAction::Down, x0, y);
    f.seconds.push_back(s.TimedStep());
    for (int i = 1; i <= 5; ++i) {
      Input::QueuePointer(PointerAction::Move, x0 + (x1 - x0) * static_cast<float>(i) / 5, y);
      f.seconds.push_back(s.TimedStep());
    }
    Input::QueuePointer(PointerAction::Up, x1, y);
    for (int quiet = 0, i = 0; quiet < 3 && i < 240; ++i) {
      const double t = s.TimedStep();
      quiet = s.Painted() ? 0 : quiet + 1;
      if (quiet == 0) f.seconds.push_back(t);
    }
  };
  for (int i = 0; i + 1 < pages; ++i) turn(1);
  for (int i = 0; i + 1 < pages; ++i) turn(-1);
  return f;
}

// Block A picked up and swept row by row across the whole board, the preview coming and going
// under it. With the glow, the sweep starts as the hint button begins to glow.
Frames Drag(ScreenSize size, bool glow) {
  Session s(size);
  Frames f;
  kavo::BoardManager* board = s.OpenBoard();
  if (!board) return f;
  kavo::GameManager* gm = s.gm();
  if (glow)
    while (!board->session().glow().glowing()) s.Step();
  GameObject* cell0 = gm->AlvBlockPanel[0].front();
  const Vector2 from = s.ScreenOf(cell0->transform()->position());
  Input::QueuePointer(PointerAction::Down, from.x, from.y);
  s.Step(3);
  const Vector2 a = s.ScreenOf(gm->Alveole[0][0]->transform()->position());
  const Vector2 b = s.ScreenOf(gm->Alveole[8][5]->transform()->position());
  // Six rows, 60 frames a row: 6 s, inside one glow.
  for (int row = 0; row < 6; ++row) {
    const float y = a.y + (b.y - a.y) * static_cast<float>(row) / 5;
    for (int i = 0; i < 60; ++i) {
      const float k = static_cast<float>(i) / 59;
      const float x = row % 2 == 0 ? a.x + (b.x - a.x) * k : b.x + (a.x - b.x) * k;
      Input::QueuePointer(PointerAction::Move, x, y);
      if (!glow) board->session().glow().Restart();
      f.seconds.push_back(s.TimedStep());
    }
  }
  Input::QueuePointer(PointerAction::Up, from.x, from.y);
  s.Step();
  return f;
}

// A hint revealed and flown in, then two seconds of its blink on a board where nothing else
// moves (the glow kept away).
Frames BlinkingHint(ScreenSize size) {
  Session s(size);
  Frames f;
  kavo::BoardManager* board = s.OpenBoard();
  if (!board) return f;
  kavo::GameManager* gm = s.gm();
  if (!gm->ShowBlock()) return f;
  for (int i = 0; i < 90; ++i) {
    board->session().glow().Restart();
    s.Step();
  }
  for (int i = 0; i < 132; ++i) {
    board->session().glow().Restart();
    f.seconds.push_back(s.TimedStep());
  }
  return f;
}

// The pack menu with nothing moving on it.
Frames IdleMenu(ScreenSize size) {
  Session s(size);
  Frames f;
  if (!s.Open(kavo::kLevelMenuScene, true)) return f;
  s.Step(180);
  for (int i = 0; i < 300; ++i) f.seconds.push_back(s.TimedStep());
  return f;
}

// ---- The table ----

struct Row {
  std::string frame;
  double ratio = 0;
  double goal = 0;  // 0: shown, no goal
};

void Measure(std::vector<Row>& rows, ScreenSize size, const std::string& name, const std::function<Frames()>& run,
             double goalMean, double goalWorst = 0) {
  if (!gOnly.empty() && name.find(gOnly) == std::string::npos) return;
  std::vector<double> means, worsts;
  std::vector<double> floors;
  for (int r = 0; r < gRuns; ++r) {
    floors.push_back(MemcpySeconds(size));
    const Frames f = run();
    if (f.seconds.empty()) {
      std::fprintf(stderr, "%s at %s could not be measured\n", name.c_str(), size.Name().c_str());
      return;
    }
    means.push_back(f.Mean());
    worsts.push_back(f.Worst());
  }
  const double floor = Median(floors);
  rows.push_back({name + " " + size.Name(), Median(means) / floor, goalMean});
  if (goalWorst > 0) rows.push_back({name + " worst " + size.Name(), Median(worsts) / floor, goalWorst});
  std::fprintf(stderr, "%-34s mean %8.1f us  worst %8.1f us  memcpy %7.1f us\n", (name + " " + size.Name()).c_str(),
               Median(means) * 1e6, Median(worsts) * 1e6, floor * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<ScreenSize> sizes;
  for (int i = 1; i < argc; ++i) {
    int w = 0, h = 0;
    if (std::strcmp(argv[i], "--quick") == 0) {
      gRuns = 1;
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      gOnly = argv[++i];
    } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2 &&
               w > 0 && h > 0) {
      sizes.push_back({w, h});
      ++i;
    } else {
      std::fprintf(stderr, "usage: frame_floor_bench [--quick] [--only NAME] [--size WxH]...\n");
      return 2;
    }
  }
  if (sizes.empty()) sizes = {{450, 975}, {1080, 2340}};

  std::vector<Row> rows;
  for (const ScreenSize& s : sizes) {
    const bool large = s.width >= 1000;
    Measure(rows, s, "win, landing to card at rest", [s] { return Win(s); }, 6, large ? 12 : 20);
    Measure(rows, s, "page turns, pack menu", [s] { return PageTurns(s, kavo::kLevelMenuScene, 2); }, 6);
    Measure(rows, s, "page turns, chart", [s] { return PageTurns(s, kavo::kChartMenuScene, 4); }, 6);
    Measure(rows, s, "drag across the board", [s] { return Drag(s, false); }, 1.5);
    Measure(rows, s, "drag, hint glowing", [s] { return Drag(s, true); }, 2);
    Measure(rows, s, "idle board, glow cycle", [s] { return IdleBoard(s); }, 0.3);
    Measure(rows, s, "blinking hint", [s] { return BlinkingHint(s); }, 0.5);
    Measure(rows, s, "idle pack menu", [s] { return IdleMenu(s); }, 0.05);
  }

  std::printf("\n| frame | × memcpy | goal |\n|---|---|---|\n");
  bool allMet = true;
  for (const Row& r : rows) {
    const bool met = r.goal <= 0 || r.ratio <= r.goal;
    allMet = allMet && met;
    std::printf("| %s | %.2f | ≤ %g%s |\n", r.frame.c_str(), r.ratio, r.goal, met ? "" : " MISSED");
  }
  std::printf("%s\n", allMet ? "every goal met" : "some goals missed");
  return 0;
}
