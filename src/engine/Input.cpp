/*
 * Turns queued pointer and key events into the touch, mouse and key state that game code polls
 * during a frame. The Queue calls only store events; BeginFrame applies them to one shared
 * InputState, and the getters read the result until the next BeginFrame. An event that would break
 * the rule of one phase change per finger and frame goes back in the queue, with all that follow
 * it, for a later frame.
 */
#include "engine/Input.h"

#include <algorithm>
#include <deque>
#include <map>

#include "engine/Screen.h"

namespace engine {
namespace {

struct Pending {
  PointerAction action;
  Vector2 pos;  // bottom-left origin
  int finger;
};

struct FingerState {
  // False only in the frame the touch ends; the entry is erased at the next BeginFrame.
  bool down = false;
  Touch touch;
};

struct InputState {
  std::deque<Pending> queue;
  std::map<int, FingerState> fingers;
  std::vector<std::string> keyQueue;
  std::vector<std::string> keysThisFrame;
  Vector2 mouse;
};

InputState& S() {
  static InputState s;
  return s;
}

}  // namespace

void Screen::SetSize(int w, int h) {
  // At least one pixel each way, so a size of 0 by 0 is kept as 1 by 1.
  width = std::max(1, w);
  height = std::max(1, h);
}

void Input::QueuePointer(PointerAction action, float x, float y, int finger) {
  // Flipped with the height at the time of queuing: on a screen 720 high, a window y of 20 becomes
  // 700.
  S().queue.push_back({action, {x, static_cast<float>(Screen::height) - y}, finger});
}

void Input::QueueKey(const std::string& key) { S().keyQueue.push_back(key); }

// Can still be true right after BeginFrame, when events were put off.
bool Input::HasPendingEvents() { return !S().queue.empty() || !S().keyQueue.empty(); }

void Input::BeginFrame() {
  auto& s = S();
  s.keysThisFrame = std::move(s.keyQueue);
  s.keyQueue.clear();
  // Touches that ended last frame are gone now; the others are stationary until moved.
  for (auto it = s.fingers.begin(); it != s.fingers.end();) {
    auto& f = it->second;
    if (f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled) {
      it = s.fingers.erase(it);
      continue;
    }
    f.touch.phase = TouchPhase::Stationary;
    f.touch.deltaPosition = {};
    ++it;
  }
  std::map<int, bool> changed;  // a finger's phase already changed this frame
  std::deque<Pending> later;
  // Leaves `e` and everything after it for the next frame, keeping every finger's order.
  auto deferFrom = [&s, &later](const Pending& e) {
    later.push_back(e);
    while (!s.queue.empty()) {
      later.push_back(s.queue.front());
      s.queue.pop_front();
    }
  };
  while (!s.queue.empty()) {
    Pending e = s.queue.front();
    s.queue.pop_front();
    if (e.action == PointerAction::Hover) {
      // While touch 0 exists, it alone sets the mouse position.
      if (e.finger == 0 && !s.fingers.count(0)) s.mouse = e.pos;
      continue;
    }
    auto found = s.fingers.find(e.finger);
    const bool lifted = found != s.fingers.end() && !found->second.down;
    // A press and release queued together split here: the Down marks the finger as changed, so the
    // Up waits a frame. A Move after an Up waits too, so that it does not shift a touch that has
    // ended.
    if ((changed[e.finger] && e.action != PointerAction::Move) || (lifted && e.action == PointerAction::Move)) {
      deferFrom(e);
      break;
    }
    if (e.action == PointerAction::Down) {
      if (found != s.fingers.end()) continue;  // already down
      FingerState f;
      f.down = true;
      f.touch = {e.finger, e.pos, {}, TouchPhase::Began};
      s.fingers[e.finger] = f;
      changed[e.finger] = true;
    } else if (e.action == PointerAction::Move) {
      if (found == s.fingers.end()) {
        if (e.finger == 0) s.mouse = e.pos;
        continue;
      }
      auto& t = found->second.touch;
      // Moves within a frame add up: from x 10 to 14 to 20 gives a delta of 10.
      t.deltaPosition = t.deltaPosition + (e.pos - t.position);
      t.position = e.pos;
      // A touch that began this frame stays Began even when it also moves, so the press is not
      // missed.
      if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
    } else if (e.action == PointerAction::Up) {
      if (found == s.fingers.end()) continue;
      auto& t = found->second.touch;
      // A touch ends in a frame in which it did not move: the movement that came with the
      // release shows this frame and the release the next, at the same place, so code that
      // follows a finger only while it is down still sees where it left the screen.
      if (t.phase == TouchPhase::Moved || e.pos != t.position) {
        t.deltaPosition = t.deltaPosition + (e.pos - t.position);
        t.position = e.pos;
        if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
        if (e.finger == 0) s.mouse = e.pos;
        deferFrom(e);
        break;
      }
      t.phase = TouchPhase::Ended;
      found->second.down = false;
      changed[e.finger] = true;
    }
    if (e.finger == 0) s.mouse = e.pos;
  }
  // The old queue is empty by now, whether drained or emptied by deferFrom, so nothing is lost.
  s.queue = std::move(later);
}

int Input::touchCount() { return static_cast<int>(S().fingers.size()); }

Touch Input::GetTouch(int index) {
  int i = 0;
  // Touches come in order of finger id, so an index may mean another finger once one has gone. An
  // index out of range gives a default Touch, whose phase is Began.
  for (const auto& [id, f] : S().fingers)
    if (i++ == index) return f.touch;
  return {};
}

Vector2 Input::mousePosition() {
  auto it = S().fingers.find(0);
  return it != S().fingers.end() ? it->second.touch.position : S().mouse;
}

bool Input::GetMouseButton(int button) {
  if (button != 0) return false;
  auto it = S().fingers.find(0);
  // Already false in the frame of the release, when GetMouseButtonUp is true.
  return it != S().fingers.end() && it->second.down;
}

bool Input::GetMouseButtonDown(int button) {
  if (button != 0) return false;
  auto it = S().fingers.find(0);
  return it != S().fingers.end() && it->second.touch.phase == TouchPhase::Began;
}

bool Input::GetMouseButtonUp(int button) {
  if (button != 0) return false;
  auto it = S().fingers.find(0);
  return it != S().fingers.end() && it->second.touch.phase == TouchPhase::Ended;
}

bool Input::GetKeyDown(const std::string& key) {
  const auto& k = S().keysThisFrame;
  return std::find(k.begin(), k.end(), key) != k.end();
}

bool Input::TakeKeyDown(const std::string& key) {
  auto& k = S().keysThisFrame;
  const auto it = std::find(k.begin(), k.end(), key);
  if (it == k.end()) return false;
  k.erase(it);
  return true;
}

void Input::Reset() {
  S() = InputState{};
}

}  // namespace engine
