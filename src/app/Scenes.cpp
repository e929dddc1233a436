#include "app/Scenes.h"

#include "app/StartupPlaceholder.h"
#include "engine/Runtime.h"

namespace app {

void RegisterScenes() {
  engine::Runtime::Get().RegisterScene(kStartScene, BuildStartupPlaceholder);
}

}  // namespace app
