#pragma once
// The ad test scene's analytics page: sends the sample events "game_started" (a random game
// mode, level and daily-challenge flag, and the local clock time) and "coin_gained" (a random
// amount from the end of a game), and switches adverts off for the run. Two more buttons
// ("game_end", "bonus_used") stand for events not wired yet and do nothing. The random values
// come from the engine's seeded source, so a seeded run sends the same values.
#include <vector>

#include "engine/Component.h"
#include "platform/AnalyticsSdk.h"
#include "services/adtest/AdTestPage.h"

namespace engine {
class Button;
}

namespace vorne {

class AdTestPageGameEvent : public engine::ComponentOf<AdTestPageGameEvent, AdTestPage> {
 public:
  static constexpr const char* kTypeName = "AdTestPageGameEvent";

  // Authored.
  engine::Button* _gameStart = nullptr;
  engine::Button* _gameEnd = nullptr;
  engine::Button* _bonusUsed = nullptr;
  engine::Button* _coinGained = nullptr;
  engine::Button* _setNoAds = nullptr;

  // The events' parameters, drawn afresh each time.
  static std::vector<platform::EventParameter> GameStartedParameters();
  static std::vector<platform::EventParameter> CoinGainedParameters();
  static void SendGameStarted();
  static void SendCoinGained();

  void Start() override;
  void RemapReferences(const RefMap& map) override;
};

}  // namespace vorne
