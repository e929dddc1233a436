#pragma once
// The game modes the ad test scene's sample "game_started" event names; the numbers are the
// ones the analytics dashboards were set up with.
namespace vorne {

enum class GameMode { ThreeCard = 0, OneCard = 1 };

inline const char* GameModeName(GameMode mode) { return mode == GameMode::OneCard ? "OneCard" : "ThreeCard"; }

}  // namespace vorne
