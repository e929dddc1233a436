/*
 * Passes one crash-reporting switch to the analytics SDK on waking.
 */
#include "services/VorneCrashlytics.h"

#include "platform/Sdk.h"

namespace vorne {

void VorneCrashlytics::Awake() { platform::Sdk::Analytics().SetReportUncaughtExceptionsAsFatal(true); }

}  // namespace vorne
