// One whole frame (update and software render) of a canvas of 2,000 elements, headless.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/Assets.h"
#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/sdl/SdlApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Keeps some elements moving so the frame is not a still picture.
struct Wobble : BehaviourOf<Wobble> {
  static constexpr const char* kTypeName = "Wobble";
  float phase = 0;
  void Update() override {
    auto* rt = rectTransform();
    // The factor swings between 0.9 and 1.1, about once a second since 2π / 6 is roughly 1.05 s;
    // phase keeps the elements out of step.
    const float s = 1 + 0.1f * std::sin(Time::time * 6 + phase);
    rt->localScale = {s, s, 1};
  }
};

// Lays the elements out in rows of 40, so 2,000 of them fill 50 rows. With both flags on, that
// gives 500 texts, 500 sprite images and 1,000 plain images.
void Build(int elements, bool sprites, bool texts) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->AddComponent<Camera>();
  GameObject* canvas = Canvas::Create("Canvas");
  const int cols = 40;
  for (int i = 0; i < elements; ++i) {
    GameObject* g = GameObject::Create("E" + std::to_string(i), canvas, true);
    auto* rt = g->rectTransform();
    rt->anchorMin = rt->anchorMax = {0, 0};
    // Element 41 is column 1, row 1, and lands at (15, 22). The 10 by 17 pitch leaves room for a 9
    // by 15 element even at the wobble's largest scale, 9.9 by 16.5.
    rt->anchoredPosition = {5 + 10.f * static_cast<float>(i % cols), 5 + 17.f * static_cast<float>(i / cols)};
    rt->sizeDelta = {9, 15};
    if (texts && i % 4 == 0) {
      auto* t = g->AddComponent<Text>();
      t->text = std::to_string(i % 100);
      t->fontSize = 8;
      t->alignment = TextAnchor::MiddleCenter;
    } else {
      auto* img = g->AddComponent<Image>();
      // Multiples of four have already become texts when both flags are on, so sprites then go to
      // indices 2, 6, 10 and so on.
      if (sprites && i % 2 == 0) img->sprite = "bench_button";
      img->color = Color{0.3f + 0.7f * static_cast<float>(i % 7) / 7, 0.5f, 0.8f, 0.9f};
    }
    if (i % 10 == 0) g->AddComponent<Wobble>()->phase = static_cast<float>(i);
  }
}

void BM_Frame(benchmark::State& state, bool sprites, bool texts) {
  Assets::SetRoot(KAVO_ASSET_DIR);
  sdl::SdlApp app;
  sdl::AppOptions o;
  o.headless = true;
  if (!app.Init(o)) {
    state.SkipWithError("no SDL");
    return;
  }
  Build(static_cast<int>(state.range(0)), sprites, texts);
  for (int i = 0; i < 3; ++i) app.StepFrame(1.f / 60);  // warm the caches
  for (auto _ : state) app.StepFrame(1.f / 60);
  // Read once after the loop, so the counter is not a sum over the iterations.
  state.counters["drawCalls"] = app.lastDrawCalls();
  app.Shutdown();
}

void BM_FramePlain(benchmark::State& s) { BM_Frame(s, false, false); }
void BM_FrameSpritesAndTexts(benchmark::State& s) { BM_Frame(s, true, true); }
BENCHMARK(BM_FramePlain)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameSpritesAndTexts)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
