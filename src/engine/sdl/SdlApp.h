#pragma once
// The desktop front end: a phone-shaped window (or an off-screen image when headless), the
// frame loop, input, audio, fonts and screenshots.
//
// The window is resizable and scales the logical screen the layout uses, keeping its shape with
// bars on the sides or at the top and bottom; touches are mapped back through the scaling. It
// opens fitted to the display (see WindowGeometry.h), at the place and size it had last time,
// and F11 switches full screen. Without a display it refuses to start rather than run unseen.
#include <memory>
#include <optional>
#include <string>

#include "engine/Input.h"
#include "engine/Math.h"

namespace engine::sdl {

struct AppOptions {
  int width = 450;
  int height = 975;
  bool headless = false;
  bool automation = false;
  bool fullscreen = false;
  float fixedDt = 1.f / 60.f;
  std::string title = "Kavo Puzzle";
  std::string artDir;  // default: assets/art under the assets root
};

class SdlApp {
 public:
  SdlApp();
  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  bool Init(const AppOptions& options);
  // Runs until the window closes (interactive) or the driver quits (automation). Exit code.
  int Run();
  // One frame of the fixed step, drawn (used by the driver and benchmarks).
  void StepFrame(float dt);
  // Draws the whole current state again and writes it as a PNG.
  bool Screenshot(const std::string& file);
  void Shutdown();
  int lastDrawCalls() const;

 private:
  bool OpenWindow();
  void ToggleFullscreen();
  bool Fullscreen() const;
  void SetFullscreen(bool on);
  void RememberWindowBox();
  void SaveWindowPlace();
  void PumpEvents();
  void QueuePointer(PointerAction action, int x, int y);
  void RenderAndPresent();
  void PresentSurface();
  // Fits the picture to the renderer's pixels again when they changed.
  void RefitPicture();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
