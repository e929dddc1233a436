// What a timed sequence costs: starting one, and one frame of many waiting routines.
#include <benchmark/benchmark.h>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

using namespace engine;

namespace {

struct Owner : BehaviourOf<Owner> {
  static constexpr const char* kTypeName = "Owner";
};

Routine Forever(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame();
  }
}

Routine Tween(float* value) {
  // The shape of a tween: one step at once, the others at the end of each frame.
  for (float t = 0; t < 0.3f; t += Time::deltaTime) {
    *value = t;
    co_await EndOfFrame();
  }
}

void BM_StartAndFinishRoutine(benchmark::State& state) {
  Runtime::Get().Shutdown();
  auto* owner = GameObject::Create("Owner")->AddComponent<Owner>();
  float v = 0;
  for (auto _ : state) {
    owner->StartCoroutine(Tween(&v));
    owner->StopAllCoroutines();
  }
  Runtime::Get().Shutdown();
}
BENCHMARK(BM_StartAndFinishRoutine);

void BM_FrameOfWaitingRoutines(benchmark::State& state) {
  Runtime::Get().Shutdown();
  auto* owner = GameObject::Create("Owner")->AddComponent<Owner>();
  int counter = 0;
  for (int i = 0; i < state.range(0); ++i) owner->StartCoroutine(Forever(&counter));
  for (auto _ : state) Runtime::Get().Frame(1.f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["resumes"] = counter;
  Runtime::Get().Shutdown();
}
BENCHMARK(BM_FrameOfWaitingRoutines)->Arg(100)->Arg(1000);

}  // namespace
