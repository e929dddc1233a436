/*
 * Records each Start call, noting whether an earlier one had already come.
 */
#include "platform/ServiceEvents.h"
#include "platform/StandIns.h"

namespace platform {

void DebugOptionsStandIn::Start() {
  ServiceEvents::Record("debug_options", "Start", {{"already_started", started_}});
  started_ = true;
}

}  // namespace platform
