#include "engine/sdl/SdlApp.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Automation.h"
#include "engine/Fonts.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SvgCache.h"
#include "engine/sdl/WindowGeometry.h"
#include "engine/sdl/WindowManager.h"

namespace engine::sdl {
namespace {

// SDL's own messages belong in the log file, not on the player's console.
void SDLCALL LogFromSdl(void*, int, SDL_LogPriority priority, const char* message) {
  if (priority >= SDL_LOG_PRIORITY_ERROR)
    Debug::LogWarning(std::string("SDL: ") + message);
  else
    Debug::Log(std::string("SDL: ") + message);
}

bool Asked(const char* variable) {
  const char* v = SDL_getenv(variable);
  return v && *v;
}

// Why there is no display to open a window on, or empty when there may be one. Without a
// display SDL would quietly fall back to its off-screen driver and run with nobody watching.
std::string NoDisplay() {
  if (Asked("SDL_VIDEODRIVER")) return {};
  if (!Asked("DISPLAY") && !Asked("WAYLAND_DISPLAY")) return "DISPLAY and WAYLAND_DISPLAY are not set";
  // With only an X display, asking for it spares a Wayland probe that prints its own error.
  if (!Asked("WAYLAND_DISPLAY")) SDL_setenv("SDL_VIDEODRIVER", "x11", 1);
  return {};
}

Box UsableBounds(int display) {
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0) return {0, 0, 0, 0};
  return {r.x, r.y, r.w, r.h};
}

// Whether a renderer draws through OpenGL done on the processor (Mesa's llvmpipe and its
// kin): there every presented frame costs milliseconds whatever changed in it, and our own
// software drawing with only the changed rectangles presented is far cheaper.
bool SoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  if (std::strcmp(info.name, "software") == 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
  if (!name) return false;
  const std::string gl(reinterpret_cast<const char*>(name));
  Debug::Log("OpenGL renderer: " + gl);
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (gl.find(soft) != std::string::npos) return true;
  return false;
}

// Where a screen of w x h shows in a window surface of ww x wh: as large as fits, centred.
SDL_Rect Letterbox(int w, int h, int ww, int wh) {
  const double k = std::min(static_cast<double>(ww) / w, static_cast<double>(wh) / h);
  const int bw = std::max(1, static_cast<int>(std::lround(w * k))), bh = std::max(1, static_cast<int>(std::lround(h * k)));
  return {(ww - bw) / 2, (wh - bh) / 2, bw, bh};
}

std::string WindowPlaceFile() {
  const std::string dir = Application::ConfigPath();
  return dir.empty() ? std::string() : dir + "/window.json";
}

}  // namespace

struct SdlApp::Impl {
  AppOptions options;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // headless target, or the window's when drawn in software
  SDL_Renderer* renderer = nullptr;
  // The window is drawn by our software renderer into `surface` and only the changed
  // rectangles are copied to it; otherwise a GPU renderer draws it.
  bool onSurface = false;
  bool presentWhole = true;  // the window shows nothing of ours yet, or lost it
  SDL_Surface* scaled = nullptr;  // the screen at the window's size, when they differ
  std::unique_ptr<FontLibrary> fonts;
  std::unique_ptr<SvgCache> svgs;
  std::unique_ptr<SdlAudio> audio;
  std::unique_ptr<SdlRenderer> drawer;
  bool quit = false;
  bool sdlUp = false;
  bool ttfUp = false;
  bool rememberPlace = false;  // a player's window, not a test's
  Box windowBox;               // the last place and size out of full screen
  bool coveringDisplay = false;  // full screen made by hand, without a window manager
  Size output;                   // the renderer's pixels the picture was last fitted to
};

SdlApp::SdlApp() : impl_(std::make_unique<Impl>()) {}
SdlApp::~SdlApp() { Shutdown(); }

bool SdlApp::Init(const AppOptions& options) {
  auto& d = *impl_;
  d.options = options;
  SDL_LogSetOutputFunction(LogFromSdl, nullptr);
  const bool userDriver = Asked("SDL_VIDEODRIVER");
  if (options.headless) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  } else {
    const std::string why = NoDisplay();
    if (!why.empty()) {
      Debug::LogError("No display to open the window on (" + why + "); start with --headless to run without one");
      return false;
    }
    // The window's class and application id name the desktop entry, so the desktop shows its
    // icon and name for the window.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", Application::identifier.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", Application::identifier.c_str(), 0);
  }
  // The click that brings the window forward is also the player's first press.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogError(options.headless ? std::string("SDL could not start: ") + SDL_GetError()
                                     : std::string("No display to open the window on (") + SDL_GetError() +
                                           "); start with --headless to run without one");
    return false;
  }
  d.sdlUp = true;
  if (const char* driver = SDL_GetCurrentVideoDriver();
      !options.headless && !userDriver && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    Debug::LogError("No display to open the window on (no display answered); start with --headless to run without one");
    return false;
  }
  if (TTF_Init() != 0) {
    Debug::LogError(std::string("SDL_ttf could not start: ") + TTF_GetError());
    return false;
  }
  d.ttfUp = true;
  Screen::SetSize(options.width, options.height);
  if (options.headless) {
    d.surface = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (d.surface) d.renderer = SDL_CreateSoftwareRenderer(d.surface);
  } else if (!OpenWindow()) {
    return false;
  }
  if (!d.renderer) {
    Debug::LogError(std::string("No renderer: ") + SDL_GetError());
    return false;
  }
  SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
  d.fonts = std::make_unique<FontLibrary>(d.renderer);
  SetFontMetrics(d.fonts.get());
  d.svgs = std::make_unique<SvgCache>(d.renderer, options.artDir.empty() ? Assets::Path("art") : options.artDir);
  // Headless there is nobody to hear: the mix runs on the frame clock instead of a sound card.
  d.audio = std::make_unique<SdlAudio>(options.headless ? SdlAudio::Output::Clock : SdlAudio::Output::Device);
  SetAudioDevice(d.audio.get());
  ProcessState::Register("audio", {}, [this](nlohmann::json& out) {
    const SdlAudio::Stats s = impl_->audio->stats();
    out = nlohmann::json{{"onDevice", s.onDevice}, {"voices", s.voices}, {"mixedSeconds", s.mixedSeconds},
                         {"streamedSeconds", s.streamedSeconds}};
  });
  ProcessState::Register("renderer", {}, [this](nlohmann::json& out) {
    const auto& d = *impl_;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(d.renderer, &info);
    out = nlohmann::json{{"window", d.window != nullptr},
                         {"renderer", info.name ? info.name : ""},
                         {"presentsChangedRectangles", d.onSurface}};
  });
  // The off-screen surface keeps its pixels between frames; a window's back buffer may not.
  d.drawer = std::make_unique<SdlRenderer>(d.renderer, *d.fonts, *d.svgs, options.headless || d.onSurface, d.surface);
  Time::fixedDeltaTime = options.fixedDt;
  Application::SetClipboardBackend(
      [] {
        char* t = SDL_GetClipboardText();
        std::string s = t ? t : "";
        SDL_free(t);
        return s;
      },
      [](const std::string& s) { SDL_SetClipboardText(s.c_str()); });
  return true;
}

bool SdlApp::OpenWindow() {
  auto& d = *impl_;
  const Size logical{d.options.width, d.options.height};
  d.rememberPlace = !d.options.automation;
  std::optional<SavedWindow> saved;
  const std::string placeFile = WindowPlaceFile();
  if (d.rememberPlace && !placeFile.empty()) saved = LoadSavedWindow(placeFile);
  // Back where it was when that is still on a display; else fitted and centred on the first.
  std::optional<Box> box;
  for (int i = 0; saved && !box && i < SDL_GetNumVideoDisplays(); ++i) box = RestoredBox(*saved, logical, UsableBounds(i));
  // The remembered size, brought onto the first display when it is no longer wholly on one.
  if (!box && saved && saved->logical == logical) box = FittedBox(saved->window, UsableBounds(0));
  if (!box) {
    const Box usable = UsableBounds(0);
    const Size fit = FitWindow(logical, {usable.width, usable.height});
    box = Box{static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0)), static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0)),
              fit.width, fit.height};
  }
  d.window = SDL_CreateWindow(d.options.title.c_str(), box->x, box->y, box->width, box->height,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!d.window) {
    Debug::LogError(std::string("The window could not be opened: ") + SDL_GetError());
    return false;
  }
  // Small enough for any display, large enough that the buttons can still be hit.
  const Size least = FitWindow(logical, {logical.width, std::min(logical.height, 240) + kFrameAllowance});
  SDL_SetWindowMinimumSize(d.window, least.width, least.height);
  d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (d.renderer && SoftwareGl(d.renderer)) {
    SDL_DestroyRenderer(d.renderer);
    d.renderer = nullptr;
  }
  d.onSurface = !d.renderer;
  // On a HiDPI display the screen gets the pixels the window shows; the layout, in canvas
  // units, is the same.
  Size window{}, drawable{};
  SDL_GetWindowSize(d.window, &window.width, &window.height);
  if (d.renderer)
    SDL_GetRendererOutputSize(d.renderer, &drawable.width, &drawable.height);
  else
    SDL_GetWindowSizeInPixels(d.window, &drawable.width, &drawable.height);
  const Size drawn = DrawnScreen(logical, window, drawable);
  if (d.onSurface) {
    d.surface = SDL_CreateRGBSurfaceWithFormat(0, drawn.width, drawn.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (d.surface) d.renderer = SDL_CreateSoftwareRenderer(d.surface);
    if (!d.renderer) return true;  // reported by Init
    SDL_SetSurfaceBlendMode(d.surface, SDL_BLENDMODE_NONE);
    // The display's own image of the window (shared memory on X11), not a GL texture behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Debug::Log("Drawing in software, presenting the changed rectangles");
  }
  if (drawn != logical) {
    const Rect safe = Screen::safeArea();
    const float k = static_cast<float>(drawn.height) / static_cast<float>(logical.height);
    Screen::SetSize(drawn.width, drawn.height);
    if (safe.x != 0 || safe.y != 0 || safe.width != static_cast<float>(logical.width) ||
        safe.height != static_cast<float>(logical.height))
      Screen::SetSafeArea({safe.x * k, safe.y * k, safe.width * k, safe.height * k});
  }
  // The renderer keeps the screen's shape in whatever the window's size, with bars.
  // (Drawn in software, the picture is fitted to the window as it is presented.)
  if (!d.onSurface) {
    SDL_RenderSetLogicalSize(d.renderer, drawn.width, drawn.height);
    SDL_GetRendererOutputSize(d.renderer, &d.output.width, &d.output.height);
  }
  Debug::Log("Window " + std::to_string(window.width) + "x" + std::to_string(window.height) + " (" +
             std::to_string(drawable.width) + "x" + std::to_string(drawable.height) + " pixels) for a screen of " +
             std::to_string(logical.width) + "x" + std::to_string(logical.height) + ", drawn at " +
             std::to_string(drawn.width) + "x" + std::to_string(drawn.height));
  RememberWindowBox();
  if (d.options.fullscreen || (saved && saved->fullscreen)) SetFullscreen(true);
  SDL_ShowWindow(d.window);
  return true;
}

bool SdlApp::Fullscreen() const {
  const auto& d = *impl_;
  return d.window && (d.coveringDisplay || (SDL_GetWindowFlags(d.window) & SDL_WINDOW_FULLSCREEN) != 0);
}

void SdlApp::SetFullscreen(bool on) {
  auto& d = *impl_;
  if (!d.window || on == Fullscreen()) return;
  if (WithoutWindowManager(d.window)) {
    // Nobody acts on a request for full screen, but the X server itself gives a window the place
    // and size it asks for: the window is made the display's size, and back, by hand.
    if (on) {
      RememberWindowBox();
      SDL_Rect r{};
      if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(d.window)), &r) != 0) return;
      d.coveringDisplay = true;
      SDL_SetWindowPosition(d.window, r.x, r.y);
      SDL_SetWindowSize(d.window, r.w, r.h);
    } else {
      d.coveringDisplay = false;
      SDL_SetWindowSize(d.window, d.windowBox.width, d.windowBox.height);
      SDL_SetWindowPosition(d.window, d.windowBox.x, d.windowBox.y);
    }
  } else if (SDL_SetWindowFullscreen(d.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Debug::LogWarning(std::string("Full screen could not be switched: ") + SDL_GetError());
  }
  if (d.drawer) d.drawer->Expose();  // none yet while the window opens
  d.presentWhole = true;
}

void SdlApp::ToggleFullscreen() { SetFullscreen(!Fullscreen()); }

void SdlApp::RememberWindowBox() {
  auto& d = *impl_;
  if (!d.window || d.coveringDisplay || (SDL_GetWindowFlags(d.window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) != 0)
    return;
  Box b;
  SDL_GetWindowPosition(d.window, &b.x, &b.y);
  SDL_GetWindowSize(d.window, &b.width, &b.height);
  // The position asked for when opening is the frame's, and the one read back its inside's:
  // kept as the frame's, the window does not creep down by a title bar each run.
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(d.window, &top, &left, nullptr, nullptr) == 0) {
    b.x -= left;
    b.y -= top;
  }
  d.windowBox = b;
}

void SdlApp::SaveWindowPlace() {
  auto& d = *impl_;
  if (!d.window || !d.rememberPlace) return;
  RememberWindowBox();
  const std::string file = WindowPlaceFile();
  if (file.empty() || d.windowBox.width <= 0) return;
  SavedWindow saved;
  saved.logical = {d.options.width, d.options.height};
  saved.window = d.windowBox;
  saved.fullscreen = Fullscreen();
  StoreSavedWindow(file, saved);
}

void SdlApp::PumpEvents() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: impl_->quit = true; break;
      case SDL_AUDIODEVICEREMOVED:
        if (!ev.adevice.iscapture && impl_->audio) impl_->audio->DeviceRemoved(ev.adevice.which);
        break;
      case SDL_AUDIODEVICEADDED:
        if (!ev.adevice.iscapture && impl_->audio) impl_->audio->DeviceAdded();
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          impl_->drawer->Expose();
          impl_->presentWhole = true;
        }
        if (ev.window.event == SDL_WINDOWEVENT_MOVED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          RememberWindowBox();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT) QueuePointer(PointerAction::Down, ev.button.x, ev.button.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT) QueuePointer(PointerAction::Up, ev.button.x, ev.button.y);
        break;
      case SDL_MOUSEMOTION:
        QueuePointer((ev.motion.state & SDL_BUTTON_LMASK) ? PointerAction::Move : PointerAction::Hover, ev.motion.x,
                     ev.motion.y);
        break;
      case SDL_KEYDOWN:
        if (ev.key.repeat) break;
        if (ev.key.keysym.sym == SDLK_F11) ToggleFullscreen();
        else if (ev.key.keysym.sym == SDLK_ESCAPE) Input::QueueKey("Escape");
        else if (ev.key.keysym.sym == SDLK_AC_BACK) Input::QueueKey("Back");
        else if (ev.key.keysym.sym == SDLK_SPACE) Input::QueueKey("Space");
        else if (ev.key.keysym.sym == SDLK_RETURN) Input::QueueKey("Return");
        else if (const char* name = SDL_GetKeyName(ev.key.keysym.sym); name && std::strlen(name) == 1)
          Input::QueueKey((ev.key.keysym.mod & KMOD_CTRL) != 0 ? std::string("Ctrl+") + name : std::string(name));
        break;
      default: break;
    }
  }
  if (Application::QuitRequested()) impl_->quit = true;
}

void SdlApp::QueuePointer(PointerAction action, int x, int y) {
  auto& d = *impl_;
  float sx = static_cast<float>(x), sy = static_cast<float>(y);
  // A GPU renderer maps the mouse through its logical size itself; our own surface is mapped
  // here, from window points to its pixels and through the bars.
  if (d.onSurface && d.window && d.surface) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(d.window, &ww, &wh);
    SDL_GetWindowSizeInPixels(d.window, &pw, &ph);
    if (ww > 0 && wh > 0 && pw > 0 && ph > 0) {
      const SDL_Rect box = Letterbox(d.surface->w, d.surface->h, pw, ph);
      sx = (sx * static_cast<float>(pw) / static_cast<float>(ww) - static_cast<float>(box.x)) *
           static_cast<float>(d.surface->w) / static_cast<float>(box.w);
      sy = (sy * static_cast<float>(ph) / static_cast<float>(wh) - static_cast<float>(box.y)) *
           static_cast<float>(d.surface->h) / static_cast<float>(box.h);
    }
  }
  Input::QueuePointer(action, sx, sy);
}

void SdlApp::PresentSurface() {
  auto& d = *impl_;
  SDL_Surface* window = SDL_GetWindowSurface(d.window);
  if (!window) {
    Debug::LogWarning(std::string("The window's pixels could not be had: ") + SDL_GetError());
    return;
  }
  const SDL_Rect box = Letterbox(d.surface->w, d.surface->h, window->w, window->h);
  const bool oneToOne = box.w == d.surface->w && box.h == d.surface->h;
  const std::vector<SDL_Rect>& painted = d.drawer->painted();
  if (d.presentWhole || !oneToOne || painted.empty()) {
    SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));  // the bars
    SDL_Rect to = box;
    if (oneToOne) {
      SDL_BlitSurface(d.surface, nullptr, window, &to);
    } else {
      // Smoothly, not by dropping pixels.
      if (!d.scaled || d.scaled->w != box.w || d.scaled->h != box.h) {
        if (d.scaled) SDL_FreeSurface(d.scaled);
        d.scaled = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (d.scaled) SDL_SetSurfaceBlendMode(d.scaled, SDL_BLENDMODE_NONE);
      }
      if (d.scaled && SDL_SoftStretchLinear(d.surface, nullptr, d.scaled, nullptr) == 0)
        SDL_BlitSurface(d.scaled, nullptr, window, &to);
      else
        SDL_BlitScaled(d.surface, nullptr, window, &to);
    }
    SDL_UpdateWindowSurface(d.window);
    d.presentWhole = false;
    return;
  }
  std::vector<SDL_Rect> shown;
  shown.reserve(painted.size());
  for (SDL_Rect r : painted) {
    SDL_Rect to{box.x + r.x, box.y + r.y, r.w, r.h};
    SDL_BlitSurface(d.surface, &r, window, &to);
    shown.push_back(to);
  }
  SDL_UpdateWindowSurfaceRects(d.window, shown.data(), static_cast<int>(shown.size()));
}

void SdlApp::RenderAndPresent() {
  auto& d = *impl_;
  RefitPicture();
  // A frame where nothing changed is neither drawn nor presented.
  if (!d.drawer->Draw()) return;
  if (d.onSurface && d.window)
    PresentSurface();
  else
    SDL_RenderPresent(d.renderer);
}

void SdlApp::RefitPicture() {
  auto& d = *impl_;
  // Drawn in software, the picture is fitted as it is presented, whatever the window's size.
  if (!d.window || !d.renderer || d.onSurface) return;
  // Without a window manager a switch to full screen may change the pixels under the picture
  // without a size event SDL acts on; the fit is made again whenever they change.
  Size now;
  if (SDL_GetRendererOutputSize(d.renderer, &now.width, &now.height) != 0 || now == d.output) return;
  d.output = now;
  SDL_RenderSetLogicalSize(d.renderer, Screen::width, Screen::height);
  d.drawer->Expose();
}

// Input is queued first so that this frame can react to it. Audio advances last by the same dt,
// after the frame has had its chance to start or stop sounds.
void SdlApp::StepFrame(float dt) {
  PumpEvents();
  Runtime::Get().Frame(dt, [this] { RenderAndPresent(); });
  impl_->audio->Advance(dt);
}

// Gives 0 before Init and after Shutdown, when there is no drawer.
int SdlApp::lastDrawCalls() const { return impl_->drawer ? impl_->drawer->drawCalls() : 0; }

// Draws without presenting, then reads the pixels directly into a cairo image using cairo's own
// row stride, which avoids a second copy. Needs a live drawer; the image has the size of Screen.
bool SdlApp::Screenshot(const std::string& file) {
  auto& d = *impl_;
  d.drawer->Draw(true);
  const int w = Screen::width, h = Screen::height;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  const bool read = d.drawer->ReadPixels(data, stride);
  if (read) {
    // The frame is opaque; make sure PNG readers see it so.
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
      // Cairo's pixels are premultiplied, so a colour with zero alpha would be lost when written
      // as PNG. Setting the top byte keeps it: 0x00204060 becomes 0xff204060.
      for (int x = 0; x < w; ++x) row[x] |= 0xff000000u;
    }
  }
  // Tells cairo its memory was changed from outside, which it requires before using the surface
  // again.
  cairo_surface_mark_dirty(img);
  const bool ok = read && cairo_surface_write_to_png(img, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(img);
  if (!ok) Debug::LogError("Screenshot could not be written: " + file);
  return ok;
}

int SdlApp::Run() {
  auto& d = *impl_;
  // Under automation every step lasts exactly fixedDt and nothing sleeps, so game time depends on
  // the number of steps and not on the machine's speed. The driver decides when to finish; the
  // quit flag is not consulted here.
  if (d.options.automation) {
    AutomationHost host;
    host.stepFrame = [this] { StepFrame(impl_->options.fixedDt); };
    host.screenshot = [this](const std::string& f) { return Screenshot(f); };
    Automation driver(host);
    driver.Run(std::cin, std::cout);
    PlayerPrefs::Save();
    return 0;
  }
  const Uint64 start = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = start, due = start;
  long frames = 0;
  while (!d.quit) {
    const Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - last) / freq);
    last = now;
    if (dt > 0.1f) dt = 0.1f;  // a stall must not make everything jump
    StepFrame(dt);
    ++frames;
    // Each frame is due one budget after the one before, and the loop sleeps until then: the
    // cap holds without vsync, whole-millisecond sleeps do not add up to a faster rate, and
    // a frame that ran late starts a fresh schedule instead of a rush to catch up.
    const int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
    // Worked out anew each frame, so a changed target rate applies at once. A counter of
    // 1,000,000,000 ticks a second at 60 fps gives 16,666,666 ticks.
    const auto budget = static_cast<Uint64>(freq / fps);
    due += budget;
    const Uint64 after = SDL_GetPerformanceCounter();
    // A delay of up to one budget is kept and made up by shorter sleeps. With a budget of 16.7 ms
    // and a due time of 50 ms, finishing at 60 ms leaves due at 50, but finishing at 70 ms moves
    // it to 70.
    if (after > due + budget) due = after;
    // The comparison also protects the unsigned subtraction from wrapping. With 2.7 ms left it
    // sleeps 2 ms, and due keeps the remainder for the next frame.
    if (after < due) SDL_Delay(static_cast<Uint32>(static_cast<double>(due - after) * 1000 / freq));
  }
  const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
  Debug::Log("Ran " + std::to_string(frames) + " frames in " + std::to_string(seconds) + " s");
  PlayerPrefs::Save();
  return 0;
}

void SdlApp::Shutdown() {
  auto& d = *impl_;
  if (!d.sdlUp) return;
  SaveWindowPlace();
  Runtime::Get().Shutdown();
  ProcessState::Unregister("audio");
  ProcessState::Unregister("renderer");
  SetAudioDevice(nullptr);
  SetFontMetrics(nullptr);
  d.drawer.reset();
  d.audio.reset();
  d.svgs.reset();
  d.fonts.reset();
  if (d.renderer) SDL_DestroyRenderer(d.renderer);
  if (d.surface) SDL_FreeSurface(d.surface);
  if (d.scaled) SDL_FreeSurface(d.scaled);
  d.scaled = nullptr;
  d.onSurface = false;
  d.presentWhole = true;
  if (d.window) SDL_DestroyWindow(d.window);
  d.renderer = nullptr;
  d.surface = nullptr;
  d.window = nullptr;
  if (d.ttfUp) TTF_Quit();
  SDL_Quit();
  d.sdlUp = d.ttfUp = false;
}

}  // namespace engine::sdl
