// Screen particles: star bursts, the pooled fountain and its emission rule, one particle's
// flight, and particles or emitters removed while they fly.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "presentation/ParticleUI.h"

using namespace engine;
using namespace kavo;

namespace {

constexpr float kDt = 1.f / 60;
constexpr float kExactDt = 1.f / 64;  // sums to whole seconds without rounding

int CountObjects(const GameObject* g) {
  int n = 1;
  for (int i = 0; i < g->childCount(); ++i) n += CountObjects(g->GetChild(i));
  return n;
}

int CountObjects() {
  int n = 0;
  for (const auto& r : Runtime::Get().roots()) n += CountObjects(r.get());
  return n;
}

std::vector<GameObject*> ChildrenNamed(const GameObject* parent, const char* name) {
  std::vector<GameObject*> out;
  for (int i = 0; i < parent->childCount(); ++i)
    if (parent->GetChild(i)->name == name) out.push_back(parent->GetChild(i));
  return out;
}

int ActiveCount(const std::vector<Ref<GameObject>>& v) {
  return static_cast<int>(std::count_if(v.begin(), v.end(), [](const Ref<GameObject>& r) { return r && r->activeSelf(); }));
}

// A star place on a canvas, as on the win screen: its star drawn first, then whatever the
// effect adds.
class ParticleTest : public EngineTest {
 protected:
  GameObject* canvas = nullptr;
  GameObject* starPlace = nullptr;
  GameObject* star = nullptr;
  GameObject* emitterTemplate = nullptr;

  void SetUp() override {
    EngineTest::SetUp();
    Random::InitState(20240);
    canvas = Canvas::Create("Canvas");
    GameObject* templates = GameObject::Create("Templates", canvas, true);
    templates->SetActive(false);
    emitterTemplate = ParticleUI::CreateEmitterTemplate(templates);
    starPlace = GameObject::Create("StarPlace", canvas, true);
    starPlace->rectTransform()->anchoredPosition = {-80, 150};
    starPlace->rectTransform()->localScale = {1.5f, 1.5f, 1};
    star = GameObject::Create("Star", starPlace, true);
    star->AddComponent<Image>();
  }

  // A copy of the emitter at the centre of `parent`, switched on: what callers do.
  ParticleUI* NewEmitter(GameObject* parent) {
    GameObject* g = GameObject::Instantiate(emitterTemplate, parent);
    g->rectTransform()->anchoredPosition = {0, 0};
    g->SetActive(true);
    return g->GetComponent<ParticleUI>();
  }
};

TEST_F(ParticleTest, StarBurstFliesFromBehindTheStarAndIsGoneAfterThreeSeconds) {
  Frames(1);
  const int before = CountObjects();
  ParticleUI* emitter = NewEmitter(starPlace);
  ASSERT_NE(emitter, nullptr);
  // The copy makes its own particles, not those of the template it came from.
  ASSERT_NE(emitter->particleTemplate, nullptr);
  EXPECT_EQ(emitter->particleTemplate->parent(), emitter->gameObject());
  EXPECT_FALSE(emitter->particleTemplate->activeSelf());

  emitter->StarsBurstEmitter(3, 30);

  // At once: 30 sparks beside the emitter, drawn first, the star and the emitter after them.
  const std::vector<GameObject*> sparks = ChildrenNamed(starPlace, "Spark");
  ASSERT_EQ(sparks.size(), 30u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(starPlace->GetChild(i)->name, "Spark") << i;
  EXPECT_EQ(star->GetSiblingIndex(), 30);
  const Vector3 centre = emitter->transform()->position();
  std::set<float> angles;
  for (GameObject* s : sparks) {
    EXPECT_TRUE(s->activeSelf());
    // Re-parented without moving on screen: still at the emitter's centre and the star's size.
    EXPECT_NEAR(s->transform()->position().x, centre.x, 1e-3);
    EXPECT_NEAR(s->transform()->position().y, centre.y, 1e-3);
    EXPECT_NEAR(s->transform()->lossyScale().x, 1.5f, 1e-4);
    // The first step has run: each spark has left the centre along its own heading.
    EXPECT_GT(s->GetChild(0)->rectTransform()->anchoredPosition.x, 0);
    EXPECT_NEAR(s->GetChild(0)->transform()->localScale.x, 12 - 12 * kDt / 3, 1e-5);
    EXPECT_EQ(s->GetComponentInChildren<Image>()->color, Color::Hex(0xFFD45A));
    angles.insert(s->transform()->localRotation);
  }
  EXPECT_EQ(angles.size(), 30u);
  EXPECT_GT(*angles.rbegin() - *angles.begin(), 270);

  // The emitter learns its own place when it starts, after the step that made it.
  EXPECT_EQ(emitter->index, 0);
  Frames(1);
  EXPECT_EQ(emitter->index, emitter->gameObject()->GetSiblingIndex());
  EXPECT_EQ(emitter->index, 31);

  Frames(172);  // 2.9 s after the burst
  EXPECT_EQ(ChildrenNamed(starPlace, "Spark").size(), 30u);
  Frames(12);  // 3.1 s
  EXPECT_TRUE(ChildrenNamed(starPlace, "Spark").empty());
  EXPECT_EQ(CountObjects(), before + CountObjects(emitter->gameObject()));
  EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(ParticleTest, RemovalsWhileFlyingEndOnlyWhatWasRemoved) {
  struct Case {
    const char* name;
    std::function<void(ParticleUI*, const std::vector<GameObject*>&)> remove;
    std::size_t sparksLeft;
  } cases[] = {
      {"one spark", [](ParticleUI*, const std::vector<GameObject*>& s) { GameObject::Destroy(s[3]); }, 9},
      {"one spark at once", [](ParticleUI*, const std::vector<GameObject*>& s) { GameObject::DestroyImmediate(s[3]); }, 9},
      // Its routines end with it; sparks frozen in mid-air would stay on screen for good.
      {"the emitter", [](ParticleUI* e, const std::vector<GameObject*>&) { GameObject::Destroy(e->gameObject()); }, 0},
      {"the emitter switched off", [](ParticleUI* e, const std::vector<GameObject*>&) { e->gameObject()->SetActive(false); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frames(1);
    ParticleUI* emitter = NewEmitter(starPlace);
    emitter->StarsBurstEmitter(3, 10);
    Frames(30);
    c.remove(emitter, ChildrenNamed(starPlace, "Spark"));
    Frames(1);
    EXPECT_EQ(ChildrenNamed(starPlace, "Spark").size(), c.sparksLeft);
    EXPECT_EQ(RoutineScheduler::Count(), c.sparksLeft);
    Frames(200);
    EXPECT_TRUE(ChildrenNamed(starPlace, "Spark").empty());
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
    if (GameObject* g = starPlace->Find("ParticleEmitter")) GameObject::DestroyImmediate(g);
  }
}

TEST_F(ParticleTest, PoolHoldsEnoughForOneLifetimeAndStaysOff) {
  struct Case {
    int perSecond;
    float lifetime;
    std::size_t pool;
  } cases[] = {{50, 1.5f, 75}, {7, 0.5f, 4}, {30, 0.1f, 3}, {0, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perSecond);
    ParticleUI* emitter = NewEmitter(starPlace);
    const int before = CountObjects();
    emitter->PrepareConstantEmitter(c.perSecond, c.lifetime);
    ASSERT_EQ(emitter->allParticles.size(), c.pool);
    EXPECT_EQ(ActiveCount(emitter->allParticles), 0);
    for (auto& p : emitter->allParticles) EXPECT_EQ(p->parent(), emitter->gameObject());
    EXPECT_EQ(CountObjects(), before + static_cast<int>(c.pool) * CountObjects(emitter->particleTemplate));
    GameObject::DestroyImmediate(emitter->gameObject());
  }
}

// Emissions per frame of a fountain, for frames of the given lengths. Its first step runs at
// once with the time of the frame it starts in; here that is none.
std::vector<int> EmittedPerFrame(ParticleUI* emitter, int perSecond, const std::vector<float>& frames) {
  emitter->PrepareConstantEmitter(perSecond, 2);
  Time::deltaTime = 0;
  emitter->StartCoroutine(emitter->ConstantEmitter(perSecond, 100, 1000));
  std::vector<int> out;
  int dead = emitter->deadCount;
  for (float dt : frames) {
    Runtime::Get().Frame(dt);
    out.push_back(dead - emitter->deadCount);
    dead = emitter->deadCount;
  }
  return out;
}

TEST_F(ParticleTest, EmissionRoundsTheStepsWaitingToNearestEven) {
  struct Case {
    float steps;  // T in steps of 0.5 s, in one frame
    int emitted;
  } cases[] = {{0.8f, 0}, {1.f, 0}, {1.5f, 2}, {1.75f, 2}, {2.5f, 2}, {3.5f, 4}, {4.2f, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    ParticleUI* emitter = NewEmitter(starPlace);
    EXPECT_EQ(EmittedPerFrame(emitter, 2, {c.steps * 0.5f}), std::vector<int>{c.emitted});
    GameObject::DestroyImmediate(emitter->gameObject());
  }

  // At 60 frames per second, 50 a second: two every second frame.
  ParticleUI* emitter = NewEmitter(starPlace);
  const std::vector<int> got = EmittedPerFrame(emitter, 50, std::vector<float>(12, kDt));
  EXPECT_EQ(got, (std::vector<int>{0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2}));
}

TEST_F(ParticleTest, DryPoolWaitsForParticlesToComeBackAndCreatesNothing) {
  ParticleUI* emitter = NewEmitter(starPlace);
  emitter->PrepareConstantEmitter(5, 1);
  const int objects = CountObjects();
  emitter->StartCoroutine(emitter->ConstantEmitter(50, 1, 3));
  std::vector<int> timesShown(5, 0);
  std::vector<bool> wasOn(5, false);
  int framesDry = 0;
  for (int frame = 0; frame < 200; ++frame) {
    Frames(1);
    ASSERT_EQ(CountObjects(), objects) << frame;
    ASSERT_GE(emitter->deadCount, 0);
    ASSERT_EQ(emitter->deadCount, static_cast<int>(emitter->particlesDead.size()));
    ASSERT_EQ(ActiveCount(emitter->allParticles) + emitter->deadCount, 5);
    if (emitter->deadCount == 0) ++framesDry;
    for (std::size_t i = 0; i < 5; ++i) {
      const bool on = emitter->allParticles[i]->activeSelf();
      if (on && !wasOn[i]) ++timesShown[i];
      wasOn[i] = on;
    }
  }
  // Dry after six frames for the rest of the first second, then each particle flew again.
  EXPECT_GT(framesDry, 50);
  for (int n : timesShown) EXPECT_GE(n, 2);
}

TEST_F(ParticleTest, AfterItsTimeTheFountainStopsAndTheFlyingFinish) {
  ParticleUI* emitter = NewEmitter(starPlace);
  emitter->PrepareConstantEmitter(50, 1.5f);
  emitter->StartCoroutine(emitter->ConstantEmitter(50, 1.5f, 1.5f));
  int frames = 0;
  while (emitter->isActive && frames < 200) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 90, 1);  // the frame that passes 1.5 s still emits
  const int flying = ActiveCount(emitter->allParticles);
  EXPECT_GT(flying, 40);
  GameObject* one = nullptr;
  for (auto& p : emitter->allParticles)
    if (p->activeSelf()) one = p.get();
  const Vector2 was = one->GetChild(0)->rectTransform()->anchoredPosition;

  int dead = emitter->deadCount;
  Frames(1);
  EXPECT_NE(one->GetChild(0)->rectTransform()->anchoredPosition, was);
  for (int i = 0; i < 100; ++i) {
    EXPECT_GE(emitter->deadCount, dead) << "emitted after its time, frame " << i;
    dead = emitter->deadCount;
    Frames(1);
  }
  EXPECT_EQ(emitter->deadCount, 75);
  EXPECT_EQ(ActiveCount(emitter->allParticles), 0);
  EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(ParticleTest, TimedBurstsJumpAboutTheScreenUntilTheirTimeIsUp) {
  ParticleUI* emitter = NewEmitter(canvas);
  EXPECT_NEAR(emitter->screenHeight, 400.f * 450 / 975, 1e-3);
  Frames(1);
  emitter->StartCoroutine(emitter->BurstEmitter(0, 5, 2));
  int bursts = 0;
  for (int frame = 0; frame < 150; ++frame) {
    const Vector2 was = emitter->rectTransform()->anchoredPosition;
    const std::size_t sparks = ChildrenNamed(canvas, "Spark").size();
    Frames(1);
    const std::size_t now = ChildrenNamed(canvas, "Spark").size();
    if (now <= sparks) continue;
    ++bursts;
    EXPECT_EQ(now - sparks, 5u) << frame;
    EXPECT_LT(frame, 121) << "burst after its time";
    const Vector2 at = emitter->rectTransform()->anchoredPosition;
    EXPECT_NE(at, was);
    EXPECT_LE(std::fabs(at.x), 100);
    EXPECT_LE(std::fabs(at.y), 0.45f * emitter->screenHeight);
  }
  // A pause of 0.2 to 1 s between bursts, over 2 s.
  EXPECT_GE(bursts, 3);
  EXPECT_LE(bursts, 11);
  EXPECT_EQ(RoutineScheduler::Count(), 0u);  // the sparks of 0.5 s are gone too
}

// One particle of the template, flown by hand.
class MotionTest : public ParticleTest {
 protected:
  ParticleUI* emitter = nullptr;
  GameObject* particle = nullptr;
  void SetUp() override {
    ParticleTest::SetUp();
    emitter = NewEmitter(canvas);
    particle = GameObject::Instantiate(emitter->particleTemplate, emitter->gameObject());
    particle->SetActive(true);
    Frames(1, kExactDt);
  }
  void Steps(int n) { Frames(n, kExactDt); }
  RectTransform* Moving() const { return particle->GetChild(0)->rectTransform(); }
};

TEST_F(MotionTest, ShrinksToNothingFallsSteadilyAndMovesAlongItsHeading) {
  emitter->StartCoroutine(emitter->ParticleMotion(
      particle, {.lifetime = 1, .speed = 60, .scale = 10, .angle = 90, .color = Color::Hex(0xFF0000),
                 .decalage = {0, 7}, .shrink = true, .gravity = true}));
  // Without `destroy` it stays with the emitter.
  EXPECT_EQ(particle->parent(), emitter->gameObject());
  EXPECT_EQ(particle->GetComponentInChildren<Image>()->color, Color::Hex(0xFF0000));
  EXPECT_FLOAT_EQ(particle->transform()->localRotation, 90);
  const Vector3 start = emitter->transform()->position();
  Steps(31);  // with the first, 32 steps: half its life
  EXPECT_NEAR(Moving()->localScale.x, 5, 1e-4);
  EXPECT_FLOAT_EQ(Moving()->localScale.z, 0);
  EXPECT_NEAR(Moving()->anchoredPosition.x, 30, 1e-4);
  EXPECT_FLOAT_EQ(Moving()->anchoredPosition.y, 7);
  EXPECT_NEAR(particle->transform()->position().y - start.y, -50, 1e-3);  // 100 a second, not faster
  EXPECT_NEAR(particle->transform()->position().x - start.x, 0, 1e-4);
  // Turned a quarter: the moving part heads up the screen, its offset to the left.
  const Vector3 moving = particle->GetChild(0)->transform()->position();
  EXPECT_NEAR(moving.y - particle->transform()->position().y, 30, 1e-3);
  EXPECT_NEAR(moving.x - particle->transform()->position().x, -7, 1e-3);

  Steps(32);
  EXPECT_NEAR(particle->transform()->position().y - start.y, -100, 1e-3);
  EXPECT_NEAR(Moving()->localScale.x, 0, 1e-4);
  EXPECT_TRUE(particle->activeSelf());
  Steps(1);  // end of life: back to the pool
  EXPECT_FALSE(particle->activeSelf());
  EXPECT_EQ(emitter->deadCount, 1);
  ASSERT_EQ(emitter->particlesDead.size(), 1u);
  EXPECT_EQ(emitter->particlesDead[0].get(), particle);
}

TEST_F(MotionTest, SlowdownBringsTheSpeedNearlyToRest) {
  emitter->StartCoroutine(emitter->ParticleMotion(
      particle, {.lifetime = 1, .speed = 200, .scale = 10, .slowdown = true, .varyCore = true, .destroy = true}));
  const float core = particle->GetChild(0)->GetChild(0)->transform()->localScale.x;
  EXPECT_GE(core, 0);
  EXPECT_LE(core, 0.9f);
  const float firstStep = Moving()->anchoredPosition.x;
  float last = firstStep, lastStep = 0;
  for (int i = 0; i < 63; ++i) {
    Steps(1);
    lastStep = Moving()->anchoredPosition.x - last;
    last = Moving()->anchoredPosition.x;
  }
  // The speed decays towards 0 by about 98 % over the life: about a quarter of the way it
  // would have gone at full speed.
  EXPECT_LT(lastStep, 0.02f * firstStep);
  EXPECT_NEAR(last, 200 * 0.25f * (1 - std::exp(-4.f)), 1);
  EXPECT_FLOAT_EQ(Moving()->localScale.x, 10);  // no shrink asked
  const Ref<GameObject> gone(particle);
  Steps(1);
  EXPECT_FALSE(gone);
}

}  // namespace
