#pragma once
// The game's look for screens authored in code, shared by the board and the menus: a picture
// that lets touches through, and a label in the game's text style (the title font on one line,
// with a soft drop shadow).
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kavo::parts {

inline constexpr engine::Color kTextShadow{0.04f, 0.02f, 0.2f, 0.5f};

// A picture centred at `pos` in its parent.
engine::Image* Picture(const std::string& name, engine::GameObject* parent, const std::string& sprite,
                       engine::Vector2 pos, engine::Vector2 size);
// A label centred at `pos`, its text running past its box rather than wrapping.
engine::Text* Label(const std::string& name, engine::GameObject* parent, engine::Vector2 pos, engine::Vector2 size,
                    int fontSize, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                    engine::Color colour = engine::Color{1, 1, 1, 1});

}  // namespace kavo::parts
