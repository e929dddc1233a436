#pragma once
// The look the ad test scene shares between its builder and its pages: the kit's own art and
// colours, kin to the game's indigo panels and white pills so the tool does not look foreign.
#include "engine/Math.h"

namespace vorne::adtest {

inline constexpr const char* kTab = "kit/tab";
inline constexpr const char* kTabLit = "kit/button";
inline constexpr engine::Color kInk = engine::Color::Hex(0x2b267f);    // lettering on white pills
inline constexpr engine::Color kMuted = engine::Color::Hex(0xc9c6f5);  // captions on the indigo

}  // namespace vorne::adtest
