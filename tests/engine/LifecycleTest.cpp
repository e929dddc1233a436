// The order of Awake, OnEnable, Start, OnDisable and OnDestroy over a tree: parents first when
// coming alive, children first when going quiet or destroyed, however the change comes.
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"

using namespace engine;

namespace {

std::vector<std::string> events;

struct Probe : BehaviourOf<Probe> {
  static constexpr const char* kTypeName = "Probe";
  explicit Probe(std::string name = {}) : tag(std::move(name)) {}
  std::string tag;
  void Awake() override { events.push_back(tag + ".Awake"); }
  void OnEnable() override { events.push_back(tag + ".OnEnable"); }
  void Start() override { events.push_back(tag + ".Start"); }
  void OnDisable() override { events.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { events.push_back(tag + ".OnDestroy"); }
};

// Destroys or hides its own object in Awake, as a second copy of a single instance or a
// pop-up that starts hidden does.
struct Refuser : BehaviourOf<Refuser> {
  static constexpr const char* kTypeName = "Refuser";
  bool hideInstead = false;
  void Awake() override {
    events.push_back("Refuser.Awake");
    if (hideInstead)
      gameObject()->SetActive(false);
    else
      GameObject::Destroy(gameObject());
  }
  void OnEnable() override { events.push_back("Refuser.OnEnable"); }
  void OnDestroy() override { events.push_back("Refuser.OnDestroy"); }
};

// Named before it is attached: on an active object Awake comes at once.
Probe* AddProbe(GameObject* g, const std::string& tag) { return g->AddComponent<Probe>(tag); }

using Events = std::vector<std::string>;

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    events.clear();
  }

  // P (probes P and P2) with children A (child A1), B (inactive itself, child B1) and C, built
  // on a shelf that is inactive, so nothing of it has come alive yet.
  GameObject* BuildTemplate() {
    GameObject* shelf = GameObject::Create("Shelf");
    shelf->SetActive(false);
    GameObject* p = GameObject::Create("P", shelf);
    AddProbe(p, "P");
    AddProbe(p, "P2");
    GameObject* a = GameObject::Create("A", p);
    AddProbe(a, "A");
    AddProbe(GameObject::Create("A1", a), "A1");
    GameObject* b = GameObject::Create("B", p);
    AddProbe(b, "B");
    AddProbe(GameObject::Create("B1", b), "B1");
    b->SetActive(false);
    AddProbe(GameObject::Create("C", p), "C");
    return p;
  }

  // A live copy of the template; its events so far are dropped.
  GameObject* LiveCopy() {
    GameObject* copy = GameObject::Instantiate(BuildTemplate());
    Frames(1);
    events.clear();
    return copy;
  }

  static Events Take() { return std::exchange(events, {}); }
};

TEST_F(LifecycleTest, InstantiateWakesTheCopyParentsFirstAndLeavesAnInactiveChildAsleep) {
  GameObject* tmpl = BuildTemplate();
  EXPECT_EQ(Take(), Events{});  // built on an inactive shelf: nothing alive
  GameObject::Instantiate(tmpl);
  EXPECT_EQ(Take(), (Events{"P.Awake", "P.OnEnable", "P2.Awake", "P2.OnEnable", "A.Awake", "A.OnEnable",
                            "A1.Awake", "A1.OnEnable", "C.Awake", "C.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), (Events{"P.Start", "P2.Start", "A.Start", "A1.Start", "C.Start"}));
}

TEST_F(LifecycleTest, ABehaviourAddedToAnActiveObjectWakesAtOnce) {
  GameObject* g = GameObject::Create("G");
  AddProbe(g, "G");
  EXPECT_EQ(Take(), (Events{"G.Awake", "G.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), Events{"G.Start"});
  // Under an inactive parent it waits, and wakes with the parent.
  GameObject* shelf = GameObject::Create("Shelf");
  shelf->SetActive(false);
  AddProbe(GameObject::Create("H", shelf), "H");
  EXPECT_EQ(Take(), Events{});
  shelf->SetActive(true);
  EXPECT_EQ(Take(), (Events{"H.Awake", "H.OnEnable"}));
}

TEST_F(LifecycleTest, SetActiveOnASubtreeQuietensChildrenFirstAndWakesParentsFirst) {
  GameObject* p = LiveCopy();
  p->SetActive(false);
  EXPECT_EQ(Take(), (Events{"A1.OnDisable", "A.OnDisable", "C.OnDisable", "P.OnDisable", "P2.OnDisable"}));
  p->SetActive(true);  // Awake and Start belong to the first time only
  EXPECT_EQ(Take(), (Events{"P.OnEnable", "P2.OnEnable", "A.OnEnable", "A1.OnEnable", "C.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), Events{});
  // An inner subtree alone.
  p->Find("A")->SetActive(false);
  EXPECT_EQ(Take(), (Events{"A1.OnDisable", "A.OnDisable"}));
  p->Find("A")->SetActive(true);
  EXPECT_EQ(Take(), (Events{"A.OnEnable", "A1.OnEnable"}));
}

TEST_F(LifecycleTest, AChildInactiveUnderAnActiveParentSleepsUntilItIsActivated) {
  GameObject* p = LiveCopy();
  GameObject* b = p->Find("B");
  // The parent going quiet and waking again does not touch it.
  p->SetActive(false);
  p->SetActive(true);
  for (const auto& e : Take()) EXPECT_EQ(e.rfind("B", 0), std::string::npos) << e;
  b->SetActive(true);
  EXPECT_EQ(Take(), (Events{"B.Awake", "B.OnEnable", "B1.Awake", "B1.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), (Events{"B.Start", "B1.Start"}));
  b->SetActive(false);
  EXPECT_EQ(Take(), (Events{"B1.OnDisable", "B.OnDisable"}));
  // Activated while its parent is inactive, it still waits for the parent.
  p->SetActive(false);
  Take();
  b->SetActive(true);
  EXPECT_EQ(Take(), Events{});
  p->SetActive(true);
  EXPECT_EQ(Take(), (Events{"P.OnEnable", "P2.OnEnable", "A.OnEnable", "A1.OnEnable", "B.OnEnable", "B1.OnEnable",
                            "C.OnEnable"}));
}

TEST_F(LifecycleTest, MovingUnderAnInactiveParentAndBackFollowsTheSameOrder) {
  GameObject* p = LiveCopy();
  GameObject* b = p->Find("B");
  GameObject* a = p->Find("A");
  a->SetParent(b);
  EXPECT_EQ(Take(), (Events{"A1.OnDisable", "A.OnDisable"}));
  a->SetParent(p, 0);
  EXPECT_EQ(Take(), (Events{"A.OnEnable", "A1.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyQuietensTheSubtreeThenEndsEveryLifeThatBegan) {
  GameObject* p = LiveCopy();
  GameObject::Destroy(p);
  EXPECT_EQ(Take(), Events{});  // at the end of the frame
  Frames(1);
  // B and B1 never woke: neither OnDisable nor OnDestroy for them.
  EXPECT_EQ(Take(), (Events{"A1.OnDisable", "A.OnDisable", "C.OnDisable", "P.OnDisable", "P2.OnDisable",
                            "A1.OnDestroy", "A.OnDestroy", "C.OnDestroy", "P.OnDestroy", "P2.OnDestroy"}));

  // A child that woke and was then deactivated gets its OnDestroy but no second OnDisable.
  p = LiveCopy();
  p->Find("B")->SetActive(true);
  p->Find("B")->SetActive(false);
  Take();
  GameObject::DestroyImmediate(p);
  EXPECT_EQ(Take(), (Events{"A1.OnDisable", "A.OnDisable", "C.OnDisable", "P.OnDisable", "P2.OnDisable",
                            "A1.OnDestroy", "A.OnDestroy", "B1.OnDestroy", "B.OnDestroy", "C.OnDestroy",
                            "P.OnDestroy", "P2.OnDestroy"}));
}

TEST_F(LifecycleTest, ASceneWakesInCreationOrderParentsFirstAndGoesChildrenFirst) {
  Runtime::Get().RegisterScene("One", [] {
    GameObject* root = GameObject::Create("Root");
    AddProbe(root, "Root");
    AddProbe(GameObject::Create("Kid", root), "Kid");
    AddProbe(GameObject::Create("Next"), "Next");
  });
  Runtime::Get().RegisterScene("Empty", [] {});
  ASSERT_TRUE(Runtime::Get().LoadNow("One"));
  EXPECT_EQ(Take(), (Events{"Root.Awake", "Root.OnEnable", "Kid.Awake", "Kid.OnEnable", "Next.Awake", "Next.OnEnable"}));
  Frames(1);
  Take();
  ASSERT_TRUE(Runtime::Get().LoadNow("Empty"));
  EXPECT_EQ(Take(), (Events{"Kid.OnDisable", "Root.OnDisable", "Kid.OnDestroy", "Root.OnDestroy", "Next.OnDisable",
                            "Next.OnDestroy"}));
}

TEST_F(LifecycleTest, SwitchingOneBehaviourOffAndOnCallsOnlyItsOwnSteps) {
  GameObject* p = LiveCopy();
  auto* a = p->Find("A")->GetComponent<Probe>();
  a->SetEnabled(false);
  EXPECT_EQ(Take(), Events{"A.OnDisable"});
  // Switched off, it sits out the object's going quiet and waking.
  p->SetActive(false);
  p->SetActive(true);
  for (const auto& e : Take()) EXPECT_NE(e.rfind("A.", 0), 0u) << e;
  a->SetEnabled(true);
  EXPECT_EQ(Take(), Events{"A.OnEnable"});
}

TEST_F(LifecycleTest, AnObjectDestroyedOrHiddenInItsAwakeWakesNoFurther) {
  for (const bool hide : {false, true}) {
    SCOPED_TRACE(hide ? "hidden" : "destroyed");
    ResetWorld();
    events.clear();
    GameObject* shelf = GameObject::Create("Shelf");
    shelf->SetActive(false);
    GameObject* g = GameObject::Create("Single", shelf);
    g->AddComponent<Refuser>()->hideInstead = hide;
    AddProbe(g, "Second");
    AddProbe(GameObject::Create("Kid", g), "Kid");
    shelf->SetActive(true);
    EXPECT_EQ(Take(), Events{"Refuser.Awake"});
    Frames(1);
    EXPECT_EQ(Take(), hide ? Events{} : Events{"Refuser.OnDestroy"});
    if (hide) {
      // Shown later, the rest comes alive as usual; the refuser's Awake does not run again.
      g->SetActive(true);
      EXPECT_EQ(Take(), (Events{"Refuser.OnEnable", "Second.Awake", "Second.OnEnable", "Kid.Awake", "Kid.OnEnable"}));
    }
  }
}

}  // namespace
