#pragma once
// A component with a life: Awake when it first comes alive, Start before its first Update,
// Update every frame while active and enabled, OnDestroy when destroyed. Routines it starts
// belong to it.
#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& o) : Component(o) {}  // life-cycle flags start afresh in a copy
  ~Behaviour() override;
  static constexpr std::uint32_t kCategory = ComponentCategory::Behaviour;
  std::uint32_t Category() const override { return kCategory; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Runs the routine up to its first wait; it then lives until it ends, is stopped, or this
  // behaviour is destroyed or its object deactivated. Refused (logged) while inactive.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(Coroutine c);
  void StopAllCoroutines();

  bool isActiveAndEnabled() const;
  void SetEnabled(bool on);

 private:
  friend class GameObject;
  friend class Runtime;
  // The life-cycle steps of one behaviour, each written once; GameObject walks its tree with
  // them in the order it documents.
  // Awake unless it ran before, then OnEnable and a queued Start while enabled; an Awake that
  // destroys or deactivates its object ends it there.
  void Activate();
  // Its routines stop, and OnDisable runs if OnEnable did.
  void Deactivate();
  void Enable();   // OnEnable unless it ran already, and a queued Start; only while enabled
  void Disable();  // OnDisable if OnEnable ran
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool startQueued_ = false;
};

template <class Derived>
using BehaviourOf = ComponentOf<Derived, Behaviour>;

}  // namespace engine
