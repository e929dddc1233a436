/*
 * Builds and changes the tree of objects. A parent owns its children and the runtime owns the
 * roots, while parent_ and gameObject_ are plain back pointers. Waking runs from parent to
 * children and quietening from children to parent; SetActive and SetParent reach both through
 * SetActiveInHierarchy. Behaviours called on the way may change the tree, so the walks carry ids
 * and check them against one set of living ids. Destroy only marks and queues an object, whereas
 * DestroyImmediate ends its behaviours and frees the subtree at once.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine {
namespace {

// Objects and components draw from one counter, so a single set of living ids serves both. It
// starts at 1, which leaves 0 free to mean no object.
std::uint64_t NextId() {
  static std::uint64_t next = 1;
  return next++;
}

std::unordered_set<std::uint64_t>& Alive() {
  static std::unordered_set<std::uint64_t> alive;
  return alive;
}

// Parses "Name[k]" or "#k".
struct PathStep {
  std::string_view name;
  int index = 0;
  bool anyName = false;
};

// "Row" means the first child of that name and "Row[2]" the third; "#2" is the third child
// whatever its name. Brackets that hold no plain number stay part of the name.
PathStep ParseStep(std::string_view s) {
  PathStep step;
  if (!s.empty() && s[0] == '#') {
    step.anyName = true;
    // An index that is no number an int can hold matches no child (never child 0).
    const auto r = std::from_chars(s.data() + 1, s.data() + s.size(), step.index);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) step.index = -1;
    return step;
  }
  step.name = s;
  if (!s.empty() && s.back() == ']') {
    auto open = s.rfind('[');
    if (open != std::string_view::npos) {
      int k = 0;
      auto r = std::from_chars(s.data() + open + 1, s.data() + s.size() - 1, k);
      if (r.ec == std::errc() && r.ptr == s.data() + s.size() - 1) {
        step.name = s.substr(0, open);
        step.index = k;
      }
    }
  }
  return step;
}

}  // namespace

bool IsAlive(std::uint64_t instanceId) { return instanceId != 0 && Alive().count(instanceId) != 0; }

Component::Component() : id_(NextId()) { Alive().insert(id_); }
// The copy gets an id of its own and no gameObject_; only the enabled flag carries over.
Component::Component(const Component& other) : enabled(other.enabled), id_(NextId()) { Alive().insert(id_); }
Component::~Component() { Alive().erase(id_); }
Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
RectTransform* Component::rectTransform() const { return gameObject_ ? gameObject_->rectTransform() : nullptr; }

GameObject::GameObject(std::string n, bool rect) : name(std::move(n)), id_(NextId()) {
  Alive().insert(id_);
  std::unique_ptr<Component> t;
  if (rect)
    t = std::make_unique<RectTransform>();
  else
    t = std::make_unique<Transform>();
  // The transform is the first component and is owned by the list; transform_ is just a shortcut
  // to it.
  transform_ = static_cast<Transform*>(t.get());
  t->gameObject_ = this;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // The id goes first, so handles to this object already read as dead while its children are being
  // freed.
  Alive().erase(id_);
  children_.clear();
  for (auto& c : components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) Runtime::Get().UnregisterBehaviour(b);
}

// The pointer returned does not own the object: the parent or the runtime does.
GameObject* GameObject::Create(std::string name, GameObject* parent, bool rect) {
  std::unique_ptr<GameObject> obj(new GameObject(std::move(name), rect));
  GameObject* raw = obj.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(obj));
  } else {
    Runtime::Get().AddRoot(std::move(obj));
  }
  return raw;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->activeSelf_) return false;
  return true;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->gameObject_ = this;
  categories_ |= c->Category();
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (auto* b = dynamic_cast<Behaviour*>(raw)) {
    Runtime::Get().RegisterBehaviour(b);
    // While the runtime is building, the behaviour is registered but not yet activated.
    if (!Runtime::Get().building() && activeInHierarchy()) b->Activate();
  }
}

namespace {

// What a walk of the tree visits, taken before it calls anything: the calls may add, move or
// destroy objects and components, so each is looked up again by its id before its turn.
std::vector<std::pair<Behaviour*, std::uint64_t>> BehavioursOf(const GameObject& g) {
  std::vector<std::pair<Behaviour*, std::uint64_t>> out;
  // The category bits spare objects without behaviours a cast for each component.
  if (!g.HasCategory(ComponentCategory::Behaviour)) return out;
  for (const auto& c : g.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.emplace_back(b, b->instanceId());
  return out;
}

std::vector<std::pair<GameObject*, std::uint64_t>> ChildrenOf(const GameObject& g) {
  std::vector<std::pair<GameObject*, std::uint64_t>> out;
  out.reserve(g.children().size());
  for (const auto& ch : g.children()) out.emplace_back(ch.get(), ch->instanceId());
  return out;
}

}  // namespace

// Waking is held back while the runtime is building, but quietening takes place even then.
void GameObject::SetActiveInHierarchy(bool nowActive) {
  if (!nowActive) {
    Quieten();
  } else if (!Runtime::Get().building()) {
    Wake();
  }
}

void GameObject::Wake() {
  // Kept in a local because a behaviour may free this object; after each call the id must be
  // tested before any member is read.
  const std::uint64_t self = id_;
  if (destroyPending_) return;
  for (const auto& [b, id] : BehavioursOf(*this)) {
    // The order matters: b may point to freed memory until its id is known to be alive.
    if (!IsAlive(id) || b->gameObject() != this) continue;
    b->Activate();
    // Destroyed or deactivated by what just ran: nothing more of it wakes.
    if (!IsAlive(self) || destroyPending_ || !activeInHierarchy()) return;
  }
  // This list is taken after the object's own behaviours have run, so children they added wake
  // too.
  for (const auto& [child, id] : ChildrenOf(*this)) {
    if (!IsAlive(id) || child->parent_ != this || !child->activeSelf_) continue;
    child->Wake();
    if (!IsAlive(self) || destroyPending_ || !activeInHierarchy()) return;
  }
}

void GameObject::Quieten() {
  const std::uint64_t self = id_;
  for (const auto& [child, id] : ChildrenOf(*this)) {
    // A child that is switched off itself is already quiet, and so is everything below it.
    if (!IsAlive(id) || child->parent_ != this || !child->activeSelf_) continue;
    child->Quieten();
    if (!IsAlive(self)) return;
  }
  for (const auto& [b, id] : BehavioursOf(*this))
    if (IsAlive(id) && b->gameObject() == this) b->Deactivate();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool parentActive = !parent_ || parent_->activeInHierarchy();
  // Set before the walk, because Wake stops at once on an object that is not active in the
  // hierarchy. Under an inactive parent only the flag changes, and it counts when the parent
  // wakes.
  activeSelf_ = active;
  if (parentActive) SetActiveInHierarchy(active);
}

void GameObject::SetParent(GameObject* newParent, int index) {
  // The search starts at newParent itself, so making an object its own parent is refused as well.
  for (GameObject* g = newParent; g; g = g->parent_)
    if (g == this) {
      Debug::LogError("SetParent: an object cannot become its own descendant: " + name);
      return;
    }
  const bool wasActive = activeInHierarchy();
  // Ownership is held here during the move. The index counts the siblings left after removal:
  // moving A to index 1 among A, B, C gives B, A, C.
  std::unique_ptr<GameObject> self = Detach();
  if (newParent) {
    parent_ = newParent;
    auto& sib = newParent->children_;
    if (index < 0 || index > static_cast<int>(sib.size())) index = static_cast<int>(sib.size());
    sib.insert(sib.begin() + index, std::move(self));
  } else {
    parent_ = nullptr;
    Runtime::Get().AddRoot(std::move(self), index);
  }
  const bool nowActive = activeInHierarchy();
  // Behaviours hear of the move only if it changed the effective state; going from one active
  // parent to another calls nothing.
  if (activeSelf_ && wasActive != nowActive) SetActiveInHierarchy(nowActive);
}

// The caller must keep the returned pointer, since dropping it frees the whole subtree.
std::unique_ptr<GameObject> GameObject::Detach() {
  if (!parent_) return Runtime::Get().TakeRoot(this);
  auto& sib = parent_->children_;
  auto it = std::find_if(sib.begin(), sib.end(), [this](const auto& p) { return p.get() == this; });
  std::unique_ptr<GameObject> self = std::move(*it);
  sib.erase(it);
  parent_ = nullptr;
  return self;
}

void GameObject::SetParentKeepingWorld(GameObject* newParent, int index) {
  // Read before the move, since the new parent changes what the local values mean.
  const Affine2D world = transform_->WorldMatrix();
  const float worldZ = transform_->position().z;
  SetParent(newParent, index);
  if (parent_ != newParent) return;  // refused
  const Transform* p = transform_->parent();
  const Affine2D local = p ? p->WorldMatrix().Inverse() * world : world;
  // Split the local map back into turn and scale (no shear survives a parent change here).
  const float sx = std::sqrt(local.a * local.a + local.b * local.b);
  const float det = local.Determinant();
  // Dividing the determinant by sx keeps its sign, so a mirrored map comes out as a negative y
  // scale: scales 2 and -3 without a turn give sx = 2, determinant -6 and sy = -3.
  const float sy = sx > 0 ? det / sx : std::sqrt(local.c * local.c + local.d * local.d);
  transform_->localRotation = std::atan2(local.b, local.a) * 180.f / 3.14159265358979f;
  transform_->localScale.x = sx;
  transform_->localScale.y = sy;
  transform_->SetPosition({world.tx, world.ty, worldZ});
}

int GameObject::GetSiblingIndex() const {
  const auto& sib = parent_ ? parent_->children_ : Runtime::Get().roots();
  for (std::size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_) {
    auto self = Runtime::Get().TakeRoot(this);
    Runtime::Get().AddRoot(std::move(self), index);
    return;
  }
  auto& sib = parent_->children_;
  auto it = std::find_if(sib.begin(), sib.end(), [this](const auto& p) { return p.get() == this; });
  std::unique_ptr<GameObject> self = std::move(*it);
  sib.erase(it);
  // As in SetParent, the index applies to the list without this object, and a negative or too
  // large one means last.
  if (index < 0 || index > static_cast<int>(sib.size())) index = static_cast<int>(sib.size());
  sib.insert(sib.begin() + index, std::move(self));
}

// Empty parts are skipped, so "a//b" equals "a/b" and an empty path returns this object. A step
// without a match ends the search with null.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    PathStep step = ParseStep(part);
    const GameObject* next = nullptr;
    int seen = 0;
    for (const auto& ch : cur->children_) {
      if (!step.anyName && ch->name != step.name) continue;
      // Only children that passed the name test are counted, so "Row[1]" is the second Row even
      // with other children in between. An index of -1 matches none.
      if (seen++ == step.index) {
        next = ch.get();
        break;
      }
    }
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

// Depth first, starting with this object, so a match inside an earlier child wins over a later
// sibling.
GameObject* GameObject::FindDeep(std::string_view n) {
  if (name == n) return this;
  for (auto& ch : children_)
    if (auto* f = ch->FindDeep(n)) return f;
  return nullptr;
}

std::string GameObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name : name;
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
  for (const auto& c : components_)
    if (typeName == c->TypeName()) return c.get();
  return nullptr;
}

void GameObject::DontDestroyOnLoad() {
  // A child is freed together with its parent, so the object has to become a root to outlive it.
  if (parent_) SetParent(nullptr);
  lasting_ = true;
}

// Marks the whole subtree at once, so nothing in it wakes any more even though it is freed later.
void GameObject::MarkDestroyed() {
  destroyPending_ = true;
  for (auto& ch : children_) ch->MarkDestroyed();
}

void GameObject::RunOnDestroy() {
  // The whole subtree is deactivated before the first OnDestroy runs.
  Quieten();
  EndLives();
}

void GameObject::EndLives() {
  // Inactive children are visited too, unlike in Quieten, because their behaviours may have been
  // awake earlier.
  for (const auto& [child, id] : ChildrenOf(*this))
    if (IsAlive(id) && child->parent_ == this) child->EndLives();
  for (const auto& [b, id] : BehavioursOf(*this)) {
    if (!IsAlive(id) || b->gameObject() != this) continue;
    // A behaviour that never awoke gets no OnDestroy, but it is still taken off the runtime's
    // books.
    if (b->awoken_) b->OnDestroy();
    Runtime::Get().UnregisterBehaviour(b);
  }
}

void GameObject::Destroy(GameObject* obj) {
  // The mark also makes a second call do nothing, so an object is not queued twice here.
  if (!obj || obj->destroyPending_) return;
  obj->MarkDestroyed();
  Runtime::Get().QueueDestroy(obj);
}

void GameObject::DestroyImmediate(GameObject* obj) {
  if (!obj) return;
  obj->MarkDestroyed();
  obj->RunOnDestroy();
  // Taken out of its owner's list first, so that list no longer holds the object when its
  // destructor runs.
  std::unique_ptr<GameObject> self = obj->Detach();
  self.reset();
}

// Copies the subtree without activating anything. References inside it still point at the
// originals until Instantiate remaps them.
std::unique_ptr<GameObject> GameObject::CloneTree(const GameObject* original) {
  std::unique_ptr<GameObject> copy(new GameObject(original->name, original->transform_->IsRect()));
  copy->activeSelf_ = original->activeSelf_;
  copy->components_.clear();  // the fresh transform gives way to a copy of the original's
  for (const auto& c : original->components_) {
    auto cc = c->Clone();
    cc->gameObject_ = copy.get();
    // The clear above left transform_ pointing at a freed transform; it becomes valid again when
    // the original's own transform is copied.
    if (c.get() == original->transform_) copy->transform_ = static_cast<Transform*>(cc.get());
    if (auto* b = dynamic_cast<Behaviour*>(cc.get())) Runtime::Get().RegisterBehaviour(b);
    copy->categories_ |= cc->Category();
    copy->components_.push_back(std::move(cc));
  }
  for (const auto& ch : original->children_) {
    auto cc = CloneTree(ch.get());
    cc->parent_ = copy.get();
    copy->children_.push_back(std::move(cc));
  }
  return copy;
}

namespace {
struct TreeMap final : Component::RefMap {
  std::unordered_map<const Component*, Component*> components;
  std::unordered_map<const GameObject*, GameObject*> objects;
  Component* Map(Component* o) const override {
    auto it = components.find(o);
    // What lies outside the copied subtree maps to itself, so a reference to a shared object is
    // kept.
    return it == components.end() ? o : it->second;
  }
  GameObject* Map(GameObject* o) const override {
    auto it = objects.find(o);
    return it == objects.end() ? o : it->second;
  }
  // Matches the two trees by position, which relies on CloneTree keeping the order of components
  // and children.
  void Pair(const GameObject* a, GameObject* b) {
    objects[a] = b;
    for (std::size_t i = 0; i < a->components().size(); ++i) components[a->components()[i].get()] = b->components()[i].get();
    for (int i = 0; i < a->childCount(); ++i) Pair(a->GetChild(i), b->GetChild(i));
  }
  void Apply(GameObject* b) {
    for (auto& c : b->components()) c->RemapReferences(*this);
    for (int i = 0; i < b->childCount(); ++i) Apply(b->GetChild(i));
  }
};
}  // namespace

GameObject* GameObject::Instantiate(const GameObject* original, GameObject* parent) {
  if (!original) return nullptr;
  std::unique_ptr<GameObject> copy = CloneTree(original);
  {
    TreeMap map;
    // All pairs must be known before the first remap, as a component may refer to anything in the
    // subtree, including later siblings.
    map.Pair(original, copy.get());
    map.Apply(copy.get());
  }
  GameObject* raw = copy.get();
  if (parent) {
    // Set before the activity check below, which climbs through the parents.
    raw->parent_ = parent;
    parent->children_.push_back(std::move(copy));
  } else {
    Runtime::Get().AddRoot(std::move(copy));
  }
  // Behaviours come alive once the whole copy exists, as they would in a loaded scene.
  if (raw->activeInHierarchy()) raw->SetActiveInHierarchy(true);
  return raw;
}

}  // namespace engine
