/*
 * Checks the camera's mapping between pixels and world units, and ray picking against sphere
 * colliders. The fixture builds a fresh orthographic camera for each test. The first test resizes
 * the screen and converts points both ways; the second projects world points to pixels, casts rays
 * back through them and reads which object was hit.
 */
#include "EngineFixture.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"

using namespace engine;

namespace {

class WorldTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* c = GameObject::Create("Main Camera");
    cam = c->AddComponent<Camera>();
    // Half the visible height, so the tests expect 2 * 3.8163 = 7.6326 world units from bottom to
    // top.
    cam->orthographicSize = 3.8163f;
    c->transform()->localPosition = {0, 0, -10};
  }
  Camera* cam = nullptr;
};

TEST_F(WorldTest, EveryScreenSeesTheSameWorldHeight) {
  for (auto [w, h] : {std::pair{1080, 2340}, std::pair{1536, 2048}, std::pair{450, 975}}) {
    Screen::SetSize(w, h);
    const Vector3 top = cam->ScreenToWorldPoint({0, static_cast<float>(h), 0});
    const Vector3 bottom = cam->ScreenToWorldPoint({0, 0, 0});
    EXPECT_NEAR(top.y - bottom.y, 7.6326f, 1e-4f);
    EXPECT_NEAR(-2 * bottom.x, 7.6326f * w / h, 1e-4f);
    const Vector3 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint({123, 456, 0}));
    EXPECT_NEAR(back.x, 123, 1e-3f);
    EXPECT_NEAR(back.y, 456, 1e-3f);
  }
}

TEST_F(WorldTest, TheRayHitsTheNearestColliderOfAnActiveObject) {
  GameObject* parent = GameObject::Create("Block");
  parent->transform()->localScale = {2, 2, 0};  // a flattened block, as tweens leave it
  GameObject* farCell = GameObject::Create("Far", parent);
  farCell->transform()->localPosition = {0, 0, 1};
  farCell->AddComponent<SphereCollider>()->radius = 0.5f;
  GameObject* nearCell = GameObject::Create("Near", parent);
  nearCell->transform()->localPosition = {0.6f, 0, -1};
  nearCell->AddComponent<SphereCollider>()->radius = 0.5f;

  const Vector3 nearWorld = nearCell->transform()->position();
  EXPECT_NEAR(nearWorld.x, 1.2f, 1e-5f);
  // At x = 0.9 the ray passes 0.3 from the near centre (1.2) and 0.9 from the far one (0). Both
  // lie within the scaled radius of 1, so hiding the near cell must reveal the far one, which an
  // unscaled radius of 0.5 would miss.
  const Vector3 onScreen = cam->WorldToScreenPoint({0.9f, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(onScreen.xy()), hit));
  EXPECT_EQ(hit.gameObject(), nearCell);  // the radius grows with the scale: 1 unit
  nearCell->SetActive(false);
  ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(onScreen.xy()), hit));
  EXPECT_EQ(hit.gameObject(), farCell);
  const Vector3 away = cam->WorldToScreenPoint({3, 3, 0});
  EXPECT_FALSE(Physics::Raycast(cam->ScreenPointToRay(away.xy()), hit));
}

}  // namespace
