#pragma once
// Small pieces the three menu screens share: colours written as "#RRGGBBAA", the usable
// height under the banner, the first child as an element's picture, and the sound forwarder.
#include <initializer_list>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace kavo::menus {

// Height of the banner room each screen keeps at its bottom while StaticData::bannerloaded.
inline constexpr float kBannerHeight = 70;

// A colour from its "#RRGGBBAA" digits.
constexpr engine::Color Rgba(unsigned rgba) {
  return engine::Color::Hex(rgba >> 8, static_cast<float>(rgba & 0xff) / 255.f);
}

// The canvas height less the banner room when it is kept.
float UsableHeight(float canvasHeight);

// Child 0 of a holder: the picture of a button, the icon of a counter. Null for a null holder.
inline engine::GameObject* Body(engine::GameObject* holder) { return holder ? holder->GetChild(0) : nullptr; }

// On a squat screen the bars are thinner than the menus were drawn for: the title shrinks to
// stay inside the top bar, and the bottom row (arrows, page dots) keeps above the banner room.
void FitTitleToBar(engine::GameObject* title, float topBarHeight);
// The bars of a pack menu or chart for a usable height: the top bar a ninth of it, the bottom
// bar a seventh with the banner room; each bar's backdrop a little larger (its child 0 for the
// top one). Returns the two heights.
struct BarHeights {
  float top = 0;
  float bottom = 0;
};
BarHeights SizeBars(float usableHeight, engine::GameObject* topMenu, engine::GameObject* bottomMenu,
                    engine::GameObject* bottomMenuBackdrop);
void FitBottomRow(std::initializer_list<engine::GameObject*> row, float bottomBarHeight);

// Follows the first finger: `down` is true in the frame it touches, `isDown` from then until it
// lifts or the touch is cancelled.
void TrackFirstFinger(bool& down, bool& isDown);

// Plays an interface sound at volume 1 when the sound player exists.
void PlaySound(const std::string& sound);

// The menus' screens opened straight from the command line come without the main menu's first
// opening: the texts and fonts of the stored or device language are chosen here then.
void EnsureLanguage();

}  // namespace kavo::menus
