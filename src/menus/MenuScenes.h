#pragma once
// The three menu scenes, authored in code, and their names as the screens load them.
namespace kavo {

inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kLevelMenuScene = "LevelMenu";
inline constexpr const char* kChartMenuScene = "ChartMenu";

void BuildMainMenuScene();
void BuildLevelMenuScene();
void BuildChartMenuScene();

}  // namespace kavo
