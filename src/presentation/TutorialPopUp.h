#pragma once
// The tutorial pop-up's scene objects, authored in code so that every screen that offers the
// tutorial shows the same one: a card with the title, the page picture and sentence, the
// finger of the last page, the arrows, the page number and a close button, over a backdrop.
#include "engine/GameObject.h"

namespace kavo {

class TutorialManager;

// Builds the pop-up (switched off) on `canvas` and a TutorialManager on `owner` wired to it;
// `opener` is the button that opens it, switched off while it is open.
TutorialManager* BuildTutorialPopUp(engine::GameObject* canvas, engine::GameObject* owner, engine::GameObject* opener);

}  // namespace kavo
