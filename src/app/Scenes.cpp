#include "app/Scenes.h"

#include "app/StartupScene.h"
#include "board/BoardScene.h"
#include "engine/Runtime.h"
#include "menus/MenuScenes.h"

namespace app {

void RegisterScenes() {
  engine::Runtime::Get().RegisterScene(kStartScene, BuildStartupScene);
  engine::Runtime::Get().RegisterScene(kavo::kMainMenuScene, kavo::BuildMainMenuScene);
  engine::Runtime::Get().RegisterScene(kavo::kLevelMenuScene, kavo::BuildLevelMenuScene);
  engine::Runtime::Get().RegisterScene(kavo::kChartMenuScene, kavo::BuildChartMenuScene);
  engine::Runtime::Get().RegisterScene(kavo::kBoardScene, kavo::BuildBoardScene);
}

}  // namespace app
