#pragma once
// Every scene of the game, registered by name with the runtime.
namespace app {

// The scene the program opens first.
inline constexpr const char* kStartScene = "Init";

void RegisterScenes();

}  // namespace app
