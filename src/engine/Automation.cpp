#include "engine/Automation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using json = nlohmann::json;

json Fail(const std::string& why) { return {{"ok", false}, {"error", why}}; }

json ColorJson(Color c) { return {c.r, c.g, c.b, c.a}; }

bool IsCanvasObject(const GameObject* g) {
  for (const GameObject* p = g; p; p = p->parent())
    if (p->GetComponent<Canvas>()) return true;
  return false;
}

void Bounds(const Vector2* pts, int n, float out[4]) {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (int i = 0; i < n; ++i) {
    x0 = std::min(x0, pts[i].x);
    y0 = std::min(y0, pts[i].y);
    x1 = std::max(x1, pts[i].x);
    y1 = std::max(y1, pts[i].y);
  }
  out[0] = x0;
  out[1] = y0;
  out[2] = x1 - x0;
  out[3] = y1 - y0;
}

// Collects a component's fields as a JSON object.
class JsonFields final : public Fields {
 public:
  json out = json::object();
  using Fields::Add;
  void Add(std::string_view n, bool v) override { out[std::string(n)] = v; }
  void Add(std::string_view n, std::int64_t v) override { out[std::string(n)] = v; }
  void Add(std::string_view n, double v) override { out[std::string(n)] = v; }
  void Add(std::string_view n, std::string_view v) override { out[std::string(n)] = std::string(v); }
  void Add(std::string_view n, const std::vector<double>& v) override { out[std::string(n)] = v; }
  void Add(std::string_view n, const std::vector<std::string>& v) override { out[std::string(n)] = v; }
  void AddJson(std::string_view n, std::string_view text) override {
    json v = json::parse(text, nullptr, false);
    out[std::string(n)] = v.is_discarded() ? json(std::string(text)) : v;
  }
};

json TreeOf(const GameObject* g, int depth) {
  json node = {{"name", g->name}, {"active", g->activeSelf()}};
  json comps = json::array();
  for (const auto& c : g->components()) comps.push_back(c->TypeName());
  node["components"] = comps;
  if (depth > 0 && g->childCount() > 0) {
    json kids = json::array();
    for (const auto& ch : g->children()) kids.push_back(TreeOf(ch.get(), depth - 1));
    node["children"] = kids;
  }
  return node;
}

std::map<std::string, Automation::CommandHandler>& ExtraCommands() {
  static std::map<std::string, Automation::CommandHandler> commands;
  return commands;
}

const char* const kOwnCommands[] = {"step", "scene", "scenes", "load", "find", "get", "tree", "state", "touch",
                                    "tap", "drag", "key", "prefs", "log", "screenshot", "quit"};

}  // namespace

bool Automation::RegisterCommand(const std::string& name, CommandHandler handler) {
  for (const char* own : kOwnCommands)
    if (name == own) return false;
  ExtraCommands()[name] = std::move(handler);
  return true;
}

void Automation::UnregisterCommand(const std::string& name) { ExtraCommands().erase(name); }

Automation::Automation(AutomationHost host) : host_(std::move(host)) {}

GameObject* Automation::Resolve(const std::string& path) { return Runtime::Get().FindByPath(path); }

bool Automation::ScreenRect(const GameObject* obj, float out[4]) {
  const float H = static_cast<float>(Screen::height);
  Vector2 px[4];
  if (auto* rt = obj->rectTransform(); rt && IsCanvasObject(obj)) {
    Vector2 c[4];
    rt->GetWorldCorners(c);
    const float k = Canvas::ScaleFactor();
    for (int i = 0; i < 4; ++i) px[i] = {c[i].x * k, H - c[i].y * k};
    Bounds(px, 4, out);
    return true;
  }
  Camera* cam = Camera::main();
  if (!cam) return false;
  auto toScreen = [&](Vector2 w) {
    const Vector3 s = cam->WorldToScreenPoint({w.x, w.y, 0});
    return Vector2{s.x, H - s.y};
  };
  if (auto* sr = obj->GetComponent<SpriteRenderer>()) {
    Vector2 c[4];
    sr->GetWorldCorners(c);
    for (int i = 0; i < 4; ++i) px[i] = toScreen(c[i]);
    Bounds(px, 4, out);
    return true;
  }
  const Vector2 p = toScreen(obj->transform()->position().xy());
  out[0] = p.x;
  out[1] = p.y;
  out[2] = out[3] = 0;
  return true;
}

json Automation::Step(int frames) {
  for (int i = 0; i < frames && !quit_; ++i) host_.stepFrame();
  return {{"ok", true}, {"frame", Time::frameCount}, {"time", Time::timeAsDouble}, {"scene", Runtime::Get().activeScene()}};
}

json Automation::Get(GameObject* obj, const std::string& what) {
  if (what == "active") return obj->activeInHierarchy();
  if (what == "activeSelf") return obj->activeSelf();
  if (what == "text") {
    if (auto* t = obj->GetComponent<Text>()) return t->text;
    throw std::runtime_error("no Text on " + obj->name);
  }
  if (what == "sprite") {
    if (auto* i = obj->GetComponent<Image>()) return i->sprite;
    if (auto* s = obj->GetComponent<SpriteRenderer>()) return s->sprite;
    throw std::runtime_error("no Image or SpriteRenderer on " + obj->name);
  }
  if (what == "color") {
    if (auto* g = obj->GetComponent<Graphic>()) return ColorJson(g->color);
    if (auto* s = obj->GetComponent<SpriteRenderer>()) return ColorJson(s->color);
    throw std::runtime_error("no coloured component on " + obj->name);
  }
  if (what == "alpha") {
    float a = 1;
    if (auto* g = obj->GetComponent<Graphic>()) a = g->color.a;
    else if (auto* s = obj->GetComponent<SpriteRenderer>()) a = s->color.a;
    return a * CanvasGroup::AlphaOf(obj);
  }
  if (what == "scale") {
    const Vector3 s = obj->transform()->localScale;
    return {s.x, s.y, s.z};
  }
  if (what == "position") {
    if (auto* rt = obj->rectTransform(); rt && IsCanvasObject(obj)) return {rt->anchoredPosition.x, rt->anchoredPosition.y};
    const Vector3 p = obj->transform()->position();
    return {p.x, p.y, p.z};
  }
  if (what == "interactable") {
    if (auto* b = obj->GetComponent<Button>()) return b->IsInteractable();
    if (auto* s = obj->GetComponent<Slider>()) return s->interactable && CanvasGroup::GroupsAllowInteraction(obj);
    return CanvasGroup::GroupsAllowInteraction(obj);
  }
  if (what == "components") {
    json out = json::array();
    for (const auto& c : obj->components()) out.push_back(c->TypeName());
    return out;
  }
  const auto dot = what.find('.');
  if (dot != std::string::npos) {
    const std::string type = what.substr(0, dot), field = what.substr(dot + 1);
    Component* c = obj->GetComponentByName(type);
    if (!c) throw std::runtime_error("no " + type + " on " + obj->name);
    JsonFields fields;
    c->Inspect(fields);
    if (field == "*") return fields.out;
    if (!fields.out.contains(field)) throw std::runtime_error(type + " has no field " + field);
    return fields.out[field];
  }
  throw std::runtime_error("unknown property: " + what);
}

json Automation::Handle(const json& cmd) {
  try {
    if (!cmd.is_object() || !cmd.contains("cmd")) return Fail("a command is an object with \"cmd\"");
    const std::string c = cmd.at("cmd").get<std::string>();
    if (c == "step") return Step(cmd.value("frames", 1));
    if (c == "scene") return {{"ok", true}, {"scene", Runtime::Get().activeScene()}};
    if (c == "scenes") return {{"ok", true}, {"scenes", Runtime::Get().SceneNames()}};
    if (c == "load") {
      const std::string name = cmd.at("scene").get<std::string>();
      if (!Runtime::Get().HasScene(name)) return Fail("no scene named " + name);
      Runtime::Get().RequestLoad(name);
      return Step(1);
    }
    if (c == "find") {
      GameObject* g = Resolve(cmd.at("path").get<std::string>());
      if (!g) return {{"ok", true}, {"found", false}};
      float r[4];
      json out = {{"ok", true}, {"found", true}, {"active", g->activeInHierarchy()}};
      if (ScreenRect(g, r)) out["rect"] = {r[0], r[1], r[2], r[3]};
      return out;
    }
    if (c == "get") {
      GameObject* g = Resolve(cmd.at("path").get<std::string>());
      if (!g) return Fail("not found: " + cmd.at("path").get<std::string>());
      return {{"ok", true}, {"value", Get(g, cmd.at("what").get<std::string>())}};
    }
    if (c == "tree") {
      const std::string path = cmd.value("path", "");
      const int depth = cmd.value("depth", 3);
      json out = json::array();
      if (path.empty()) {
        for (const auto& r : Runtime::Get().roots()) out.push_back(TreeOf(r.get(), depth));
      } else if (GameObject* g = Resolve(path)) {
        out.push_back(TreeOf(g, depth));
      } else {
        return Fail("not found: " + path);
      }
      return {{"ok", true}, {"tree", out}};
    }
    if (c == "state") {
      const std::string name = cmd.at("name").get<std::string>();
      std::optional<json> value = ProcessState::Show(name);
      if (!value) return Fail("no state named " + name);
      return {{"ok", true}, {"value", std::move(*value)}};
    }
    if (c == "touch") {
      const std::string phase = cmd.at("phase").get<std::string>();
      const float x = cmd.at("x").get<float>(), y = cmd.at("y").get<float>();
      const int finger = cmd.value("finger", 0);
      if (phase == "down") Input::QueuePointer(PointerAction::Down, x, y, finger);
      else if (phase == "move") Input::QueuePointer(PointerAction::Move, x, y, finger);
      else if (phase == "up") Input::QueuePointer(PointerAction::Up, x, y, finger);
      else return Fail("phase is down, move or up");
      return {{"ok", true}};
    }
    if (c == "tap") {
      float x = 0, y = 0;
      if (cmd.contains("path")) {
        GameObject* g = Resolve(cmd.at("path").get<std::string>());
        if (!g) return Fail("not found: " + cmd.at("path").get<std::string>());
        if (!g->activeInHierarchy()) return Fail("not active: " + cmd.at("path").get<std::string>());
        float r[4];
        if (!ScreenRect(g, r)) return Fail("no screen position for " + g->name);
        x = r[0] + r[2] / 2;
        y = r[1] + r[3] / 2;
      } else {
        x = cmd.at("x").get<float>();
        y = cmd.at("y").get<float>();
      }
      Input::QueuePointer(PointerAction::Down, x, y);
      Step(1);
      Input::QueuePointer(PointerAction::Up, x, y);
      json out = Step(1);
      out["x"] = x;
      out["y"] = y;
      return out;
    }
    if (c == "drag") {
      const auto from = cmd.at("from"), to = cmd.at("to");
      const int frames = std::max(1, cmd.value("frames", 10));
      const float x0 = from[0].get<float>(), y0 = from[1].get<float>();
      const float x1 = to[0].get<float>(), y1 = to[1].get<float>();
      Input::QueuePointer(PointerAction::Down, x0, y0);
      Step(1);
      for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        Input::QueuePointer(PointerAction::Move, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
        Step(1);
      }
      if (cmd.value("release", true)) {
        Input::QueuePointer(PointerAction::Up, x1, y1);
        return Step(1);
      }
      return Step(0);
    }
    if (c == "key") {
      Input::QueueKey(cmd.at("key").get<std::string>());
      return Step(1);
    }
    if (c == "prefs") {
      json out = json::object();
      for (const auto& [key, value] : PlayerPrefs::All()) {
        if (std::holds_alternative<int>(value)) out[key] = {{"type", "int"}, {"value", std::get<int>(value)}};
        else if (std::holds_alternative<float>(value)) out[key] = {{"type", "float"}, {"value", std::get<float>(value)}};
        else out[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
      }
      return {{"ok", true}, {"prefs", out}};
    }
    if (c == "log") {
      const auto& lines = LogSink::Lines();
      std::size_t since = cmd.value("since", std::size_t{0});
      json out = json::array();
      for (std::size_t i = since; i < lines.size(); ++i) out.push_back(lines[i].message);
      return {{"ok", true}, {"lines", out}, {"next", lines.size()}};
    }
    if (c == "screenshot") {
      const std::string file = cmd.at("file").get<std::string>();
      if (!host_.screenshot || !host_.screenshot(file)) return Fail("screenshot failed: " + file);
      return {{"ok", true}, {"file", file}};
    }
    if (c == "quit") {
      PlayerPrefs::Save();
      quit_ = true;
      return {{"ok", true}};
    }
    if (const auto extra = ExtraCommands().find(c); extra != ExtraCommands().end()) {
      json out = extra->second(cmd);
      if (!out.is_object()) out = {{"value", std::move(out)}};
      out["ok"] = true;
      return out;
    }
    return Fail("unknown command: " + c);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}

json Automation::HandleLine(const std::string& line) {
  json cmd = json::parse(line, nullptr, false);
  if (cmd.is_discarded()) return Fail("not JSON: " + line);
  return Handle(cmd);
}

void Automation::Run(std::istream& in, std::ostream& out) {
  std::string line;
  while (!quit_ && std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    out << HandleLine(line).dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    out.flush();
  }
  if (host_.quit) host_.quit();
}

}  // namespace engine
