#include "engine/web/WebApp.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Application.h"
#include "engine/Automation.h"
#include "engine/Fonts.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/web/WebRenderer.h"

EM_JS(float, kavo_measure, (const char* font, float size, const char* text),
      { return Module.kavoPaint.measure(UTF8ToString(font), size, UTF8ToString(text)); });
EM_JS(float, kavo_line_height, (const char* font, float size),
      { return Module.kavoPaint.lineHeight(UTF8ToString(font), size); });
EM_JS(void, kavo_store_flush, (), { Module.kavoStore.flush(); });

namespace engine::web {
namespace {

// Glyph advances as the canvas draws them; every chain falls back to the browser's fonts, so
// every code point is covered.
class CanvasMetrics final : public IFontMetrics {
 public:
  float MeasureWidth(const std::string& font, float size, std::string_view utf8) override {
    return kavo_measure(font.c_str(), size, std::string(utf8).c_str());
  }
  float LineHeight(const std::string& font, float size) override { return kavo_line_height(font.c_str(), size); }
  bool Covers(const std::string&, char32_t) override { return true; }
};

struct State {
  WebOptions options;
  CanvasMetrics metrics;
  WebRenderer renderer;
  std::unique_ptr<Automation> driver;
  std::string reply;
  WebApp* app = nullptr;
  double last = 0;
  ino_t savedFile = 0;
};

State& S() {
  static State s;
  return s;
}

void OneFrame() {
  auto& s = S();
  const double now = emscripten_get_now() / 1000.0;
  float dt = s.last > 0 ? static_cast<float>(now - s.last) : s.options.fixedDt;
  s.last = now;
  if (dt > 0.1f) dt = 0.1f;  // a tab coming back from the background must not jump
  s.app->StepFrame(dt);
}

}  // namespace

bool WebApp::Init(const WebOptions& options) {
  auto& s = S();
  s.options = options;
  s.app = this;
  SetFontMetrics(&s.metrics);
  Time::fixedDeltaTime = options.fixedDt;
  if (options.automation) {
    AutomationHost host;
    host.stepFrame = [this] { StepFrame(S().options.fixedDt); };
    // The page takes screenshots itself, from the canvas.
    host.screenshot = [](const std::string&) { return false; };
    host.quit = [] { FlushStore(); };
    s.driver = std::make_unique<Automation>(host);
  }
  return true;
}

void WebApp::Run() {
  if (S().driver) return;
  emscripten_set_main_loop(&OneFrame, 0, 0);
}

void WebApp::StepFrame(float dt) {
  Runtime::Get().Frame(dt, [] { S().renderer.Draw(); });
  // A save reaches IndexedDB in the frame it was made, so a closed tab keeps it. Each save
  // renames a fresh file into place, so a new file number means a new save.
  struct stat st{};
  const ino_t saved = stat(PlayerPrefs::FilePath().c_str(), &st) == 0 ? st.st_ino : 0;
  if (saved != S().savedFile) {
    S().savedFile = saved;
    FlushStore();
  }
}

void WebApp::FlushStore() { kavo_store_flush(); }

}  // namespace engine::web

using engine::web::S;

extern "C" {

EMSCRIPTEN_KEEPALIVE void kavo_pointer(int action, float x, float y) {
  engine::Input::QueuePointer(static_cast<engine::PointerAction>(action), x, y);
}

EMSCRIPTEN_KEEPALIVE void kavo_key(const char* name) { engine::Input::QueueKey(name); }

// The page's size in device pixels and its safe-area insets (top, right, bottom, left).
EMSCRIPTEN_KEEPALIVE void kavo_screen(int width, int height, float top, float right, float bottom, float left) {
  engine::Screen::SetSize(width, height);
  if (top > 0 || right > 0 || bottom > 0 || left > 0)
    engine::Screen::SetSafeArea({left, bottom, static_cast<float>(width) - left - right, static_cast<float>(height) - top - bottom});
  else
    engine::Screen::ClearSafeArea();
}

// The page goes away or out of sight: what is unsaved is saved now.
EMSCRIPTEN_KEEPALIVE void kavo_hidden() {
  engine::PlayerPrefs::Save();
  engine::web::WebApp::FlushStore();
}

// One driver command (a JSON line); the JSON reply.
EMSCRIPTEN_KEEPALIVE const char* kavo_command(const char* line) {
  auto& s = S();
  if (!s.driver) return "{\"ok\":false,\"error\":\"the driver is off\"}";
  s.reply = s.driver->HandleLine(line).dump();
  return s.reply.c_str();
}

}  // extern "C"
