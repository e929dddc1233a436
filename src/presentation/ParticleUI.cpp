/*
 * Emits sparks in two ways that share one flight routine, ParticleMotion. For bursts,
 * SpawnParticle copies the template, takes its parameters from MotionForType and lets the flight
 * destroy the copy at its end. For the steady fountain, PrepareConstantEmitter must fill
 * allParticles first; ConstantEmitter then takes idle particles from the front of particlesDead,
 * and each finished flight puts its own at the back. deadCount has to change together with that
 * list, because it caps how many are taken.
 */
#include "presentation/ParticleUI.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace kavo {

using engine::Color;
using engine::GameObject;
using engine::Random;
using engine::Ref;
using engine::Vector2;

namespace {

// With both anchors and the pivot at one point, sizeDelta is the element's real size and position
// zero is the middle of its parent.
engine::RectTransform* CentredRect(GameObject* g, Vector2 size) {
  auto* rt = g->rectTransform();
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = size;
  return rt;
}

// Callers must name T themselves: a lambda is not converted to a function pointer while template
// arguments are being deduced. For the same reason of type, the lambda may not capture anything.
template <class T>
void Prune(std::vector<T>& v, bool (*gone)(const T&)) {
  v.erase(std::remove_if(v.begin(), v.end(), gone), v.end());
}

}  // namespace

void ParticleUI::Awake() {
  screenHeight = engine::Canvas::kReferenceWidth * static_cast<float>(engine::Screen::width) /
                 static_cast<float>(engine::Screen::height);
}

// Taken here rather than in Awake: a caller that creates the emitter and bursts it in the same
// step has not placed it among its siblings yet.
void ParticleUI::Start() { index = gameObject()->GetSiblingIndex(); }

void ParticleUI::OnDisable() {
  for (auto& p : flying_)
    if (GameObject* g = p.get()) GameObject::Destroy(g);
  flying_.clear();
  // Only the handles are dropped. The pooled particles stay in allParticles, and the next
  // ConstantEmitter run switches them off and lists them as idle again.
  pooledFlights_.clear();
}

ParticleUI::Motion ParticleUI::MotionForType(int type) const {
  Motion m;
  switch (type) {
    case 0:
      // Neither shrinks nor slows, so it covers speed times lifetime, 25 to 100 units, and
      // vanishes at full size.
      m = {.lifetime = 0.5f, .speed = Random::Range(50.f, 200.f), .scale = Random::Range(10.f, 40.f),
           .angle = Random::Range(0.f, 360.f), .color = golden};
      break;
    case 1: {
      m = {.lifetime = 2, .speed = Random::Range(120.f, 150.f), .scale = Random::Range(20.f, 60.f),
           .angle = 90, .color = white, .shrink = true};
      // Two draws, first a width and then a place within it, crowd the offsets around the middle:
      // a spread of 10 keeps the particle within 10 units, though up to 50 is possible.
      const float spread = Random::Range(0.f, 50.f);
      m.decalage = {0, Random::Range(-spread, spread)};
      break;
    }
    case 2: {
      Color c = white;
      if (!fireworksColor.empty())
        c = fireworksColor[static_cast<std::size_t>(Random::Range(0, static_cast<int>(fireworksColor.size())))];
      m = {.lifetime = 2, .speed = Random::Range(300.f, 600.f), .scale = Random::Range(20.f, 60.f),
           .angle = Random::Range(0.f, 360.f), .color = c, .shrink = true, .slowdown = true,
           .varyCore = true, .gravity = true};
      break;
    }
    case 3:
    case 4:
      m = {.lifetime = 3, .speed = Random::Range(150.f, 250.f), .scale = 12,
           .angle = Random::Range(0.f, 360.f), .color = type == 3 ? golden : white, .shrink = true,
           .slowdown = true};
      break;
    // An unknown type still gets a particle, but one of zero size that stays put until its two
    // seconds are over.
    default:
      m = {.lifetime = 2, .speed = 0, .scale = 0, .angle = 90, .color = white};
      break;
  }
  // Set after the switch because each case assigns the whole struct, which would put the flag back
  // to false.
  m.destroy = true;  // spawned particles never go back to a pool
  return m;
}

void ParticleUI::StarsBurstEmitter(int type, int particlePerBurst) {
  for (int i = 0; i < particlePerBurst; ++i) SpawnParticle(type);
}

void ParticleUI::SpawnParticle(int type) {
  if (!particleTemplate) {
    engine::Debug::LogWarning("ParticleUI " + gameObject()->name + " has no particle template");
    return;
  }
  // A routine cannot start on a switched-off emitter, and a copy without one would never go.
  if (!isActiveAndEnabled()) {
    engine::Debug::LogWarning("ParticleUI " + gameObject()->name + " is switched off; no particle spawned");
    return;
  }
  const Motion m = MotionForType(type);
  // The copy starts under the emitter so that position zero in ParticleMotion means the emitter's
  // own place; only then is it moved out.
  GameObject* p = GameObject::Instantiate(particleTemplate, gameObject());
  p->SetActive(true);
  StartCoroutine(ParticleMotion(p, m));
}

engine::Routine ParticleUI::ParticleMotion(GameObject* particle, Motion m) {
  // The routine may outlive the emitter when it runs on another behaviour, and the particle may
  // be removed by someone else at any frame: both are checked before every step.
  const Ref<ParticleUI> self(this);
  const Ref<GameObject> root(particle);
  engine::RectTransform* rootRect = particle ? particle->rectTransform() : nullptr;
  GameObject* firstObj = particle ? particle->GetChild(0) : nullptr;
  if (!rootRect || !firstObj || !firstObj->rectTransform()) {
    engine::Debug::LogWarning("ParticleUI: a particle needs a canvas element with a first child");
    if (particle && m.destroy) GameObject::Destroy(particle);
    co_return;
  }
  const Ref<GameObject> first(firstObj);

  rootRect->anchoredPosition = {0, 0};
  // Only the root is turned. The child below it just grows its x, so this angle alone decides the
  // heading.
  rootRect->localRotation = m.angle;
  if (m.varyCore)
    if (GameObject* core = firstObj->GetChild(0)) {
      const float k = Random::Range(0.f, 0.9f);
      core->transform()->localScale = {k, k, 0};
    }
  // A burst particle moves out to the emitter's parent, so BurstEmitter can jump elsewhere without
  // dragging sparks already in flight. A pooled one keeps its parent.
  particle->SetParentKeepingWorld(m.destroy ? gameObject()->parent() : particle->parent(), index);
  if (m.destroy) {
    // Dropping the entries of particles already gone keeps the list from growing with every burst.
    Prune<Ref<GameObject>>(flying_, [](const Ref<GameObject>& r) { return !r; });
    flying_.push_back(root);
  }
  // Read after the change of parent, since the anchored position is relative to the parent and the
  // gravity steps below continue from it.
  Vector2 pos = rootRect->anchoredPosition;
  if (auto* img = particle->GetComponentInChildren<engine::Image>(true)) img->color = m.color;
  firstObj->transform()->localScale = {m.scale, m.scale, 0};
  Vector2 posParticle = m.decalage;
  firstObj->rectTransform()->anchoredPosition = posParticle;
  float t = 0;
  // Units lost per second so that the size reaches zero just as the life ends: scale 12 over 3
  // seconds loses 4 a second.
  const float sizeSpeed = m.lifetime > 0 ? m.scale / m.lifetime : 0;

  for (;;) {
    // Must come before anything that touches the emitter's members, such as particlesDead below.
    // The motion and the timers are the routine's own.
    if (!self) co_return;
    GameObject* p = root.get();
    if (!p || p->destroyed()) co_return;
    GameObject* f = first.get();
    if (t >= m.lifetime || !f || f->destroyed()) {
      if (m.destroy) {
        GameObject::Destroy(p);
      } else {
        // Back to the pool: switched off, then listed and counted together so that ConstantEmitter
        // can hand it out again.
        p->SetActive(false);
        particlesDead.push_back(root);
        ++deadCount;
      }
      co_return;
    }
    const float dt = engine::Time::deltaTime;
    t += dt;
    posParticle.x += m.speed * dt;
    // Takes off a share of the remaining speed each frame. With a lifetime of 2 and a frame of
    // 0.02 s the share is 4 / 2 x 0.02 = 0.04, so 600 becomes 576. The clamp stops a very long
    // frame from reversing the flight.
    if (m.slowdown) m.speed += (0 - m.speed) * engine::Mathf::Clamp01(4 / m.lifetime * dt);
    f->rectTransform()->anchoredPosition = posParticle;
    if (m.shrink) {
      // The last step may overshoot the lifetime; a spark ends at nothing, not mirrored.
      m.scale = std::max(0.f, m.scale - sizeSpeed * dt);
      f->transform()->localScale = {m.scale, m.scale, 0};
    }
    // A steady fall of 100 units a second, without acceleration. It moves the root within its
    // parent, so the particle's own angle does not tilt it.
    if (m.gravity) {
      pos.y -= 100 * dt;
      p->rectTransform()->anchoredPosition = pos;
    }
    co_await engine::NextFrame();
  }
}

engine::Routine ParticleUI::BurstEmitter(int type, int particlePerBurst, float seconds) {
  const Ref<ParticleUI> self(this);
  float s = 0, T = 0, step = 0;
  while (self && isActiveAndEnabled() && s < seconds) {
    const float dt = engine::Time::deltaTime;
    s += dt;
    T += dt;
    // The first wait is zero, so the first burst comes on the first frame that has any length;
    // later ones follow after 0.2 to 1 second.
    if (T > step) {
      rectTransform()->anchoredPosition = {Random::Range(-100.f, 100.f),
                                           Random::Range(-0.45f * screenHeight, 0.45f * screenHeight)};
      StarsBurstEmitter(type, particlePerBurst);
      T = 0;
      step = Random::Range(0.2f, 1.f);
    }
    co_await engine::NextFrame();
  }
}

// Makes as many particles as can be in flight at once: 50 a second living 1.5 seconds need 75.
// They are only added to allParticles here, and a second call adds more rather than replacing
// them.
void ParticleUI::PrepareConstantEmitter(int particlePerSecond, float lifetime) {
  if (!particleTemplate) {
    engine::Debug::LogWarning("ParticleUI " + gameObject()->name + " has no particle template");
    return;
  }
  // The tolerance keeps a product like 30 x 0.1f (3.0000001) from asking for one more.
  const double wanted = static_cast<double>(particlePerSecond) * static_cast<double>(lifetime);
  const int n = std::max(0, static_cast<int>(std::ceil(wanted - 1e-4)));
  for (int i = 0; i < n; ++i) {
    GameObject* p = GameObject::Instantiate(particleTemplate, gameObject());
    p->SetActive(false);
    allParticles.push_back(p);
  }
}

// Runs the fountain for `animtime` seconds from the prepared pool. Clearing isActive from outside
// ends it sooner, and flights already begun still finish by themselves.
engine::Routine ParticleUI::ConstantEmitter(int particlePerSecond, float lifetime, float animtime) {
  const Ref<ParticleUI> self(this);
  // A new run takes back the whole pool, so flights left from an earlier run must not hand
  // their particles back a second time.
  for (engine::Coroutine c : pooledFlights_) StopCoroutine(c);
  pooledFlights_.clear();
  particlesDead.clear();
  for (auto& r : allParticles)
    if (GameObject* p = r.get()) {
      p->SetActive(false);
      particlesDead.push_back(r);
    }
  deadCount = static_cast<int>(particlesDead.size());
  isActive = true;
  float elapsed = 0, T = 0;
  // A rate of zero or less gives step 0, which the test below reads as emitting nothing; the run
  // still lasts its time.
  const float step = particlePerSecond > 0 ? 1.f / static_cast<float>(particlePerSecond) : 0;

  while (self && isActive && isActiveAndEnabled()) {
    const float dt = engine::Time::deltaTime;
    T += dt;
    elapsed += dt;
    if (elapsed > animtime) isActive = false;  // this step still emits
    // At 50 a second the step is 0.02, so a gap of 0.033 s gives 1.65 and emits 2. The cap by
    // deadCount means an exhausted pool emits fewer instead of making new particles.
    if (step > 0 && T > step) {
      // Nearest whole number, halves to the even one (the default rounding mode).
      const int n = std::min(static_cast<int>(std::nearbyint(T / step)), deadCount);
      for (int i = 0; i < n; ++i) {
        Ref<GameObject> r = particlesDead.front();
        particlesDead.erase(particlesDead.begin());
        --deadCount;
        GameObject* p = r.get();
        // Already taken off the list and the count, so a pooled particle that was destroyed drops
        // out for good and merely uses up one turn of this loop.
        if (!p || p->destroyed()) continue;
        p->SetActive(true);
        const float spread = Random::Range(0.f, 30.f);
        // `destroy` stays false here, which is what makes ParticleMotion hand the particle back
        // instead of removing it.
        Motion m{.lifetime = lifetime, .speed = Random::Range(-120.f, 120.f), .scale = Random::Range(5.f, 20.f),
                 .angle = Random::Range(-180.f, 180.f), .color = golden,
                 .decalage = {0, Random::Range(-spread, spread)}, .shrink = true, .slowdown = true};
        // Finished flights are cleared out before each new one is added, so the list does not keep
        // growing through a long run.
        Prune<engine::Coroutine>(pooledFlights_, [](const engine::Coroutine& c) {
          return !engine::RoutineScheduler::IsRunning(c);
        });
        if (engine::Coroutine c = StartCoroutine(ParticleMotion(p, m))) pooledFlights_.push_back(c);
      }
      T = 0;
    }
    co_await engine::NextFrame();
  }
}

GameObject* ParticleUI::CreateEmitterTemplate(GameObject* parent) {
  GameObject* emitter = GameObject::Create("ParticleEmitter", parent, true);
  emitter->SetActive(false);  // before the behaviour, so that only copies wake
  CentredRect(emitter, {10, 10});
  auto* ui = emitter->AddComponent<ParticleUI>();
  ui->golden = Color::Hex(0xFFD45A);
  ui->white = Color::white();
  ui->fireworksColor = {Color::Hex(0xFF4F6D), Color::Hex(0xFFA63D), Color::Hex(0xFFE45C),
                        Color::Hex(0x6BE38A), Color::Hex(0x4FC8FF), Color::Hex(0xC77DFF)};

  // About one unit across at scale 1, so the scale of a particle is its size in canvas units.
  GameObject* root = GameObject::Create("Spark", emitter, true);
  root->SetActive(false);
  CentredRect(root, {1, 1});
  GameObject* moving = GameObject::Create("Particle", root, true);
  CentredRect(moving, {1, 1});
  GameObject* core = GameObject::Create("Core", moving, true);
  CentredRect(core, {1, 1});
  GameObject* glint = GameObject::Create("Glint", core, true);
  auto* rt = glint->rectTransform();
  // Anchored to the corners of the core with no extra size, the picture always fills it and
  // follows its scale.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  auto* img = glint->AddComponent<engine::Image>();
  img->sprite = "particles/spark";
  img->color = ui->golden;
  img->raycastTarget = false;  // sparks fly over buttons and must not catch their touches
  ui->particleTemplate = root;
  return emitter;
}

void ParticleUI::Inspect(engine::Fields& f) const {
  f.Add("isActive", isActive);
  f.Add("index", index);
  f.Add("screenHeight", screenHeight);
  f.Add("poolSize", allParticles.size());
  f.Add("deadCount", deadCount);
}

// A copied emitter has to work with its own spark and pool. Sharing the original's would let two
// emitters move and switch off the same particles.
void ParticleUI::RemapReferences(const RefMap& map) {
  particleTemplate = map.Map(particleTemplate);
  for (auto& r : allParticles) r = map.Map(r.get());
  for (auto& r : particlesDead) r = map.Map(r.get());
  // Flights belong to the original emitter.
  flying_.clear();
  pooledFlights_.clear();
}

}  // namespace kavo
