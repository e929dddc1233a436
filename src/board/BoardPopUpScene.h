#pragma once
// Authoring of the board's hint parts, reward offer, pop-ups, coming-soon panel and tutorial:
// the scene objects BoardManager drives, built in code and wired to its handlers.
#include "engine/GameObject.h"

namespace kavo {

class BoardManager;

// The hint button's bulb, glows, bar and counter on `buttonHint`.
void BuildHintParts(engine::GameObject* buttonHint, BoardManager* board);
// The reward offer, the four pop-ups, the coming-soon panel and the tutorial, on `canvas`;
// `owner` carries the tutorial and the switches.
void BuildBoardPopUps(engine::GameObject* canvas, engine::GameObject* owner, BoardManager* board);

}  // namespace kavo
