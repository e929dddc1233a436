/*
 * Turns each JSON command into one JSON reply and runs the game's frames in between. Run reads
 * bounded lines, HandleLine parses them, and Handle picks the command, reads its arguments through
 * Args and turns a thrown exception into a failed reply. The tap, drag, key and load commands
 * queue their input or scene first and then call Step, while touch only queues. Once quit_ is set,
 * Step runs no more frames and Run leaves its loop. Registered handlers are looked up last, after
 * the built-in names.
 */
#include "engine/Automation.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/JsonLimits.h"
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

// Bounds of the driver's arguments: generous for any test, small enough that no command can
// stall the game for long or reach outside what it can hold.
constexpr std::int64_t kMaxStepFrames = 36000;  // ten minutes of the fixed step
constexpr std::int64_t kMaxDragFrames = 600;
constexpr std::int64_t kMaxFinger = 9;
constexpr std::int64_t kMaxTreeDepth = 64;
constexpr double kMaxCoordinate = 1e6;  // screen pixels, either side
// 1,048,576 bytes, used both for what ReadLine keeps of a line and for the parser's limits.
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;
const JsonLimits kCommandLimits{32, kMaxLineBytes};

// An argument of the wrong kind, length or range; the reply names it and says why.
struct BadArgument : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a command's arguments, each checked before use.
class Args {
 public:
  explicit Args(const json& cmd) : cmd_(cmd) {}
  // A key holding null counts as present, so it fails the type check instead of taking the
  // default.
  bool Has(const char* name) const { return cmd_.contains(name); }

  std::string String(const char* name) const { return StringOf(name, Required(name)); }
  std::string String(const char* name, const std::string& otherwise) const {
    return Has(name) ? String(name) : otherwise;
  }
  // A JSON integer (not a fraction, not true or false) within [lo, hi].
  std::int64_t Int(const char* name, std::int64_t lo, std::int64_t hi) const {
    const json& v = Required(name);
    const std::string range = " from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (!v.is_number_integer()) throw BadArgument(Quote(name) + " must be an integer" + range);
    // A value stored as unsigned is compared as unsigned, since one above the signed maximum, such
    // as 2^63, would not survive a signed read. The cast needs hi to be zero or more. The lower
    // bound is tested on the next line, once the value is known to fit.
    const bool inRange = v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                                                : v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi;
    if (!inRange || v.get<std::int64_t>() < lo) throw BadArgument(Quote(name) + " must be" + range);
    return v.get<std::int64_t>();
  }
  // The default is returned as given, with no range check of its own.
  std::int64_t Int(const char* name, std::int64_t otherwise, std::int64_t lo, std::int64_t hi) const {
    return Has(name) ? Int(name, lo, hi) : otherwise;
  }
  bool Bool(const char* name, bool otherwise) const {
    if (!Has(name)) return otherwise;
    const json& v = cmd_.at(name);
    if (!v.is_boolean()) throw BadArgument(Quote(name) + " must be true or false");
    return v.get<bool>();
  }
  float Coordinate(const char* name) const { return CoordinateOf(Quote(name), Required(name)); }
  // [x, y] in screen pixels.
  std::array<float, 2> Point(const char* name) const {
    const json& v = Required(name);
    if (!v.is_array() || v.size() != 2) throw BadArgument(Quote(name) + " must be an array [x, y]");
    return {CoordinateOf(Quote(name) + "[0]", v[0]), CoordinateOf(Quote(name) + "[1]", v[1])};
  }

 private:
  static std::string Quote(const char* name) { return std::string("\"") + name + "\""; }
  const json& Required(const char* name) const {
    const auto it = cmd_.find(name);
    if (it == cmd_.end()) throw BadArgument("missing " + Quote(name));
    return *it;
  }
  static std::string StringOf(const char* name, const json& v) {
    if (!v.is_string()) throw BadArgument(Quote(name) + " must be a string");
    return v.get<std::string>();
  }
  static float CoordinateOf(const std::string& what, const json& v) {
    if (!v.is_number()) throw BadArgument(what + " must be a number");
    const double d = v.get<double>();
    // A NaN would pass the magnitude test alone, because comparisons with it are false. The test
    // runs on the double, before narrowing to float.
    if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate)
      throw BadArgument(what + " must lie within " + std::to_string(static_cast<long>(kMaxCoordinate)) +
                        " pixels of the origin");
    return static_cast<float>(d);
  }
  // A reference, not a copy: the command must outlive this object.
  const json& cmd_;
};

bool EndsWithPng(const std::string& file) {
  // Without this, size() - 4 would wrap round on a shorter name and substr would throw.
  if (file.size() < 4) return false;
  std::string ext = file.substr(file.size() - 4);
  // Taking unsigned char keeps tolower defined for bytes above 127, which may be negative as plain
  // char.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".png";
}

// Compares device and inode, so two spellings of a path, or a link and its target, count as the
// same file. False when `other` cannot be examined.
bool SameFile(const struct stat& a, const std::string& other) {
  struct stat b;
  return ::stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why a screenshot may not be written to `file`, or nothing when it may: only to a .png file
// that is new or a regular file of its own, never over the preferences store or its copies.
std::optional<std::string> ScreenshotRefusal(const std::string& file) {
  // The C calls below stop at a NUL while std::string does not: "a.txt\0.png" would pass the
  // extension test, yet lstat would look at "a.txt".
  if (file.find('\0') != std::string::npos) return "the file name holds a NUL byte";
  const std::string& store = PlayerPrefs::FilePath();
  if (!store.empty()) {
    namespace fs = std::filesystem;
    std::error_code ecMine, ecTheirs;
    // weakly_canonical resolves links and dots in the part of the path that exists, so a file not
    // yet written can still be compared.
    const std::string mine = fs::weakly_canonical(file, ecMine).string();
    const std::string theirs = fs::weakly_canonical(store, ecTheirs).string();
    // rfind at position 0 is a starts-with test. For a store named "p.json" it also refuses
    // "p.json.tmp" and "p.json.png", but not "p2.png".
    if (!ecMine && !ecTheirs && (mine == theirs || mine.rfind(theirs + ".", 0) == 0))
      return "the file is one of the preferences store's own";
  }
  if (!EndsWithPng(file)) return "a screenshot is written to a .png file only";
  struct stat st;
  // lstat does not follow a symbolic link, so a link is judged as itself and refused by the next
  // test, whatever it points at.
  if (::lstat(file.c_str(), &st) != 0) return std::nullopt;  // a new file
  if (!S_ISREG(st.st_mode)) return "the file exists and is not a regular file";
  // Writing through one hard link would change the contents seen under the other names.
  if (st.st_nlink > 1) return "the file exists under other names too";
  if (!store.empty() && (SameFile(st, store) || SameFile(st, store + ".tmp")))
    return "the file is the preferences store";
  return std::nullopt;
}

json ColorJson(Color c) { return {c.r, c.g, c.b, c.a}; }

// The object itself counts as well as its ancestors up to the root.
bool IsCanvasObject(const GameObject* g) {
  for (const GameObject* p = g; p; p = p->parent())
    if (p->GetComponent<Canvas>()) return true;
  return false;
}

// Writes x, y, width and height. Needs at least one point, as with none the starting extremes
// would come out as a negative size.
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
  // Starts as an object so that a component without fields shows as {} and not as null.
  json out = json::object();
  using Fields::Add;
  void Add(std::string_view n, bool v) override { out[std::string(n)] = v; }
  void Add(std::string_view n, std::int64_t v) override { out[std::string(n)] = v; }
  void Add(std::string_view n, double v) override { out[std::string(n)] = v; }
  void Add(std::string_view n, std::string_view v) override { out[std::string(n)] = std::string(v); }
  void Add(std::string_view n, const std::vector<double>& v) override { out[std::string(n)] = v; }
  void Add(std::string_view n, const std::vector<std::string>& v) override { out[std::string(n)] = v; }
  void AddJson(std::string_view n, std::string_view text) override {
    auto v = ParseJson(text);
    // Text that does not parse is kept as a plain string, so the field still appears.
    out[std::string(n)] = v ? std::move(*v) : json(std::string(text));
  }
};

// `depth` counts the levels below this node: 1 gives the node and its children. At 0 the
// "children" key is left out, just as for an object without any, so its absence alone does not
// prove a leaf.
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

// A function-local static is built on first use, so a registration made during static
// initialisation already finds the map.
std::map<std::string, Automation::CommandHandler>& ExtraCommands() {
  static std::map<std::string, Automation::CommandHandler> commands;
  return commands;
}

// Must list each name that Handle compares itself. Handle tries those first, so a handler accepted
// under a name left out here would never be called.
const char* const kOwnCommands[] = {"step", "scene", "scenes", "load", "find", "get", "tree", "state", "touch",
                                    "tap", "drag", "key", "prefs", "log", "screenshot", "quit"};

}  // namespace

bool Automation::RegisterCommand(const std::string& name, CommandHandler handler) {
  for (const char* own : kOwnCommands)
    if (name == own) return false;
  // Registering a name again replaces its earlier handler.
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
    // Canvas units are scaled to pixels and y is flipped to count from the top: with height 720
    // and scale 2, a corner at y 100 lands at 720 - 200 = 520.
    for (int i = 0; i < 4; ++i) px[i] = {c[i].x * k, H - c[i].y * k};
    Bounds(px, 4, out);
    return true;
  }
  Camera* cam = Camera::main();
  // Objects outside a canvas are placed through the main camera, so without one they have no
  // screen position.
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
  // An object with no sprite yields its position as a rectangle of zero size, which still gives
  // tap a point to press.
  const Vector2 p = toScreen(obj->transform()->position().xy());
  out[0] = p.x;
  out[1] = p.y;
  out[2] = out[3] = 0;
  return true;
}

// With zero frames it only reports the clock and scene. The reply is built after the last frame,
// so it shows the state that frame left.
json Automation::Step(int frames) {
  for (int i = 0; i < frames && !quit_; ++i) host_.stepFrame();
  return {{"ok", true}, {"frame", Time::frameCount}, {"time", Time::timeAsDouble}, {"scene", Runtime::Get().activeScene()}};
}

// Returns the bare value. A missing component or unknown property throws, and Handle turns that
// into the failed reply.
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
    // An object with no coloured component starts from 1, so its groups alone decide. A colour
    // alpha of 0.5 with a group alpha of 0.5 gives 0.25.
    return a * CanvasGroup::AlphaOf(obj);
  }
  if (what == "scale") {
    const Vector3 s = obj->transform()->localScale;
    return {s.x, s.y, s.z};
  }
  if (what == "position") {
    // Canvas objects answer with two numbers, their anchored position; others answer with three,
    // in world space.
    if (auto* rt = obj->rectTransform(); rt && IsCanvasObject(obj)) return {rt->anchoredPosition.x, rt->anchoredPosition.y};
    const Vector3 p = obj->transform()->position();
    return {p.x, p.y, p.z};
  }
  if (what == "interactable") {
    if (auto* b = obj->GetComponent<Button>()) return b->IsInteractable();
    if (auto* s = obj->GetComponent<Slider>()) return s->interactable && CanvasGroup::GroupsAllowInteraction(obj);
    // With neither a Button nor a Slider, the answer is what the enclosing groups allow.
    return CanvasGroup::GroupsAllowInteraction(obj);
  }
  if (what == "components") {
    json out = json::array();
    for (const auto& c : obj->components()) out.push_back(c->TypeName());
    return out;
  }
  // "Type.field" is split at the first dot: "AudioSource.playCount" asks the AudioSource for
  // playCount. A field of "*" returns the whole object.
  const auto dot = what.find('.');
  if (dot != std::string::npos) {
    const std::string type = what.substr(0, dot), field = what.substr(dot + 1);
    Component* c = obj->GetComponentByName(type);
    if (!c) throw std::runtime_error("no " + type + " on " + obj->name);
    JsonFields fields;
    c->Inspect(fields);
    if (field == "*") return fields.out;
    // Checked first because operator[] on a JSON object that can be changed would insert null for
    // an unknown name and report it as a value.
    if (!fields.out.contains(field)) throw std::runtime_error(type + " has no field " + field);
    return fields.out[field];
  }
  throw std::runtime_error("unknown property: " + what);
}

json Automation::Handle(const json& cmd) {
  try {
    // Args looks keys up by name, so anything but an object is turned away before one is built.
    if (!cmd.is_object() || !cmd.contains("cmd")) return Fail("a command is an object with \"cmd\"");
    const Args a(cmd);
    const std::string c = a.String("cmd");
    if (c == "step") return Step(static_cast<int>(a.Int("frames", 1, 0, kMaxStepFrames)));
    if (c == "scene") return {{"ok", true}, {"scene", Runtime::Get().activeScene()}};
    if (c == "scenes") return {{"ok", true}, {"scenes", Runtime::Get().SceneNames()}};
    if (c == "load") {
      const std::string name = a.String("scene");
      // Checked before the request, so an unknown name leaves the running scene alone and no frame
      // passes.
      if (!Runtime::Get().HasScene(name)) return Fail("no scene named " + name);
      Runtime::Get().RequestLoad(name);
      return Step(1);
    }
    if (c == "find") {
      GameObject* g = Resolve(a.String("path"));
      // A missing object is a successful answer here, unlike in get, tap and tree, so a test can
      // poll until something appears.
      if (!g) return {{"ok", true}, {"found", false}};
      float r[4];
      json out = {{"ok", true}, {"found", true}, {"active", g->activeInHierarchy()}};
      // "rect" is left out when the object has no screen position.
      if (ScreenRect(g, r)) out["rect"] = {r[0], r[1], r[2], r[3]};
      return out;
    }
    if (c == "get") {
      const std::string path = a.String("path");
      const std::string what = a.String("what");
      GameObject* g = Resolve(path);
      if (!g) return Fail("not found: " + path);
      return {{"ok", true}, {"value", Get(g, what)}};
    }
    if (c == "tree") {
      const std::string path = a.String("path", "");
      const int depth = static_cast<int>(a.Int("depth", 3, 0, kMaxTreeDepth));
      json out = json::array();
      // An empty or absent path lists all the roots; a given path still answers with an array, of
      // one node.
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
      const std::string name = a.String("name");
      std::optional<json> value = ProcessState::Show(name);
      if (!value) return Fail("no state named " + name);
      return {{"ok", true}, {"value", std::move(*value)}};
    }
    // Runs no frame, so several fingers can be queued before the next step. The coordinates and
    // finger are checked before the phase is.
    if (c == "touch") {
      const std::string phase = a.String("phase");
      const float x = a.Coordinate("x"), y = a.Coordinate("y");
      const int finger = static_cast<int>(a.Int("finger", 0, 0, kMaxFinger));
      if (phase == "down") Input::QueuePointer(PointerAction::Down, x, y, finger);
      else if (phase == "move") Input::QueuePointer(PointerAction::Move, x, y, finger);
      else if (phase == "up") Input::QueuePointer(PointerAction::Up, x, y, finger);
      else return Fail("phase is down, move or up");
      return {{"ok", true}};
    }
    if (c == "tap") {
      float x = 0, y = 0;
      // A path wins over x and y when both are given.
      if (a.Has("path")) {
        const std::string path = a.String("path");
        GameObject* g = Resolve(path);
        if (!g) return Fail("not found: " + path);
        if (!g->activeInHierarchy()) return Fail("not active: " + path);
        float r[4];
        if (!ScreenRect(g, r)) return Fail("no screen position for " + g->name);
        // The centre of the rectangle: x 100 and width 60 give 130.
        x = r[0] + r[2] / 2;
        y = r[1] + r[3] / 2;
      } else {
        x = a.Coordinate("x");
        y = a.Coordinate("y");
      }
      // Press and release fall in separate frames, so the game runs one frame with the pointer
      // down. The reply describes the second frame.
      Input::QueuePointer(PointerAction::Down, x, y);
      Step(1);
      Input::QueuePointer(PointerAction::Up, x, y);
      json out = Step(1);
      out["x"] = x;
      out["y"] = y;
      return out;
    }
    if (c == "drag") {
      const auto [x0, y0] = a.Point("from");
      const auto [x1, y1] = a.Point("to");
      const int frames = static_cast<int>(a.Int("frames", 10, 1, kMaxDragFrames));
      const bool release = a.Bool("release", true);
      Input::QueuePointer(PointerAction::Down, x0, y0);
      Step(1);
      for (int i = 1; i <= frames; ++i) {
        // t runs from 1/frames to 1, so the last move reaches the target: 0 to 100 in 4 frames
        // goes 25, 50, 75, 100. The lower limit of 1 on "frames" rules out a division by zero.
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        Input::QueuePointer(PointerAction::Move, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
        Step(1);
      }
      if (release) {
        Input::QueuePointer(PointerAction::Up, x1, y1);
        return Step(1);
      }
      // Without a release the pointer stays down for later commands, and no extra frame runs.
      return Step(0);
    }
    if (c == "key") {
      Input::QueueKey(a.String("key"));
      return Step(1);
    }
    if (c == "prefs") {
      json out = json::object();
      for (const auto& [key, value] : PlayerPrefs::All()) {
        // The type travels with the value because many JSON readers do not tell 1 from 1.0.
        if (std::holds_alternative<int>(value)) out[key] = {{"type", "int"}, {"value", std::get<int>(value)}};
        else if (std::holds_alternative<float>(value)) out[key] = {{"type", "float"}, {"value", std::get<float>(value)}};
        else out[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
      }
      return {{"ok", true}, {"prefs", out}};
    }
    if (c == "log") {
      // Memory keeps only the most recent lines; "first" tells where the answer starts.
      const auto since = static_cast<std::size_t>(a.Int("since", 0, 0, std::int64_t{1} << 53));
      std::size_t first = 0;
      json out = json::array();
      for (const LogLine& line : LogSink::Since(since, &first)) out.push_back(line.message);
      const std::size_t next = first + out.size();
      return {{"ok", true}, {"lines", out}, {"first", first}, {"next", next}};
    }
    if (c == "screenshot") {
      const std::string file = a.String("file");
      if (auto refusal = ScreenshotRefusal(file)) return Fail("screenshot refused: " + *refusal);
      // The host may leave this function empty, and calling an empty std::function would throw.
      if (!host_.screenshot || !host_.screenshot(file)) return Fail("screenshot failed: " + file);
      return {{"ok", true}, {"file", file}};
    }
    if (c == "quit") {
      // The session ends either way; the answer says whether the progress reached the disk.
      quit_ = true;
      if (!PlayerPrefs::Save()) return Fail("quit: the preferences could not be saved: " + PlayerPrefs::LastSaveError());
      return {{"ok", true}};
    }
    if (const auto extra = ExtraCommands().find(c); extra != ExtraCommands().end()) {
      json out = extra->second(cmd);
      // A bare result is wrapped: 5 becomes {"value": 5}, so that "ok" has an object to go in.
      if (!out.is_object()) out = {{"value", std::move(out)}};
      // Overwrites any "ok" the handler set; a handler reports failure by throwing.
      out["ok"] = true;
      return out;
    }
    return Fail("unknown command: " + c);
  } catch (const std::exception& e) {
    // Bad arguments, JSON errors and exceptions from stepped frames or handlers all end here if
    // they derive from std::exception. Frames already run and input already queued are not undone.
    return Fail(e.what());
  }
}

json Automation::HandleLine(const std::string& line) {
  std::string why;
  const auto cmd = ParseJson(line, &why, kCommandLimits);
  if (!cmd) {
    // Echoes at most 200 bytes of the line. The cut may split a UTF-8 character, which Run's dump
    // then replaces.
    constexpr std::size_t kShown = 200;
    const std::string shown = line.size() > kShown ? line.substr(0, kShown) + "..." : line;
    return Fail("not a command (" + why + "): " + shown);
  }
  return Handle(*cmd);
}

namespace {

// Reads one line, keeping at most kMaxLineBytes of it (a longer one is read to its end and
// marked). False at the end of input with nothing read.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf* buf = in.rdbuf();
  // `any` turns true once a character has been consumed, so a last line without a newline is still
  // returned and the call after it returns false.
  for (bool any = false;; any = true) {
    const int c = buf ? buf->sbumpc() : std::char_traits<char>::eof();
    if (c == std::char_traits<char>::eof()) {
      // Reading straight from the buffer does not set the stream's state, so the end is marked by
      // hand.
      in.setstate(std::ios::eofbit);
      return any;
    }
    if (c == '\n') return true;
    // A line of exactly the limit is accepted. Beyond it, characters are dropped but still
    // consumed up to the newline, so the rest is not taken for a new command.
    if (line.size() < kMaxLineBytes) line.push_back(static_cast<char>(c));
    else tooLong = true;
  }
}

}  // namespace

void Automation::Run(std::istream& in, std::ostream& out) {
  std::string line;
  bool tooLong = false;
  while (!quit_ && ReadLine(in, line, tooLong)) {
    // Blank lines get no reply, so a driver must not wait for one. The '\r' covers lines ending in
    // CRLF.
    if (!tooLong && line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const json reply = tooLong ? Fail("a command line is longer than " + std::to_string(kMaxLineBytes) + " bytes")
                               : HandleLine(line);
    // The -1 keeps the reply on one line, as newlines inside strings are escaped. Invalid UTF-8 is
    // replaced, since the default handler would throw here, outside Handle's try.
    out << reply.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    // A driver may wait for this answer before sending its next command, so it must not linger in
    // the buffer.
    out.flush();
    // Nobody reads the answers any more: the session is over, as at the end of input.
    if (!out) {
      Debug::LogWarning("Automation: the answers can no longer be written; ending the session");
      break;
    }
  }
  // Reached from each way out of the loop: quit, the end of input and a failed write.
  if (host_.quit) host_.quit();
}

}  // namespace engine
