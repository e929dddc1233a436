/*
 * Copies the caller's values into the record and formats them as text.
 */
#include "services/VornePlayerInfo.h"

#include "engine/Log.h"
#include "services/Invariant.h"

namespace vorne {

VornePlayerInfo::VornePlayerInfo(float daySinceInstall, float installTime, std::int32_t sessionCount,
                                 bool isFirstLaunch, std::string firstOpenDay)
    : _daySinceInstall(daySinceInstall),
      _installTime(installTime),
      _sessionCount(sessionCount),
      _isFirstLaunch(isFirstLaunch),
      _firstOpenDay(std::move(firstOpenDay)) {
  // Describe reads the members, so it is called in the body, when all five are initialised; the
  // firstOpenDay parameter has been moved from by then.
  engine::Debug::Log(Describe());
}

std::string VornePlayerInfo::Describe() const {
  return "Player Info => " + FloatText(_daySinceInstall) + " " + FloatText(_installTime) + " " +
         std::to_string(_sessionCount) + " " + BoolText(_isFirstLaunch) + " " + _firstOpenDay;
}

}  // namespace vorne
