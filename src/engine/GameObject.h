#pragma once
// A node of the object tree: name, active flag, ordered children, components. Child order is
// draw order on the canvas. Roots belong to the loaded scene (or live across scene loads).
//
// The life of the behaviours on a tree runs in one order everywhere, nested like a stack: what
// comes alive first goes quiet last.
// - Coming alive (a behaviour added to an active object, an active copy made by Instantiate, a
//   loaded scene once it is built, SetActive(true), a move under an active parent): parents
//   first. The object's behaviours, in component order, each get Awake (once in their life)
//   and, while enabled, OnEnable, with Start queued for the next frame; then its active
//   children, in order, the same way. A child's Awake can count on its parent's having run.
// - Going quiet (SetActive(false), a move under an inactive parent, destruction): children
//   first. The active children, in order, the same way, then the object's own behaviours: their
//   routines stop and OnDisable runs. A parent's OnDisable sees its children already quiet.
// - Destruction quietens the subtree so, then calls OnDestroy on every behaviour that had its
//   Awake, again children first.
// A child that is inactive itself stays asleep under an active parent (no Awake, no OnEnable)
// until it is activated. An object that is destroyed or deactivated while it comes alive (a
// second copy of a single instance destroying itself in Awake) wakes no further.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Behaviour;

class GameObject {
 public:
  // Creates an object under `parent`, or as a root of the current scene when parent is null.
  // Canvas elements (rect = true) carry a RectTransform.
  static GameObject* Create(std::string name, GameObject* parent = nullptr, bool rect = false);
  // Deep copy of `original` (components and children) under `parent` (or as a root).
  static GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
  // Removes the object (and its subtree) at the end of the frame.
  static void Destroy(GameObject* obj);
  static void DestroyImmediate(GameObject* obj);

  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::uint64_t instanceId() const { return id_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool destroyed() const { return destroyPending_; }

  Transform* transform() const { return transform_; }
  RectTransform* rectTransform() const { return transform_->IsRect() ? static_cast<RectTransform*>(transform_) : nullptr; }

  GameObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int i) const { return i >= 0 && i < childCount() ? children_[static_cast<std::size_t>(i)].get() : nullptr; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // Moves under a new parent (null: a root), at `index` among its children (-1: last). The
  // local placement is kept, as with worldPositionStays = false.
  void SetParent(GameObject* newParent, int index = -1);
  // The same, but the object keeps its place, turn and size on screen (worldPositionStays).
  void SetParentKeepingWorld(GameObject* newParent, int index = -1);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(-1); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }

  // Path below this object: "A/B/C"; "A[k]" is the k-th child named A, "#k" the k-th child.
  GameObject* Find(std::string_view path) const;
  // First object of that name in this subtree (depth first, this object included).
  GameObject* FindDeep(std::string_view name);
  std::string Path() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    if constexpr (requires { T::kCategory; })
      if (!(categories_ & T::kCategory)) return nullptr;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    if constexpr (requires { T::kCategory; })
      if (!(categories_ & T::kCategory)) return out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  Component* GetComponentByName(std::string_view typeName) const;
  // True when some component of the object is of that ComponentCategory.
  bool HasCategory(std::uint32_t bits) const { return (categories_ & bits) != 0; }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Survives scene loads (roots only; a child is moved to the root first).
  void DontDestroyOnLoad();
  bool lasting() const { return lasting_; }

 private:
  friend class Runtime;
  GameObject(std::string name, bool rect);
  void Attach(std::unique_ptr<Component> c);
  // The object has just become active (or inactive) in the hierarchy: Wake or Quieten.
  void SetActiveInHierarchy(bool nowActive);
  void Wake();     // its behaviours, then its active children, each the same way
  void Quieten();  // its active children, each the same way, then its behaviours
  void MarkDestroyed();
  void RunOnDestroy();  // Quieten, then EndLives
  void EndLives();      // OnDestroy of every behaviour that had its Awake, children first
  std::unique_ptr<GameObject> Detach();
  static std::unique_ptr<GameObject> CloneTree(const GameObject* original);

  std::uint64_t id_;
  std::uint32_t categories_ = 0;
  bool activeSelf_ = true;
  bool lasting_ = false;
  bool destroyPending_ = false;
  GameObject* parent_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
