// Lines of the test driver's protocol, one command a line, against two small scenes ("Front"
// and "Back", each with a button that loads the other, a scroll view and a slider). Every line
// gets one answer, an object whose "ok" is true or false, a false one with its reason; no
// command runs unbounded, reads past an argument or writes where a screenshot may not go.
// A touch held while a scene loads (by "load", or by the button's own click) must reach only
// live objects: the sanitizers stop the run on any that does not.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/Automation.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;
using nlohmann::json;

namespace {

void BuildScene(const char* next) {
  Screen::SetSize(400, 800);
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->AddComponent<Camera>()->orthographicSize = 4;
  GameObject* canvas = Canvas::Create("Canvas");
  GameObject* b = GameObject::Create("Button", canvas, true);
  b->rectTransform()->sizeDelta = {100, 50};
  b->AddComponent<Image>();
  b->AddComponent<Button>()->onClick.AddListener([next] { Runtime::Get().RequestLoad(next); });
  GameObject::Create("Label", b, true)->AddComponent<Text>()->text = "Go";
  GameObject::Create("Label", b, true)->AddComponent<Text>()->text = "Again";

  // A list filling the lower half: drags start on it, and on the button above it.
  GameObject* view = GameObject::Create("List", canvas, true);
  view->rectTransform()->anchorMin = {0, 0};
  view->rectTransform()->anchorMax = {1, 0.4f};
  view->AddComponent<Image>();
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = GameObject::Create("Content", view, true);
  content->rectTransform()->sizeDelta = {400, 1200};
  GameObject::Create("Row", content, true)->AddComponent<Image>();
  scroll->content = content->rectTransform();

  GameObject* s = GameObject::Create("Slider", canvas, true);
  s->rectTransform()->anchoredPosition = {0, 150};
  s->rectTransform()->sizeDelta = {300, 30};
  s->AddComponent<Image>();
  GameObject* fill = GameObject::Create("Fill", s, true);
  fill->AddComponent<Image>();
  s->AddComponent<Slider>()->fillRect = fill->rectTransform();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  ProcessState::ResetAll();
  fuzz::ClearScratch();
  PlayerPrefs::Open(fuzz::ScratchDir() + "/prefs.json");
  Runtime::Get().RegisterScene("Front", [] { BuildScene("Back"); });
  Runtime::Get().RegisterScene("Back", [] { BuildScene("Front"); });
  Runtime::Get().LoadNow("Front");
  PlayerPrefs::SetInt("a", 1);
  fuzz::Check(PlayerPrefs::Save(), "the store is written");

  std::string shotAsked;
  AutomationHost host;
  host.stepFrame = [] { Runtime::Get().Frame(1.f / 60); };
  host.screenshot = [&](const std::string& file) {
    shotAsked = file;
    return true;
  };
  Automation driver(host);

  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (int n = 0; n < 16 && start <= text.size() && !driver.quitRequested(); ++n) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    shotAsked.clear();
    const json reply = driver.HandleLine(line);
    fuzz::Check(reply.is_object() && reply.contains("ok") && reply["ok"].is_boolean(), "every answer has ok");
    if (!reply["ok"].get<bool>())
      fuzz::Check(reply.contains("error") && reply["error"].is_string(), "a refusal says why");
    (void)reply.dump(-1, ' ', false, json::error_handler_t::replace);
    if (!shotAsked.empty()) {
      fuzz::Check(shotAsked.find('\0') == std::string::npos, "no screenshot name with a NUL byte");
      std::string ext = shotAsked.size() >= 4 ? shotAsked.substr(shotAsked.size() - 4) : "";
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      fuzz::Check(ext == ".png", "screenshots go to .png files only");
      fuzz::Check(shotAsked != PlayerPrefs::FilePath(), "no screenshot over the store");
    }
  }
  Runtime::Get().Shutdown();
  return 0;
}
