/*
 * Checks how game objects live and die: scene loading, the order of Awake, Start and OnDestroy,
 * path lookup, copying and reparenting. The two small scenes are builder functions registered by
 * name in the fixture, and their Recorder components write lifecycle calls to the shared
 * `lifecycle` list. Loads asked for through SceneManager and destruction take effect at the end of
 * a frame, so tests check the state before and after advancing one. The list, the hub instance and
 * the serial counter are global and are reset before each test.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <algorithm>

using namespace engine;

namespace {

std::vector<std::string> lifecycle;

// A lasting single instance, as the game's hub and players are.
struct Hub : BehaviourOf<Hub> {
  static constexpr const char* kTypeName = "Hub";
  static inline Hub* instance = nullptr;
  int serial = 0;
  // A second hub leaves before it takes over `instance` or marks itself as lasting. Its
  // destruction is deferred, so it still gets an OnDestroy later, and the check there keeps it
  // from clearing the pointer to the first hub.
  void Awake() override {
    if (instance && instance != this) {
      GameObject::Destroy(gameObject());
      return;
    }
    instance = this;
    gameObject()->DontDestroyOnLoad();
  }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

struct Recorder : BehaviourOf<Recorder> {
  static constexpr const char* kTypeName = "Recorder";
  std::string tag;
  bool sawLaterObject = false;
  void Awake() override {
    lifecycle.push_back(tag + ".Awake");
    // Awake comes once the whole scene exists, so later objects are already there.
    sawLaterObject = Runtime::Get().FindByPath("Later") != nullptr;
  }
  void Start() override { lifecycle.push_back(tag + ".Start"); }
  void OnDestroy() override { lifecycle.push_back(tag + ".OnDestroy"); }
};

int hubSerial = 0;

struct Holder : BehaviourOf<Holder> {
  static constexpr const char* kTypeName = "Holder";
  GameObject* child = nullptr;
  GameObject* outside = nullptr;
  // Called on the copy, whose fields still hold the template's pointers. Map gives the matching
  // copy for an object inside the copied subtree and returns an outside object unchanged. A
  // pointer field left out here would go on pointing into the template.
  void RemapReferences(const RefMap& m) override {
    child = m.Map(child);
    outside = m.Map(outside);
  }
};

// "Early" is made before "Later" so that its Awake can prove the whole scene was built first.
// Setting `tag` and `serial` after AddComponent works because Awake is held back until the builder
// returns.
void BuildA() {
  GameObject* hub = GameObject::Create("Hub");
  hub->AddComponent<Hub>()->serial = ++hubSerial;
  GameObject::Create("Early")->AddComponent<Recorder>()->tag = "A";
  GameObject::Create("Later");
}

void BuildB() { GameObject::Create("OnlyInB")->AddComponent<Recorder>()->tag = "B"; }

// Counts instead of looking up by path, since a lookup returns one object and would hide a
// duplicate.
int CountRoots(const std::string& name) {
  int n = 0;
  for (const auto& r : Runtime::Get().roots())
    if (r->name == name) ++n;
  return n;
}

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    lifecycle.clear();
    Hub::instance = nullptr;
    hubSerial = 0;
    Runtime::Get().RegisterScene("A", BuildA);
    Runtime::Get().RegisterScene("B", BuildB);
  }
};

TEST_F(SceneTest, AwakeRunsAfterTheWholeSceneIsBuiltAndStartOnTheFirstFrame) {
  ASSERT_TRUE(Runtime::Get().LoadNow("A"));
  auto* rec = Runtime::Get().FindByPath("Early")->GetComponent<Recorder>();
  EXPECT_TRUE(rec->sawLaterObject);
  EXPECT_EQ(lifecycle, (std::vector<std::string>{"A.Awake"}));
  Frames(1);
  EXPECT_EQ(lifecycle, (std::vector<std::string>{"A.Awake", "A.Start"}));
}

TEST_F(SceneTest, LoadIsAppliedAtTheEndOfTheFrameAndKeepsLastingObjects) {
  Runtime::Get().LoadNow("A");
  Frames(1);
  Hub* first = Hub::instance;
  ASSERT_NE(first, nullptr);

  SceneManager::LoadScene("B");
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");  // not before the frame ends
  Frames(1);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
  EXPECT_EQ(Runtime::Get().FindByPath("Early"), nullptr);
  EXPECT_NE(Runtime::Get().FindByPath("OnlyInB"), nullptr);
  EXPECT_EQ(Hub::instance, first);
  EXPECT_EQ(CountRoots("Hub"), 1);
  EXPECT_NE(std::find(lifecycle.begin(), lifecycle.end(), "A.OnDestroy"), lifecycle.end());

  // Coming back builds a second hub, which removes itself: the first one stays.
  SceneManager::LoadScene("A");
  // The end of the first frame loads A and wakes the second hub. The destruction it then asks for
  // has until the end of the next frame. That hub would carry serial 2, so the serial of 1 below
  // shows which one stayed.
  Frames(2);
  EXPECT_EQ(CountRoots("Hub"), 1);
  EXPECT_EQ(Hub::instance, first);
  EXPECT_EQ(Hub::instance->serial, 1);
}

TEST_F(SceneTest, UnknownSceneIsRefusedAndLogged) {
  Runtime::Get().LoadNow("A");
  // Must exist before the load is asked for, so that the message is caught whether it is logged at
  // once or at the end of the frame.
  LogCapture log;
  SceneManager::LoadScene("Nowhere");
  Frames(1);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
  EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(SceneTest, PathsFindByNameIndexAndAnywhere) {
  GameObject* root = GameObject::Create("Canvas");
  GameObject* menu = GameObject::Create("Menu", root);
  GameObject::Create("Button", menu);
  GameObject* second = GameObject::Create("Button", menu);
  GameObject* deep = GameObject::Create("Grid", GameObject::Create("World"));
  GameObject::Create("Cell", deep);
  GameObject* cell5 = nullptr;
  // One cell exists already, so `i` equals the child's zero-based index and #5 is the sixth cell.
  for (int i = 1; i < 7; ++i) {
    GameObject* c = GameObject::Create("Cell", deep);
    if (i == 5) cell5 = c;
  }
  EXPECT_EQ(Runtime::Get().FindByPath("Canvas/Menu/Button[1]"), second);
  EXPECT_EQ(Runtime::Get().FindByPath("Canvas/Menu/#1"), second);
  EXPECT_EQ(Runtime::Get().FindByPath("//Grid/#5"), cell5);
  EXPECT_EQ(Runtime::Get().FindByPath("Canvas/Menu/Button[2]"), nullptr);
  EXPECT_EQ(Runtime::Get().FindByPath("Canvas/Nothing"), nullptr);
  // Path() leaves out the index, so it does not tell this button from its sibling of the same
  // name.
  EXPECT_EQ(second->Path(), "Canvas/Menu/Button");
}

TEST_F(SceneTest, InstantiateCopiesTheSubtreeAndPointsReferencesAtTheCopies) {
  GameObject* outside = GameObject::Create("Outside");
  GameObject* tmpl = GameObject::Create("Template");
  GameObject* c = GameObject::Create("Child", tmpl);
  c->transform()->localPosition = {1, 2, 3};
  auto* h = tmpl->AddComponent<Holder>();
  h->child = c;
  h->outside = outside;
  // The outside object is also the new parent, which must not make the reference to it change.
  GameObject* copy = GameObject::Instantiate(tmpl, outside);
  auto* hc = copy->GetComponent<Holder>();
  ASSERT_NE(hc, nullptr);
  EXPECT_EQ(hc->child, copy->GetChild(0));
  EXPECT_EQ(hc->outside, outside);
  EXPECT_EQ(copy->GetChild(0)->transform()->localPosition, (Vector3{1, 2, 3}));
  EXPECT_EQ(copy->parent(), outside);
}

TEST_F(SceneTest, DestroyedObjectsGoAtFrameEndAndRefsNoticeIt) {
  GameObject* g = GameObject::Create("Doomed");
  auto* rec = g->AddComponent<Recorder>();
  rec->tag = "D";
  Ref<Recorder> ref(rec);
  Frames(1);
  GameObject::Destroy(g);
  // Still true, because Destroy only marks the object. After the next frame `g` and `rec` dangle,
  // and the Ref is what can still be asked.
  EXPECT_TRUE(ref);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(lifecycle.back(), "D.OnDestroy");
}

}  // namespace

namespace {

TEST_F(SceneTest, ReparentingCanKeepThePlaceOnScreen) {
  GameObject* a = GameObject::Create("A");
  a->transform()->localPosition = {2, 1, 0};
  a->transform()->localScale = {2, 2, 1};
  GameObject* b = GameObject::Create("B");
  b->transform()->localPosition = {-1, 3, 0};
  b->transform()->localRotation = 90;
  GameObject* child = GameObject::Create("Child", a);
  child->transform()->localPosition = {1, 0, -1};
  child->transform()->localRotation = 30;
  // Under `a` the child stands at (2 + 2*1, 1 + 2*0, -1) = (4, 1, -1), turned by 30 degrees and
  // scaled by 2. To keep this under `b`, which is turned by 90, its local rotation has to become
  // -60. The x and y scales of `a` are equal, so the rotation adds no skew.
  const Vector3 before = child->transform()->position();
  const Vector3 scaleBefore = child->transform()->lossyScale();
  const float turnBefore = child->transform()->WorldMatrix().RotationDegrees();

  child->SetParentKeepingWorld(b);
  EXPECT_EQ(child->parent(), b);
  const Vector3 after = child->transform()->position();
  EXPECT_NEAR(after.x, before.x, 1e-4f);
  EXPECT_NEAR(after.y, before.y, 1e-4f);
  EXPECT_NEAR(after.z, before.z, 1e-4f);
  EXPECT_NEAR(child->transform()->WorldMatrix().RotationDegrees(), turnBefore, 1e-3f);
  EXPECT_NEAR(child->transform()->WorldMatrix().Scale().x, scaleBefore.x, 1e-4f);

  // The plain form keeps the local placement instead.
  child->SetParent(a);
  EXPECT_NE(child->transform()->position().x, before.x);
}

// Anchors are fractions of the parent's rectangle, so a new parent changes what the same anchored
// position means and it has to be worked out again. The panel's scale of 0.5 makes the offset (40,
// 20) count as (20, 10) on the canvas, and it must pass into the spark's own scale after the move.
TEST_F(SceneTest, ACanvasElementKeepsItsPlaceWhenMovedToAnotherParent) {
  GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
  canvas->rectTransform()->sizeDelta = {400, 800};
  canvas->rectTransform()->anchoredPosition = {200, 400};
  GameObject* panel = GameObject::Create("Panel", canvas, true);
  panel->rectTransform()->anchorMin = panel->rectTransform()->anchorMax = {0, 0};
  panel->rectTransform()->anchoredPosition = {100, 100};
  panel->rectTransform()->localScale = {0.5f, 0.5f, 1};
  GameObject* spark = GameObject::Create("Spark", panel, true);
  spark->rectTransform()->anchoredPosition = {40, 20};
  const Vector3 before = spark->transform()->position();
  // The panel is already a child of the canvas, so index 0 also proves that the spark is put in
  // front of existing siblings in the list.
  spark->SetParentKeepingWorld(canvas, 0);
  EXPECT_EQ(spark->GetSiblingIndex(), 0);
  EXPECT_NEAR(spark->transform()->position().x, before.x, 1e-3f);
  EXPECT_NEAR(spark->transform()->position().y, before.y, 1e-3f);
  EXPECT_NEAR(spark->transform()->lossyScale().x, 0.5f, 1e-4f);
}

}  // namespace
