/*
 * Start joins three of the page's five buttons to static calls, so their listeners capture no
 * page. A press on either event button builds that event's parameters at that moment, passes them
 * to the analytics SDK and then logs a line. The third button skips analytics and tells the
 * service hub to turn adverts off.
 */
#include "services/adtest/AdTestPageGameEvent.h"

#include <ctime>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ui/Button.h"
#include "platform/Clock.h"
#include "platform/Sdk.h"
#include "services/VorneSdk.h"
#include "services/adtest/GameMode.h"

namespace vorne {
namespace {

// Seconds from 1 January 1970 00:00 to the device's local clock time now: the UTC instant
// moved by the zone's offset at that instant.
double LocalClockSeconds() {
  // localtime_r needs whole seconds, but the result keeps the milliseconds: 1500 ms in a zone two
  // hours ahead looks up the offset at second 1 and returns 1.5 + 7200 = 7201.5.
  const std::int64_t utcMs = platform::Clock::UtcNowMilliseconds();
  const std::time_t t = static_cast<std::time_t>(utcMs / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<double>(utcMs) / 1000.0 + static_cast<double>(local.tm_gmtoff);
}

}  // namespace

std::vector<platform::EventParameter> AdTestPageGameEvent::GameStartedParameters() {
  // Drawn in the order the parameters are listed, so a seed gives the same event.
  const GameMode mode = engine::Random::value() <= 0.5f ? GameMode::OneCard : GameMode::ThreeCard;
  const std::int64_t level = engine::Random::Range(1, 10);
  const bool daily = engine::Random::value() > 0.5f;
  // The flag travels as the text True or False, not as a boolean.
  return {{"game_mode", std::string(GameModeName(mode))},
          {"game_level", level},
          {"is_daily_challenge", std::string(daily ? "True" : "False")},
          {"start_time", LocalClockSeconds()}};
}

std::vector<platform::EventParameter> AdTestPageGameEvent::CoinGainedParameters() {
  return {{"coin_amount", static_cast<std::int64_t>(engine::Random::Range(1, 100))}, {"coin_source", std::string("end_game")}};
}

void AdTestPageGameEvent::SendGameStarted() {
  platform::Sdk::Analytics().LogEvent("game_started", GameStartedParameters());
  engine::Debug::Log("game_started event sent");
}

void AdTestPageGameEvent::SendCoinGained() {
  platform::Sdk::Analytics().LogEvent("coin_gained", CoinGainedParameters());
  engine::Debug::Log("coin_gained event sent");
}

void AdTestPageGameEvent::Start() {
  if (_gameStart) _gameStart->onClick.AddListener([] { SendGameStarted(); });
  if (_coinGained) _coinGained->onClick.AddListener([] { SendCoinGained(); });
  if (_setNoAds) _setNoAds->onClick.AddListener([] { VorneSdk::SetNoAds(true); });
}

void AdTestPageGameEvent::RemapReferences(const RefMap& map) {
  // Walking the members' addresses lets the loop overwrite the pointers themselves. A new button
  // field has to join this list, even before it is wired.
  for (engine::Button** b : {&_gameStart, &_gameEnd, &_bonusUsed, &_coinGained, &_setNoAds}) *b = map.MapAs(*b);
}

}  // namespace vorne
