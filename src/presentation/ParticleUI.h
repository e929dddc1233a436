#pragma once
// Sparks drawn on the interface canvas: each particle is a small element that flies out from
// the emitter, slows down, shrinks and goes, driven by a routine of its own that runs on the
// emitter. Bursts make and remove their particles; the steady fountain reuses a pool made up
// front so that it creates nothing while it runs.
//
// The routines (BurstEmitter, ConstantEmitter, ParticleMotion) are meant to be started on the
// emitter itself, so that they end with it:
//   emitter->StartCoroutine(emitter->ConstantEmitter(50, 1.5f, 1.5f));
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace kavo {

class ParticleUI : public engine::BehaviourOf<ParticleUI> {
 public:
  static constexpr const char* kTypeName = "ParticleUI";

  // One particle's flight. `decalage` is the sideways offset of the moving part.
  struct Motion {
    float lifetime = 1;  // seconds
    float speed = 0;     // canvas units per second
    float scale = 1;
    float angle = 0;     // degrees
    engine::Color color{};
    engine::Vector2 decalage{};
    bool shrink = false;
    bool slowdown = false;
    bool varyCore = false;
    bool gravity = false;
    bool destroy = false;  // removed at the end of its life, else handed back to the pool
  };

  // Root (turned to the direction of flight, falls with gravity) > first child (moves along
  // its x, scaled, offset sideways) > core (scaled by varyCore) > a picture somewhere below.
  engine::GameObject* particleTemplate = nullptr;
  bool isActive = true;
  engine::Color golden;
  engine::Color white;
  std::vector<engine::Color> fireworksColor;
  int index = 0;           // own place among the siblings; particles are drawn there
  float screenHeight = 0;  // 400 x screen width / screen height
  std::vector<engine::Ref<engine::GameObject>> allParticles;
  std::vector<engine::Ref<engine::GameObject>> particlesDead;
  int deadCount = 0;

  void Awake() override;
  void Start() override;
  void OnDisable() override;

  void StarsBurstEmitter(int type, int particlePerBurst);
  engine::Routine BurstEmitter(int type, int particlePerBurst, float seconds);
  void PrepareConstantEmitter(int particlePerSecond, float lifetime);
  engine::Routine ConstantEmitter(int particlePerSecond, float lifetime, float animtime);
  void SpawnParticle(int type);
  engine::Routine ParticleMotion(engine::GameObject* particle, Motion motion);

  // The parameters of a particle of `type`, drawn afresh from the random source.
  Motion MotionForType(int type) const;

  // An emitter ready to be copied: switched off, named "ParticleEmitter", with a golden spark
  // particle as its switched-off child. Copy it under the element the effect belongs to,
  // switch the copy on and call it.
  static engine::GameObject* CreateEmitterTemplate(engine::GameObject* parent);

  void Inspect(engine::Fields& f) const override;
  void RemapReferences(const RefMap& map) override;

 private:
  // Burst particles in flight. They live beside the emitter, so when the emitter stops (and
  // their routines with it) they are removed rather than left frozen on screen.
  std::vector<engine::Ref<engine::GameObject>> flying_;
  // Flights of pooled particles, stopped when a new steady run takes the pool back.
  std::vector<engine::Coroutine> pooledFlights_;
};

}  // namespace kavo
