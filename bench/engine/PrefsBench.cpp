#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace {

// A progress record of about 4 KB, shaped like the one the game keeps after each level.
std::string ProgressJson(int variant) {
  std::string text = "{\"variant\":" + std::to_string(variant) + ",\"packs\":[";
  for (int pack = 0; text.size() < 4000; ++pack) {
    if (pack > 0) text += ',';
    text += "{\"p\":" + std::to_string(pack) + ",\"stars\":[3,2,3,1,0,3,3,2],\"crown\":false}";
  }
  return text + "]}";
}

// Saving after a level: one changed 4 KB text, written durably. The argument is the number of
// other small keys in the store.
void BM_SetStringAndSave(benchmark::State& state) {
  engine::LogSink::SetEchoToStderr(false);
  char tmpl[] = "/tmp/kavo-prefs-bench-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) {
    state.SkipWithError("no temp folder");
    return;
  }
  const std::filesystem::path dir = tmpl;
  engine::PlayerPrefs::Open((dir / "prefs.json").string());
  for (int i = 0; i < state.range(0); ++i) engine::PlayerPrefs::SetInt("key_" + std::to_string(i), i);
  const std::string texts[2] = {ProgressJson(0), ProgressJson(1)};
  int n = 0;
  for (auto _ : state) {
    engine::PlayerPrefs::SetString("json_save", texts[n++ & 1]);
    if (!engine::PlayerPrefs::Save()) {
      state.SkipWithError("Save failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(texts[0].size()));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SetStringAndSave)->Arg(0)->Arg(50)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
