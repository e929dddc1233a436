#pragma once
// The service debugger's look in one place: colours, fonts and sizes in reference units
// (1080 wide on a phone), shared by the window's authoring and the layout pass. The palette is
// the game's: the indigo backdrop, white cards with dark indigo lettering, white pill buttons.
#include "engine/Math.h"

namespace vorne::debugger_style {

inline constexpr engine::Color kCard = engine::Color::Hex(0xffffff);
inline constexpr engine::Color kDivider = engine::Color::Hex(0xe4e6f4);
inline constexpr engine::Color kLabel = engine::Color::Hex(0x6a6f9c);
inline constexpr engine::Color kValue = engine::Color::Hex(0x231f5e);
inline constexpr engine::Color kTitle = engine::Color::Hex(0xffffff);
inline constexpr engine::Color kButtonText = engine::Color::Hex(0x2b267f);
inline constexpr engine::Color kTitleShadow{0.03f, 0.02f, 0.12f, 0.55f};

inline constexpr const char* kTitleFont = "titan";
inline constexpr const char* kRowFont = "noto";

inline constexpr int kHeaderSize = 60;
inline constexpr int kBlocTitleSize = 46;
inline constexpr int kLabelSize = 36;
inline constexpr int kValueSize = 38;
inline constexpr int kButtonSize = 35;

inline constexpr float kBlocTitleHeight = 76;
inline constexpr float kTitleGap = 6;
inline constexpr float kCapHeight = 32;     // the card's rounded ends (art 1000 x 32)
inline constexpr float kShadowHeight = 12;  // under the bottom end
inline constexpr float kCardPadding = 14;   // above the first row and under the last
inline constexpr float kRowSide = 40;       // from the card's edges to the texts
inline constexpr float kRowPadding = 20;    // above and under a row's texts
inline constexpr float kStackGap = 4;       // between a label and the value under it
inline constexpr float kLabelValueGap = 40; // least room between a label and its value on one line
inline constexpr float kDividerHeight = 3;
inline constexpr float kBlocGap = 34;
inline constexpr float kClosingRoom = 40;   // what the empty closing block takes

}  // namespace vorne::debugger_style
