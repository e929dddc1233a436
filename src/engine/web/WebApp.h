#pragma once
// The browser front end: the page's canvas as the screen (its CSS size times the pixel ratio),
// the frame loop on the browser's animation frames, pointer and touch events into the input
// queue, text metrics from the canvas, and the data folder kept in the browser's IndexedDB.
//
// The page (page/kavo.js) calls the exported kavo_* functions; with the driver switched on,
// time runs only in the steps the driver's commands ask for, as on the desktop.
#include <string>

namespace engine::web {

struct WebOptions {
  bool automation = false;
  float fixedDt = 1.f / 60.f;
};

class WebApp {
 public:
  bool Init(const WebOptions& options);
  // Hands the frame loop to the browser; returns at once.
  void Run();
  // One frame of `dt` seconds, painted.
  void StepFrame(float dt);
  // Writes the data folder through to IndexedDB.
  static void FlushStore();
};

}  // namespace engine::web
