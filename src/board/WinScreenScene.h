#pragma once
// The board's win screen, authored in code.
namespace engine {
class GameObject;
}

namespace kavo {

class BoardManager;

// Builds the win screen (switched off) and the unlock notice on `canvas`, with the templates
// of a won star and of a particle emitter, and hands them all to `board`.
void BuildWinScreen(engine::GameObject* canvas, BoardManager* board);

}  // namespace kavo
