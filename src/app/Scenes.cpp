#include "app/Scenes.h"

#include "app/StartupScene.h"
#include "board/BoardScene.h"
#include "engine/Runtime.h"

namespace app {

void RegisterScenes() {
  engine::Runtime::Get().RegisterScene(kStartScene, BuildStartupScene);
  engine::Runtime::Get().RegisterScene(kavo::kBoardScene, kavo::BuildBoardScene);
}

}  // namespace app
