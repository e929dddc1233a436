#pragma once
// Builders shared by the three menu scenes, which are authored in code: elements anchored and
// sized in canvas units, pictures, labels in the game's text style, the round buttons, the
// bars, the backdrop layers and the banner placeholder.
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/ScreenParts.h"

namespace kavo::menus {

// A canvas element anchored at `anchor` (both corners), its pivot at `pivot`.
engine::RectTransform* Element(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                               engine::Vector2 pivot, engine::Vector2 pos, engine::Vector2 size);
// A canvas element that fills its parent.
engine::RectTransform* Stretch(const std::string& name, engine::GameObject* parent);
// A picture centred at `pos`; it lets touches through unless told otherwise.
engine::Image* Picture(const std::string& name, engine::GameObject* parent, const std::string& sprite,
                       engine::Vector2 pos, engine::Vector2 size, bool catchesTouches = false);
// A label with the game's soft drop shadow.
using parts::Label;
// A button holder of `size` with its picture as child 0 (drawn `pictureSize`), calling `onClick`.
engine::GameObject* ButtonWithPicture(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                                      engine::Vector2 pos, engine::Vector2 size, const std::string& sprite,
                                      engine::Vector2 pictureSize, std::function<void()> onClick);

// The parts every menu screen has.
struct ScreenFrame {
  engine::GameObject* canvas = nullptr;
  engine::GameObject* shadowBG = nullptr;  // the dimming vignette over the background
  engine::GameObject* safeArea = nullptr;  // stretched over the canvas inside the safe area
  engine::GameObject* adBanner = nullptr;  // inside the safe area, at its bottom
};
// Camera, the interface players, the canvas with the background, the vignette, the safe area
// and the banner placeholder (switched off).
ScreenFrame BuildScreenFrame(const std::string& background);

// A top bar (anchored to the top of `parent`, its background as child 0) and a bottom bar
// (anchored to the bottom, background as child 0); the screens size them.
engine::GameObject* TopBar(engine::GameObject* parent);
engine::GameObject* BottomBar(engine::GameObject* parent);

// The page dot sprite names.
inline const std::string kDot = "menus/circle_white";
inline const std::string kDotLight = "menus/circle_white_light";

}  // namespace kavo::menus
