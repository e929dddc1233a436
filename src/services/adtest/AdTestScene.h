#pragma once
// The ad test scene, authored in code: the kit's tool screen for trying the advert formats,
// the rating prompt and sample analytics events by hand. A header with a back button and the
// kit's version, a row of page buttons, and the two pages (adverts, analytics events), laid
// out in reference units under a scaler so the screen keeps its proportions on a phone and on
// a tablet, inside the safe area. It talks to the service hub only; the hub must be running
// (the owner starts it when the scene is the first one opened).
#include <string>

namespace vorne {

inline constexpr const char* kAdTestScene = "AdTestScene";

// Builds the scene; its back button loads `backScene`.
void BuildAdTestScene(const std::string& backScene);

}  // namespace vorne
