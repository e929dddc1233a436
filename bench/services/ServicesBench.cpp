// How long the service kit takes to start with the shipped settings and every stand-in
// answering at once (delay 0, so each answer comes on the next frame):
//   KitChainInProcess      the hub's chain alone, from waking to OnInitialized, frames on the
//                          fixed step without drawing (counter "frames": frames it needed);
//   ProcessToFirstReply    a process start of the headless binary up to its first driver
//                          reply (SDL, fonts, the start-up scene built and woken);
//   ProcessToOnInitialized the same up to the hub being initialised, one driver step a frame
//                          (counter "frames"), each frame drawn as on a phone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "platform/Sdk.h"
#include "services/VorneCrashlytics.h"
#include "services/VorneFirebaseRemoteConfig.h"
#include "services/VorneSdk.h"

namespace {

using nlohmann::json;

// The shipped knobs with every delay set to zero.
std::string ZeroDelayKnobs(const std::string& dir) {
  std::ifstream in(std::string(KAVO_ASSET_DIR) + "/config/services.json");
  json k = json::parse(in);
  std::function<void(json&)> zero = [&](json& j) {
    for (auto& [key, value] : j.items()) {
      if (value.is_object()) zero(value);
      else if (key.find("delay") != std::string::npos) value = 0;
    }
  };
  zero(k);
  const std::string path = dir + "/knobs.json";
  std::ofstream(path) << k.dump();
  return path;
}

void KitChainInProcess(benchmark::State& state) {
  const std::string dir = TempDir("bench-kit");
  engine::Assets::SetRoot(KAVO_ASSET_DIR);
  engine::LogSink::SetEchoToStderr(false);
  const platform::StandInKnobs knobs = platform::StandInKnobs::Load(ZeroDelayKnobs(dir));
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::ProcessState::ResetAll();
    std::filesystem::remove_all(dir + "/run");
    std::filesystem::create_directories(dir + "/run");
    engine::Application::SetPersistentDataPath(dir + "/run");
    engine::PlayerPrefs::Open(dir + "/run/prefs.json");
    platform::Sdk::UseStandIns(knobs);
    state.ResumeTiming();
    engine::GameObject* obj = engine::GameObject::Create("VorneSdk");
    auto* hub = obj->AddComponent<vorne::VorneSdk>();
    hub->vorneSdkData = vorne::VorneSdkData::LoadAsset("config/vorne_sdk_data.json");
    hub->vorneSdkRemoteConfigDefault = vorne::VorneSdkRemoteConfigDefault::LoadTablesAsset("config/remote_config_defaults.json");
    engine::GameObject::Create("VorneFirebaseRemoteConfig", obj)->AddComponent<vorne::VorneFirebaseRemoteConfig>();
    vorne::VorneSdk::Initialize();
    frames = 0;
    while (!vorne::VorneSdk::IsInitialized() && frames < 1000) {
      engine::Runtime::Get().Frame(1.f / 60.f);
      ++frames;
    }
  }
  state.counters["frames"] = frames;
  engine::ProcessState::ResetAll();
  engine::LogSink::SetEchoToStderr(true);
  std::filesystem::remove_all(dir);
}
BENCHMARK(KitChainInProcess)->Unit(benchmark::kMicrosecond);

void ProcessStart(benchmark::State& state, bool untilInitialized) {
  const std::string dir = TempDir("bench-process");
  const std::string knobs = ZeroDelayKnobs(dir);
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir + "/run");
    state.ResumeTiming();
    GameProcess game({"--data-dir", dir + "/run", "--services", knobs});
    game.Send({{"cmd", "scene"}});
    frames = 0;
    if (untilInitialized) {
      while (frames < 1000) {
        game.Send({{"cmd", "step"}, {"frames", 1}});
        ++frames;
        if (game.Send({{"cmd", "state"}, {"name", "VorneSdk"}})["value"]["isInitialized"] == true) break;
      }
    }
    state.PauseTiming();
    game.Send({{"cmd", "quit"}});
    game.Wait();
    state.ResumeTiming();
  }
  if (untilInitialized) state.counters["frames"] = frames;
  std::filesystem::remove_all(dir);
}

void ProcessToFirstReply(benchmark::State& state) { ProcessStart(state, false); }
void ProcessToOnInitialized(benchmark::State& state) { ProcessStart(state, true); }
BENCHMARK(ProcessToFirstReply)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ProcessToOnInitialized)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
