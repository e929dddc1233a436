#pragma once
// The "Board" scene, authored in code.
namespace kavo {

inline constexpr const char* kBoardScene = "Board";

// Builds every object of the board screen; the level itself is built by GameManager::Start.
void BuildBoardScene();

// The block colour sprites, in the order levels use them.
int BlockColourCount();

}  // namespace kavo
