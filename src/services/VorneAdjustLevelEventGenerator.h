#pragma once
// An authoring helper: holds a list of level events filled in by hand and writes it as the
// JSON text the remote key "adjust_level_event" takes, to the log and to the clipboard, ready to
// be pasted into the remote configuration. Nothing at run time depends on it.
#include <string>

#include "engine/Behaviour.h"
#include "services/VorneAdjustLevelEvent.h"

namespace vorne {

class VorneAdjustLevelEventGenerator : public engine::BehaviourOf<VorneAdjustLevelEventGenerator> {
 public:
  static constexpr const char* kTypeName = "VorneAdjustLevelEventGenerator";
  VorneAdjustLevelEventContainer LevelEvents;

  // The text written and copied.
  std::string GenerateJsonFromLevelEventsList() const;
};

}  // namespace vorne
