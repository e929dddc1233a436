#include "services/VorneAdjustLevelEvent.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "engine/JsonLimits.h"

namespace vorne {

VorneAdjustLevelEventContainer VorneAdjustLevelEventContainer::FromJson(const std::string& text) {
  // A remote value: read within the limits any outside JSON is read within.
  const std::optional<nlohmann::json> parsed = engine::ParseJson(text);
  if (!parsed || !parsed->is_object()) throw std::invalid_argument("JSON parse error: adjust_level_event is not a JSON object");
  const nlohmann::json& doc = *parsed;
  VorneAdjustLevelEventContainer c;
  const auto it = doc.find("LevelEvents");
  if (it == doc.end() || !it->is_array()) return c;
  for (const auto& e : *it) {
    if (!e.is_object()) continue;
    VorneAdjustLevelEvent ev;
    // A whole number that fits; a real or a number beyond 32 bits keeps the default, as a
    // member of the wrong kind does.
    if (const auto id = e.find("LevelID"); id != e.end() && engine::HoldsWhole<std::int32_t>(*id))
      ev.LevelID = id->get<std::int32_t>();
    if (const auto t = e.find("EventToken"); t != e.end() && t->is_string()) ev.EventToken = t->get<std::string>();
    c.LevelEvents.push_back(std::move(ev));
  }
  return c;
}

std::string VorneAdjustLevelEventContainer::ToJson() const {
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  for (const auto& e : LevelEvents) events.push_back({{"LevelID", e.LevelID}, {"EventToken", e.EventToken}});
  return nlohmann::ordered_json{{"LevelEvents", events}}.dump();
}

}  // namespace vorne
