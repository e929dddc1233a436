#pragma once
// What the kit knows of the player after each start: days since install (fractional), the
// install time, the launch count, whether this is the first launch and the first open day.
// Built once per start by the hub; its construction is logged in one line.
#include <cstdint>
#include <string>

namespace vorne {

struct VornePlayerInfo {
  float _daySinceInstall = 0;
  float _installTime = 0;  // milliseconds since the Unix epoch, UTC
  std::int32_t _sessionCount = 0;
  bool _isFirstLaunch = false;
  std::string _firstOpenDay;  // "yyyyMMdd", UTC

  VornePlayerInfo(float daySinceInstall, float installTime, std::int32_t sessionCount, bool isFirstLaunch,
                  std::string firstOpenDay);
  // "Player Info => " and the five values separated by single blanks.
  std::string Describe() const;
};

}  // namespace vorne
