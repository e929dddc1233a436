#pragma once
// Attribution level events: which event token to send when a level is reached, delivered as
// remote JSON {"LevelEvents":[{"LevelID":1,"EventToken":"abc123"},...]}. Members not in the
// record are ignored and missing ones keep their defaults; text that is no JSON object throws.
#include <cstdint>
#include <string>
#include <vector>

namespace vorne {

struct VorneAdjustLevelEvent {
  std::int32_t LevelID = 0;
  std::string EventToken;
};

struct VorneAdjustLevelEventContainer {
  std::vector<VorneAdjustLevelEvent> LevelEvents;

  // Throws std::invalid_argument on malformed JSON.
  static VorneAdjustLevelEventContainer FromJson(const std::string& text);
  std::string ToJson() const;
};

}  // namespace vorne
