/*
 * Serialises the list once, so the log, the clipboard and the caller get the same text.
 */
#include "services/VorneAdjustLevelEventGenerator.h"

#include "engine/Application.h"
#include "engine/Log.h"

namespace vorne {

std::string VorneAdjustLevelEventGenerator::GenerateJsonFromLevelEventsList() const {
  const std::string json = LevelEvents.ToJson();
  engine::Debug::Log(json);
  engine::Application::SetClipboardText(json);
  return json;
}

}  // namespace vorne
