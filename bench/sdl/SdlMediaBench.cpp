// Costs of the media layer per frame: a cached text, a text drawn for the first time, the
// width measurement that font fitting repeats, and rasterising an SVG sprite.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/SvgCache.h"

namespace {

using engine::sdl::FontLibrary;
using engine::sdl::SvgCache;
using engine::sdl::TextRequest;

struct Canvas {
  Canvas() {
    // SDL reads this variable when video starts, so it is set first. The 0 keeps a driver already
    // chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~Canvas() {
    // The renderer draws into the surface, so it goes first. The benchmarks declare their font
    // library or sprite cache after the canvas, and it is therefore destroyed while the renderer
    // still exists.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
};

TextRequest Request(const char* font, const char* text) {
  TextRequest r;
  r.font = font;
  r.pixelSize = 36;
  r.utf8 = text;
  r.wrapWidth = 400;
  return r;
}

void BM_TextCached(benchmark::State& state) {
  Canvas canvas;
  FontLibrary fonts(canvas.renderer);
  const TextRequest request = Request("titan", "Watch a video and get <color=#ffcc00>3 hints</color>!");
  // Drawn once before the clock runs, so the loop times repeats of an identical request only.
  fonts.Render(request);
  for (auto _ : state) benchmark::DoNotOptimize(fonts.Render(request).texture);
}
BENCHMARK(BM_TextCached);

void BM_TextMiss(benchmark::State& state, const char* font, const char* text) {
  Canvas canvas;
  FontLibrary fonts(canvas.renderer);
  const TextRequest request = Request(font, text);
  fonts.Render(request);  // fonts opened once, as in a running game
  for (auto _ : state) {
    benchmark::DoNotOptimize(fonts.Render(request).texture);
    state.PauseTiming();
    // The loop relies on these two calls to drop the text, so that the next Render draws it again.
    // They run with the clock stopped and stay out of the figure.
    fonts.Trim();
    fonts.Trim();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_TextMiss, latin, "titan", "Watch a video and get 3 hints for 3 minutes!");
BENCHMARK_CAPTURE(BM_TextMiss, cjk, "noto", "观看视频即可在三分钟内获得三个提示！");
BENCHMARK_CAPTURE(BM_TextMiss, thai, "noto", "ดูวิดีโอเพื่อรับคำใบ้สามครั้งในสามนาที");

void BM_MeasureWidth(benchmark::State& state) {
  Canvas canvas;
  FontLibrary fonts(canvas.renderer);
  int size = 40;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fonts.MeasureWidth("titan", static_cast<float>(size), "Level completed!"));
    // Sizes run 40, 39, ... 20 and then 40 again, so 21 sizes take turns and two calls in a row
    // never ask for the same one.
    size = size == 20 ? 40 : size - 1;
  }
}
BENCHMARK(BM_MeasureWidth);

void BM_SvgRasterise(benchmark::State& state) {
  Canvas canvas;
  const auto dir = std::filesystem::temp_directory_path() / "kavo_svg_bench";
  std::filesystem::create_directories(dir);
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // cache looks for the file.
  std::ofstream(dir / "hex.svg")
      << R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)svg"
         R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">)svg"
         R"svg(<stop offset="0" stop-color="#ffd24d"/><stop offset="1" stop-color="#e08a00"/>)svg"
         R"svg(</linearGradient></defs><polygon points="50,3 93,27 93,73 50,97 7,73 7,27")svg"
         R"svg( fill="url(#g)" stroke="#7a4a00" stroke-width="4"/></svg>)svg";
  {
    // The inner scope destroys the cache before its folder is removed.
    SvgCache svg(canvas.renderer, dir.string());
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
      benchmark::DoNotOptimize(svg.Get("hex", size, size));
      state.PauseTiming();
      svg.Trim();
      svg.Trim();
      state.ResumeTiming();
    }
  }
  std::filesystem::remove_all(dir);
}
// The argument is the side in pixels, so the second run fills 16 times the area of the first.
BENCHMARK(BM_SvgRasterise)->Arg(64)->Arg(256);

}  // namespace
