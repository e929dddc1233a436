#include "engine/Runtime.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/Behaviour.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace engine {

Runtime& Runtime::Get() {
  static Runtime runtime;
  return runtime;
}

void Runtime::Frame(float realDelta, const std::function<void()>& render) {
  Time::Advance(realDelta);
  Input::BeginFrame();
  EventSystem::Process();
  RunStarts();
  // Behaviours added during this loop wait for their Start next frame.
  const std::size_t n = behaviours_.size();
  // Indexing, not iterators: an Update that registers a behaviour may reallocate the vector. The
  // second bound covers a list that was emptied during the loop, as Shutdown does.
  for (std::size_t i = 0; i < n && i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled() && !b->gameObject()->destroyed()) b->Update();
  }
  for (std::size_t i = 0; i < n && i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled() && !b->gameObject()->destroyed()) b->LateUpdate();
  }
  RoutineScheduler::RunFramePhase();
  if (render) render();
  RoutineScheduler::RunEndOfFrame();
  // Objects queued for destruction stay allocated through both update loops, the routines and the
  // drawing, and are freed here.
  FlushDestroyed();
  ApplySceneLoad();
  if (compactBehaviours_) {
    // Removing the nulled slots shifts the later ones, so it waits until the index loops of this
    // frame are over.
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    compactBehaviours_ = false;
  }
  // Changes reach the disk at the end of the frame that made them; after a failed write the
  // store waits a while before trying again instead of failing every frame.
  PlayerPrefs::SaveIfDue(Time::unscaledTimeAsDouble);
}

void Runtime::RunStarts() {
  // Start may create objects whose behaviours also want a Start this frame.
  while (!pendingStart_.empty()) {
    // The queue is moved out before the walk because a Start may call QueueStart, which would grow
    // the vector being walked; such additions form the next batch.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (Behaviour* b : batch) {
      if (!b) continue;
      // Cleared before the checks, so a behaviour skipped here for being inactive can be queued
      // again later.
      b->startQueued_ = false;
      if (b->started_ || !b->isActiveAndEnabled() || b->gameObject()->destroyed()) continue;
      // Set before the call, so QueueStart turns the behaviour away while its own Start is
      // running.
      b->started_ = true;
      b->Start();
    }
  }
}

GameObject* Runtime::FindByPath(std::string_view path) const {
  if (path.substr(0, 2) == "//") {
    path.remove_prefix(2);
    auto slash = path.find('/');
    GameObject* first = FindDeep(path.substr(0, slash));
    // Without a further slash the found object is the answer; otherwise the rest is looked up
    // below this first match only, and later objects of the same name are not tried.
    if (!first || slash == std::string_view::npos) return first;
    return first->Find(path.substr(slash + 1));
  }
  auto slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  // The root step accepts Name[k] too, counting roots of that name; brackets that hold no
  // number an int can hold are part of the name, as in child steps.
  int index = 0;
  if (!rootName.empty() && rootName.back() == ']') {
    auto open = rootName.rfind('[');
    if (open != std::string_view::npos) {
      const char* last = rootName.data() + rootName.size() - 1;
      const auto [end, ec] = std::from_chars(rootName.data() + open + 1, last, index);
      // The number must fill the brackets: "Gate[1]" becomes the name "Gate" with index 1, while
      // "Gate[1a]" and "Gate[-1]" keep their whole text as the name.
      if (ec == std::errc() && end == last && index >= 0) {
        rootName = rootName.substr(0, open);
      } else {
        // from_chars may already have stored a value, such as 1 for "[1a]", which would skip the
        // first root of that name.
        index = 0;
      }
    }
  }
  int seen = 0;
  for (const auto& r : roots_) {
    if (r->destroyed() || r->name != rootName) continue;
    // Destroyed roots were passed over above and don't count. For index 1 the first live match has
    // seen 0 and is skipped, the second is taken.
    if (seen++ != index) continue;
    return slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
  }
  return nullptr;
}

GameObject* Runtime::FindDeep(std::string_view name) const {
  for (const auto& r : roots_) {
    if (r->destroyed()) continue;
    if (auto* f = r->FindDeep(name)) return f;
  }
  return nullptr;
}

void Runtime::AddRoot(std::unique_ptr<GameObject> obj, int index) {
  // A negative or too large index means append; with three roots, the default -1 becomes 3.
  if (index < 0 || index > static_cast<int>(roots_.size())) index = static_cast<int>(roots_.size());
  roots_.insert(roots_.begin() + index, std::move(obj));
}

// Ownership passes to the caller. An object that is not a root gives null and leaves the list as
// it was.
std::unique_ptr<GameObject> Runtime::TakeRoot(GameObject* obj) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [obj](const auto& p) { return p.get() == obj; });
  if (it == roots_.end()) return nullptr;
  auto out = std::move(*it);
  roots_.erase(it);
  return out;
}

void Runtime::RegisterBehaviour(Behaviour* b) {
  if (std::find(behaviours_.begin(), behaviours_.end(), b) == behaviours_.end()) behaviours_.push_back(b);
}

void Runtime::UnregisterBehaviour(Behaviour* b) {
  for (auto& p : behaviours_)
    if (p == b) {
      // Nulling keeps the positions of the other behaviours, so a loop in Frame neither skips nor
      // repeats one when a behaviour goes away in mid-loop.
      p = nullptr;
      compactBehaviours_ = true;
    }
  for (auto& p : pendingStart_)
    if (p == b) p = nullptr;
}

void Runtime::QueueStart(Behaviour* b) {
  if (b->started_ || b->startQueued_) return;
  b->startQueued_ = true;
  pendingStart_.push_back(b);
}

void Runtime::QueueDestroy(GameObject* obj) { pendingDestroy_.push_back(obj); }

std::size_t Runtime::behaviourCount() const {
  // Nulled slots stay in the list until the end of the frame, so its size alone would count too
  // many.
  return static_cast<std::size_t>(std::count_if(behaviours_.begin(), behaviours_.end(), [](auto* b) { return b; }));
}

void Runtime::FlushDestroyed() {
  while (!pendingDestroy_.empty()) {
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    std::vector<std::uint64_t> ids;
    ids.reserve(batch.size());
    for (auto* o : batch) ids.push_back(o->instanceId());
    // The whole batch ends its lives before any of it is freed: one object's OnDestroy may
    // still read another that goes in the same frame.
    for (std::size_t i = 0; i < batch.size(); ++i)
      if (IsAlive(ids[i])) batch[i]->RunOnDestroy();  // not alive: went with an ancestor
    for (std::size_t i = 0; i < batch.size(); ++i)
      if (IsAlive(ids[i])) batch[i]->Detach().reset();
  }
}

void Runtime::RegisterScene(const std::string& name, std::function<void()> builder) {
  scenes_[name] = std::move(builder);
}

std::vector<std::string> Runtime::SceneNames() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : scenes_) out.push_back(name);
  return out;
}

void Runtime::RequestLoad(const std::string& name) {
  if (!HasScene(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  // A later request in the same frame replaces an earlier one, whereas an unknown name leaves it
  // standing.
  pendingScene_ = name;
}

void Runtime::ApplySceneLoad() {
  if (pendingScene_.empty()) return;
  // The request is taken out and cleared before loading, so one made by the builder or a waking
  // object survives for the next frame.
  std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  LoadNow(name);
}

bool Runtime::LoadNow(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return false;
  }
  // Everything of the old scene goes; lasting objects stay. Every behaviour of it goes quiet
  // and gets its OnDestroy before any of it is freed, so a handler on one root may still read
  // the objects of another root it was authored with.
  std::vector<std::pair<GameObject*, std::uint64_t>> old;
  for (auto& r : roots_)
    if (!r->lasting()) old.push_back({r.get(), r->instanceId()});
  for (auto& [o, id] : old)
    if (IsAlive(id) && !o->destroyed()) o->MarkDestroyed();
  for (auto& [o, id] : old)
    if (IsAlive(id)) o->RunOnDestroy();
  for (auto& [o, id] : old)
    if (IsAlive(id)) o->Detach().reset();
  FlushDestroyed();
  activeScene_ = name;
  ++sceneLoads_;
  const std::size_t firstNew = roots_.size();
  building_ = true;
  it->second();
  building_ = false;
  // Wake the new scene in creation order.
  std::vector<GameObject*> created;
  for (std::size_t i = 0; i < roots_.size(); ++i)
    if (i >= firstNew || !roots_[i]->lasting()) created.push_back(roots_[i].get());
  for (auto* o : created) {
    const auto id = o->instanceId();
    if (IsAlive(id) && o->activeSelf() && !o->destroyed()) o->SetActiveInHierarchy(true);
  }
  return true;
}

void Runtime::Shutdown() {
  std::vector<GameObject*> all;
  for (auto& r : roots_) all.push_back(r.get());
  for (auto* o : all) {
    const auto id = o->instanceId();
    if (!IsAlive(id)) continue;
    o->MarkDestroyed();
    o->RunOnDestroy();
  }
  // The roots go together after their destroy hooks have run. The queues and the behaviour list
  // point into them without owning, so they are emptied too. Registered scenes and the load
  // counter are kept.
  roots_.clear();
  pendingDestroy_.clear();
  pendingStart_.clear();
  behaviours_.clear();
  RoutineScheduler::Clear();
  activeScene_.clear();
  pendingScene_.clear();
}

}  // namespace engine
