#pragma once
// Base of everything that can be attached to a GameObject.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Fields.h"

namespace engine {

class GameObject;
class Transform;
class RectTransform;

class Component {
 public:
  Component();
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  RectTransform* rectTransform() const;
  std::uint64_t instanceId() const { return id_; }

  virtual const char* TypeName() const = 0;
  // Bits of ComponentCategory: lets an object answer "no such component" without casts.
  virtual std::uint32_t Category() const { return 0; }
  // A copy for Instantiate; the copy is attached to the cloned object afterwards.
  virtual std::unique_ptr<Component> Clone() const = 0;
  // Working state shown to the automation driver and the debug tools, field by field.
  virtual void Inspect(Fields& /*fields*/) const {}

  template <class T> T* GetComponent() const;

  // After Instantiate, references into the copied subtree are pointed at the copies, as an
  // engine does for serialised fields. Override for fields that hold such references.
  struct RefMap {
    virtual ~RefMap() = default;
    virtual Component* Map(Component* original) const = 0;   // the copy, or the original
    virtual GameObject* Map(GameObject* original) const = 0;
    template <class T> T* MapAs(T* original) const { return original ? static_cast<T*>(Map(static_cast<Component*>(original))) : nullptr; }
  };
  virtual void RemapReferences(const RefMap& /*map*/) {}

  // Graphics, colliders and behaviours can be switched off without removing them.
  bool enabled = true;

 protected:
  friend class GameObject;
  GameObject* gameObject_ = nullptr;

 private:
  std::uint64_t id_;
};

namespace ComponentCategory {
inline constexpr std::uint32_t Behaviour = 1u << 0;
inline constexpr std::uint32_t Graphic = 1u << 1;
inline constexpr std::uint32_t Image = 1u << 2;
inline constexpr std::uint32_t Text = 1u << 3;
inline constexpr std::uint32_t CanvasGroup = 1u << 4;
inline constexpr std::uint32_t RectMask = 1u << 5;
inline constexpr std::uint32_t Shadow = 1u << 6;
inline constexpr std::uint32_t Outline = 1u << 7;
inline constexpr std::uint32_t Canvas = 1u << 8;
inline constexpr std::uint32_t SpriteRenderer = 1u << 9;
inline constexpr std::uint32_t SphereCollider = 1u << 10;
}  // namespace ComponentCategory

// Gives a component its type name and its copy for Instantiate.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  const char* TypeName() const override { return Derived::kTypeName; }
  std::uint32_t Category() const override {
    if constexpr (requires { Derived::kCategory; })
      return Derived::kCategory | Base::Category();
    else
      return Base::Category();
  }
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

// True while the object with this id exists (for handles kept across frames).
bool IsAlive(std::uint64_t instanceId);

// A pointer that knows when its target has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) : p_(p), id_(p ? p->instanceId() : 0) {}  // NOLINT: implicit on purpose
  T* get() const { return p_ && IsAlive(id_) ? p_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  T* p_ = nullptr;
  std::uint64_t id_ = 0;
};

}  // namespace engine
