// Objects that go together (the roots of a scene being unloaded, or a frame's destroyed
// objects) may read one another in OnDisable and OnDestroy, as a screen manager reads the
// canvas it was authored with: none of them is freed before all have ended their lives.
// Under AddressSanitizer, a read of an object freed earlier in the same teardown is a
// heap-use-after-free.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"

using namespace engine;

namespace {

std::vector<std::string>& Heard() {
  static std::vector<std::string> h;
  return h;
}

// Reads the name of an object on another root when it goes quiet and when it ends.
struct Reader : BehaviourOf<Reader> {
  static constexpr const char* kTypeName = "Reader";
  GameObject* other = nullptr;
  void OnDisable() override { Heard().push_back("disable saw " + other->name); }
  void OnDestroy() override { Heard().push_back("destroy saw " + other->name); }
};

struct TeardownCase {
  const char* name;
  bool readerFirst;  // the reader's root comes before the one it reads
  bool bySceneLoad;  // else both roots are destroyed in one frame
};

class TeardownTest : public EngineTest, public ::testing::WithParamInterface<TeardownCase> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Heard().clear();
    readerFirst_ = GetParam().readerFirst;
    Runtime::Get().RegisterScene("Screen", [] {
      GameObject* reader = nullptr;
      GameObject* target = nullptr;
      if (readerFirst_) {
        reader = GameObject::Create("Manager");
        target = GameObject::Create("Canvas");
      } else {
        target = GameObject::Create("Canvas");
        reader = GameObject::Create("Manager");
      }
      reader->AddComponent<Reader>()->other = target;
    });
    Runtime::Get().RegisterScene("Next", [] { GameObject::Create("Next"); });
    Runtime::Get().LoadNow("Screen");
    Frames(1);
  }
  static inline bool readerFirst_ = false;
};

TEST_P(TeardownTest, EveryObjectGoingTogetherIsReadableUntilAllHaveEnded) {
  if (GetParam().bySceneLoad) {
    Runtime::Get().RequestLoad("Next");
  } else {
    // In the order of the roots, as a screen destroys its parts.
    for (const char* name : readerFirst_ ? std::vector<const char*>{"Manager", "Canvas"}
                                         : std::vector<const char*>{"Canvas", "Manager"})
      GameObject::Destroy(Runtime::Get().FindByPath(name));
  }
  Frames(1);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"disable saw Canvas", "destroy saw Canvas"}));
  EXPECT_EQ(Runtime::Get().FindByPath("Canvas"), nullptr);
  EXPECT_EQ(Runtime::Get().FindByPath("Manager"), nullptr);
}

const TeardownCase kCases[] = {
    {"SceneLoadReaderBeforeItsCanvas", true, true},
    {"SceneLoadReaderAfterItsCanvas", false, true},
    {"SameFrameReaderBeforeItsCanvas", true, false},
    {"SameFrameReaderAfterItsCanvas", false, false},
};

INSTANTIATE_TEST_SUITE_P(EveryOrder, TeardownTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TeardownCase>& info) { return std::string(info.param.name); });

}  // namespace
