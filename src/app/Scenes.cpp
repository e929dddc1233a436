#include "app/Scenes.h"

#include "app/StartupScene.h"
#include "board/BoardScene.h"
#include "engine/Runtime.h"
#include "engine/GameObject.h"
#include "menus/MenuScenes.h"
#include "services/VorneSdk.h"
#include "services/adtest/AdTestScene.h"

namespace app {
namespace {

// Opened first (--scene AdTestScene), the tool scene brings the services up itself, as the
// start-up scene would; opened from a running game it finds the hub alive.
void BuildAdTestScene() {
  if (!vorne::VorneSdk::Instance()) {
    BuildServiceHub();
    engine::GameObject::Create("StartServices")->AddComponent<StartServices>();
  }
  vorne::BuildAdTestScene(kavo::kMainMenuScene);
}

}  // namespace

void RegisterScenes() {
  engine::Runtime::Get().RegisterScene(kStartScene, BuildStartupScene);
  engine::Runtime::Get().RegisterScene(kavo::kMainMenuScene, kavo::BuildMainMenuScene);
  engine::Runtime::Get().RegisterScene(kavo::kLevelMenuScene, kavo::BuildLevelMenuScene);
  engine::Runtime::Get().RegisterScene(kavo::kChartMenuScene, kavo::BuildChartMenuScene);
  engine::Runtime::Get().RegisterScene(kavo::kBoardScene, kavo::BuildBoardScene);
  engine::Runtime::Get().RegisterScene(vorne::kAdTestScene, BuildAdTestScene);
}

}  // namespace app
