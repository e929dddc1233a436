#pragma once
// The common base of the ad test scene's pages. A page is shown and hidden by switching its
// object on and off; it keeps no state of its own, reading what it shows from the hub.
#include "engine/Behaviour.h"

namespace vorne {

class AdTestPage : public engine::Behaviour {};

}  // namespace vorne
