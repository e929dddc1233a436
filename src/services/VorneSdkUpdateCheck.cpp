// The hub's update check: whether this version should update, the store's word, the pacing of
// optional prompts, and the window.
#include "services/VorneSdk.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Utf8.h"
#include "platform/Clock.h"
#include "services/Invariant.h"
#include "services/windows/VorneUpdateInfoWindow.h"

namespace vorne {
namespace {

using engine::Debug::Log;

}  // namespace

// Each call makes its own checker and starts another sequence without stopping one still running,
// so two checks can overlap; the window opened last replaces the earlier one.
void VorneSdk::CheckForUpdate() {
  VorneSdk* sdk = instance_;
  if (!sdk) return Log("ForceUpdate Instance is null please check if the plugin is initialized");
  _checkerUpdate = std::make_shared<CheckerUpdateAndroid>();
  Log("CheckerUpdateAndroid object created");
  Log("Starting coroutine to check for update");
  sdk->StartCoroutine(sdk->CheckForUpdateCrtn(_checkerUpdate));
}

std::optional<std::int32_t> VorneSdk::GetVersionNumber(const std::string& version) {
  Log("Version (string) => " + version);
  std::string digits;
  for (char c : version)
    if (c != '.') digits += c;
  // A text that is empty or holds only dots leaves no digits and is refused here.
  const bool plain = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
  const std::optional<std::int32_t> number = plain ? ParseInt(digits) : std::nullopt;
  if (!plain) {
    engine::Debug::LogError("ForceUpdate Version is not a number of digits and dots: \"" + version + "\"");
    return std::nullopt;
  }
  // Requiring VersionParts to succeed as well lets callers dereference VersionParts of the same
  // text once this function has returned a number.
  if (!number || !VersionParts(version)) {
    engine::Debug::LogError("ForceUpdate Version is not a number: \"" + version + "\" is beyond a 32-bit number");
    return std::nullopt;
  }
  Log("Version (int) => " + std::to_string(*number));
  return number;
}

VorneUpdateInfoWindow* VorneSdk::UpdateWindow() { return instance_ ? instance_->updateWindow_.get() : nullptr; }

// The check runs on its own checker, so a later check replacing _checkerUpdate leaves it be.
engine::Routine VorneSdk::CheckForUpdateCrtn(std::shared_ptr<CheckerUpdate> checker) {
  // A missing configuration object counts as empty text, which ends the check and leaves the
  // stored prompt date alone.
  const std::string text = remoteConfigData ? remoteConfigData->ForceUpdateInfo() : std::string();
  Log("Checking for update");
  Log("Force update info => " + std::to_string(engine::utf8::Length(text)));
  if (text.empty()) {
    Log("ForceUpdate No force update info found");
    co_await engine::NextFrame();
    co_return;
  }
  UpdateInfoReading reading = UpdateInfo::Read(text);
  if (!reading.notJson.empty()) {
    engine::Debug::LogError("ForceUpdate force_update_info is not JSON (" + reading.notJson + "); no update check");
    co_return;
  }
  for (const std::string& problem : reading.problems)
    engine::Debug::LogWarning("ForceUpdate force_update_info: " + problem + "; its default is used");
  if (!reading.info) {
    Log("ForceUpdate Update info is not in the right format");
    RemoveUpdatePopupDate();
    co_return;
  }
  const UpdateInfoAndroid android = reading.info->UpdateInfoAndroid;

  // Versions are told apart part by part; the dotless numbers are what the data store keeps.
  const std::optional<std::int32_t> ours = GetVersionNumber(engine::Application::version);
  if (!ours) co_return;
  const std::vector<std::int32_t> ourParts = *VersionParts(engine::Application::version);
  std::optional<AppVersionInfo> entry;
  for (const AppVersionInfo& e : android.AndroidVersionInfos) {
    // An unreadable version met before the matching entry ends the whole check; entries after the
    // match are never read.
    if (!GetVersionNumber(e.Version)) co_return;
    if (CompareVersions(*VersionParts(e.Version), ourParts) == 0) {
      entry = e;
      break;
    }
  }
  if (!entry) {
    Log("Current version is not in the list of version that need to be updated");
    co_return;
  }
  if (entry->ForceUpdateType == ForceUpdateType::None) {
    Log("ForceUpdate No update needed");
    RemoveUpdatePopupDate();
    co_await engine::NextFrame();
    co_return;
  }
  const std::optional<std::int32_t> newest = GetVersionNumber(android.NewerVersionAvailable);
  if (!newest) co_return;
  Log("Current version => " + std::to_string(*ours) + " New version => " + std::to_string(*newest));
  // Comparing parts matters here: from 1.10.0 to 2.0.0 the dotless numbers 1100 and 200 would make
  // the update look older than the running version.
  if (CompareVersions(ourParts, *VersionParts(android.NewerVersionAvailable)) >= 0) {
    Log("ForceUpdate Current version is higher or equal to new version");
    RemoveUpdatePopupDate();
    co_return;
  }
  // Unknown types must stop here, because the pacing below treats whatever is not ForceUpdate as
  // optional.
  if (entry->ForceUpdateType != ForceUpdateType::ForceUpdate && entry->ForceUpdateType != ForceUpdateType::OptionalUpdate) {
    engine::Debug::LogWarning("ForceUpdate Unknown update type " + std::to_string(static_cast<int>(entry->ForceUpdateType)) +
                              " for version " + entry->Version + "; no window");
    co_return;
  }

  // The sequence can be suspended here, so state of the hub read earlier may be stale afterwards;
  // the entry and the version numbers are the sequence's own copies.
  co_await checker->CheckForUpdateAvailable();
  if (!checker->IsUpdateAvailableResult()) {
    RemoveUpdatePopupDate();
    co_return;
  }
  // The hub may have gone while the store answered.
  DataManagerImpl* data = _dataManager.get();
  // RecordUpdatePrompt uses the data store without a null check and relies on this one.
  if (!data) co_return;

  // A forced update skips the pacing but still stores date and version, so if the same version
  // later becomes optional, its days count from this prompt.
  if (entry->ForceUpdateType == ForceUpdateType::ForceUpdate) {
    RecordUpdatePrompt(*newest, "Force update needed");
  } else if (!data->HasData(kLastUpdateAskedVersion)) {
    RecordUpdatePrompt(*newest, "No last update asked version found");
  } else {
    std::optional<std::int32_t> asked;
    try {
      // When the read throws, asked stays empty, and an empty optional never equals a number, so
      // the prompt is shown as for a new version.
      asked = data->GetInt(kLastUpdateAskedVersion);
    } catch (const DataManagerError& e) {
      engine::Debug::LogWarning(std::string("ForceUpdate last_update_asked_version cannot be read (") + e.what() +
                                "); counted as another version");
    }
    std::optional<std::int64_t> shownAt;
    // The date only counts for the version it was stored with: after a prompt for 1100, a newest
    // version of 1110 prompts at once, however recent the date.
    if (asked == *newest && data->HasData(kLastUpdatePopupDate)) {
      const std::string when = data->GetString(kLastUpdatePopupDate);
      shownAt = ParseDateTime(when);
      if (!shownAt)
        engine::Debug::LogWarning("ForceUpdate last_update_popup_date \"" + when + "\" is no date; the prompt is shown again");
    }
    const std::int64_t now = platform::Clock::UtcNowMilliseconds();
    if (shownAt && *shownAt > now) {
      // Shown "in the future" by a run with the clock ahead: counted as shown now, or the
      // prompt would stay away until that date.
      engine::Debug::LogWarning("ForceUpdate last_update_popup_date \"" + data->GetString(kLastUpdatePopupDate) +
                                "\" is later than now; counted as now and stored again");
      shownAt = now;
      data->SetString(kLastUpdatePopupDate, DateTimeText(now));
    }
    if (shownAt) {
      // Days are fractional and measured from the moment of the prompt, not by calendar day. With
      // an interval of 3, 216000000 ms is 2.5 days and stays quiet, while exactly 3.0 days prompts
      // again.
      const double days = static_cast<double>(now - *shownAt) / 86400000.0;
      const std::string interval = std::to_string(android.OptionnalUpdateRepeatDayInterval);
      if (days < android.OptionnalUpdateRepeatDayInterval) {
        Log("<color=cyan>Last update popup was shown less than " + interval + " days ago</color>");
        co_return;
      }
      RecordUpdatePrompt(*newest, "");
      Log("<color=cyan>Last update popup was shown more than " + interval + " days ago</color>");
    } else {
      // Reached when the stored version differs or could not be read, or when its date is missing
      // or unreadable.
      RecordUpdatePrompt(*newest, "");
    }
  }
  OpenUpdateWindow(*entry, android.StoreLink);
  Log("ForceUpdate Force update needed");
  co_await engine::NextFrame();
}

// In memory only: the file keeps the date until the next save.
void VorneSdk::RemoveUpdatePopupDate() {
  // Without the date, the next optional check that gets as far as pacing prompts at once, even for
  // a version already asked about.
  if (_dataManager && _dataManager->HasData(kLastUpdatePopupDate)) _dataManager->RemoveData(kLastUpdatePopupDate);
}

// Date and version are written together because the pacing reads them as a pair; the date restarts
// the interval at the present moment.
void VorneSdk::RecordUpdatePrompt(std::int32_t newest, const std::string& message) {
  _dataManager->SetString(kLastUpdatePopupDate, DateTimeText(platform::Clock::UtcNowMilliseconds()));
  _dataManager->SetInt(kLastUpdateAskedVersion, newest);
  if (!message.empty()) Log(message);
}

// One update window at a time: a newer decision replaces the one before.
void VorneSdk::OpenUpdateWindow(const AppVersionInfo& entry, const std::string& storeLink) {
  if (VorneUpdateInfoWindow* old = updateWindow_.get()) engine::GameObject::Destroy(old->gameObject());
  VorneUpdateInfoWindow* window = VorneUpdateInfoWindow::Create();
  window->gameObject()->DontDestroyOnLoad();
  window->Init();
  window->Setup(entry, storeLink);
  window->Open();
  updateWindow_ = window;
}

}  // namespace vorne
