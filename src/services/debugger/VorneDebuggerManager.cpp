/*
 * SetupDebugger fills the column by copying templates, and the blocks are then held only as
 * children of _scrollParent, from where Blocs reads them for layout, Inspect and Show. Opening
 * fits the safe area, stacks the blocks again and hides the banner after noting whether it was
 * shown; closing acts on that note. The static instance_ is claimed in Awake and given up in
 * OnDestroy.
 */
#include "services/debugger/VorneDebuggerManager.h"

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "platform/Sdk.h"
#include "services/VorneFirebase.h"
#include "services/VorneSdk.h"
#include "services/VorneSdkVersion.h"
#include "services/debugger/VorneDebuggerBloc.h"
#include "services/debugger/VorneDebuggerSlotInfo.h"
#include "services/debugger/VorneDebuggerStyle.h"

namespace vorne {
namespace {

namespace st = debugger_style;

constexpr const char* kRedNull = "<color=red>Null</color>";
// The bidding SDK's version this kit is built against; the SDK does not report one.
constexpr const char* kAmazonSdkVersion = "1.9.1";

const char* Found(const void* component) { return component ? "Found" : kRedNull; }

}  // namespace

void VorneDebuggerManager::Awake() {
  // A second copy destroys itself before claiming anything, so the first keeps both the static
  // pointer and its place across scene loads.
  if (instance_ && instance_ != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance_ = this;
  gameObject()->DontDestroyOnLoad();
}

void VorneDebuggerManager::OnDestroy() {
  // The test matters for a rejected copy: its end must not clear the pointer to the window that
  // stays.
  if (instance_ == this) instance_ = nullptr;
}

VorneDebuggerBloc* VorneDebuggerManager::AddBloc(const std::string& title) {
  // Null here means a field is unset, or the template has no block component. SetupDebugger checks
  // both fields first because it uses the results directly.
  if (!_blocTemplate || !_scrollParent) return nullptr;
  engine::GameObject* copy = engine::GameObject::Instantiate(_blocTemplate->gameObject(), _scrollParent->gameObject());
  copy->SetActive(true);
  auto* bloc = copy->GetComponent<VorneDebuggerBloc>();
  if (bloc) bloc->Setup(title);
  return bloc;
}

// Every status other than Success comes out red. With an empty reason the text is the status name,
// a line break and Invalid, inside the colour tags.
std::string VorneDebuggerManager::FetchStatusText(const platform::FetchInfo& info) {
  const std::string status = platform::LastFetchStatusName(info.lastFetchStatus);
  if (info.lastFetchStatus == platform::LastFetchStatus::Success) return status;
  // The SDK names "no failure" Invalid.
  const std::string reason = info.lastFetchFailureReason.empty() ? "Invalid" : info.lastFetchFailureReason;
  return "<color=red>" + status + "\n" + reason + "</color>";
}

// Blocks are appended and none removed, so a second call on the same window would add the whole
// set again. The rows hold text and do not follow later changes of the values.
void VorneDebuggerManager::SetupDebugger() {
  if (!_blocTemplate || !_scrollParent) {
    engine::Debug::LogError("VorneDebugger has no block template or column; nothing to show");
    return;
  }
  using engine::Application;
  // Every add below is on a fresh copy of the template, so none can fail once the template exists.
  VorneDebuggerBloc* app = AddBloc("App Info");
  app->AddSlotInfo("App Version", Application::version);
  app->AddSlotInfo("Bundle Identifier", Application::identifier);
  app->AddSlotInfo("Platform", Application::platform);
  app->AddSlotInfo(Application::engineName + " Version", Application::engineVersion);
  app->AddSlotInfo("Device Model", Application::DeviceModel());
  app->AddSlotInfo("Operating System", Application::OperatingSystem());

  VorneDebuggerBloc* versions = AddBloc("SDK Version");
  versions->AddSlotInfo("VorneSdk Version", VorneSdkVersion::Version);
  versions->AddSlotInfo("Applovin SDK Version", platform::Sdk::Mediation().SdkVersion());
  versions->AddSlotInfo("Amazon SDK Version", kAmazonSdkVersion);
  versions->AddSlotInfo("Adjust SDK Version", platform::Sdk::Attribution().SdkVersion());

  VorneDebuggerBloc* hub = AddBloc("VorneSdk");
  // Without the hub the column ends at this row: the later blocks, the closing block and the
  // layout pass are skipped. OpenInternal lays the column out anyway.
  if (!VorneSdk::Instance()) {
    hub->AddSlotInfo("VorneObject", "Null");
    return;
  }
  hub->AddSlotInfo("VorneObject", "Found");
  hub->AddSlotInfo("Initialization Status", VorneSdk::IsInitialized() ? "Success" : "Failed");
  hub->AddSlotInfo("VorneAdjust", Found(VorneSdk::VorneAdjustComponent()));
  hub->AddSlotInfo("VorneFirebase", Found(VorneSdk::VorneFirebaseComponent()));
  hub->AddSlotInfo("VorneFirebaseRemoteConfig", Found(VorneSdk::VorneFirebaseRemoteConfigComponent()));
  hub->AddSlotInfo("VorneCrashlytics", Found(VorneSdk::VorneCrashlyticsComponent()));
  hub->AddSlotInfo("VorneBanner", Found(VorneSdk::VorneBanner()));
  hub->AddSlotInfo("VorneMrec", Found(VorneSdk::VorneMrec()));
  hub->AddSlotInfo("VorneInterstitial", Found(VorneSdk::VorneInterstitial()));
  hub->AddSlotInfo("VorneRewarded", Found(VorneSdk::VorneRewarded()));
  hub->AddSlotInfo("VorneMonetizationEvent", Found(VorneSdk::VorneMonetizationEventComponent()));

  VorneDebuggerBloc* adjust = AddBloc("Adjust");
  adjust->AddSlotInfo("Status", platform::Sdk::Attribution().IsEnabled() ? "Enabled" : "<color=red>Disabled</color>");
  adjust->AddSlotInfo("Adjust SDK Version", platform::Sdk::Attribution().SdkVersion());

  // Without its component there is no identity to show; the row says so rather than staying blank.
  const VorneFirebase* firebase = VorneSdk::VorneFirebaseComponent();
  AddBloc("Firebase")->AddSlotInfo("FirebaseUserId", firebase ? firebase->FirebaseUserId() : kRedNull);

  AddBloc("Firebase Remote Config")
      ->AddSlotInfo("Remote Config Fetch Status", FetchStatusText(platform::Sdk::Analytics().Info()));

  // The untitled block must come last, as blocks stack in the order they were added and this one
  // only gives room at the bottom.
  AddBloc("");
  RecomputeLayout();
}

std::vector<VorneDebuggerBloc*> VorneDebuggerManager::Blocs() const {
  std::vector<VorneDebuggerBloc*> out;
  if (!_scrollParent) return out;
  for (int i = 0; i < _scrollParent->gameObject()->childCount(); ++i)
    if (auto* bloc = _scrollParent->gameObject()->GetChild(i)->GetComponent<VorneDebuggerBloc>()) out.push_back(bloc);
  return out;
}

void VorneDebuggerManager::RecomputeLayout() {
  if (!_scrollParent) return;
  // The first block starts half a gap down and each later one a full gap below the last. Heights
  // of 200 and 300 put the second at 200 plus one and a half gaps, and the column ends up 500 plus
  // two and a half gaps high.
  float y = st::kBlocGap / 2;
  for (VorneDebuggerBloc* bloc : Blocs()) {
    const float h = bloc->Layout();
    engine::RectTransform* rt = bloc->rectTransform();
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    rt->pivot = {0.5f, 1};
    rt->anchoredPosition = {0, -y};
    y += h + st::kBlocGap;
  }
  _scrollParent->anchorMin = _scrollParent->anchorMax = {0.5f, 1};
  _scrollParent->pivot = {0.5f, 1};
  _scrollParent->sizeDelta = {VorneDebuggerBloc::kWidth, y};
  _scrollParent->anchoredPosition = {0, 0};
  // Ends a scroll still in motion, which could otherwise carry the column away from the top just
  // set.
  if (_scrollRect) _scrollRect->StopMovement();
}

void VorneDebuggerManager::OpenInternal(bool isInteractable) {
  WindowImpl::OpenInternal(isInteractable);
  FitSafeArea();
  RecomputeLayout();
  const VorneAdView* banner = VorneSdk::VorneBanner();
  // Read before HideBanner, while the banner still has the state to be restored. A missing or
  // destroyed banner counts as not shown, so closing does not ask for one.
  _bannerStatusOnOpen = banner && !banner->IsDestroyed() && banner->IsShown();
  VorneSdk::HideBanner();
}

void VorneDebuggerManager::CloseInternal() {
  WindowImpl::CloseInternal();
  if (_bannerStatusOnOpen) VorneSdk::ShowBanner(false);
}

void VorneDebuggerManager::OpenMaxMediationDebuggger() { platform::Sdk::Mediation().ShowMediationDebugger(); }

void VorneDebuggerManager::OpenAdTestScene() {
  // The scene would open under the window; without it the engine refuses the load and says why.
  if (engine::Runtime::Get().HasScene(kAdTestScene)) Close();
  engine::SceneManager::LoadScene(kAdTestScene);
}

void VorneDebuggerManager::FitSafeArea() {
  // The size check keeps the shares below from dividing by zero; the old anchors then stay.
  if (!_safeArea || engine::Screen::width <= 0 || engine::Screen::height <= 0) return;
  const engine::Rect safe = engine::Screen::safeArea();
  const auto w = static_cast<float>(engine::Screen::width), h = static_cast<float>(engine::Screen::height);
  _safeArea->anchorMin = {safe.x / w, safe.y / h};
  _safeArea->anchorMax = {(safe.x + safe.width) / w, (safe.y + safe.height) / h};
  _safeArea->sizeDelta = {};
  _safeArea->anchoredPosition = {};
}

void VorneDebuggerManager::LateUpdate() {
  // Repeated each frame while the window is open, so a turned screen or a changed safe area is
  // picked up. The blocks are not stacked again for it.
  if (VisibilityStatus() == WindowVisibilityStatus::Opened) FitSafeArea();
}

void VorneDebuggerManager::Inspect(engine::Fields& f) const {
  WindowImpl::Inspect(f);
  f.Add("bannerStatusOnOpen", _bannerStatusOnOpen);
  std::vector<std::string> titles;
  for (const VorneDebuggerBloc* bloc : Blocs()) titles.push_back(bloc->title());
  f.Add("blocs", titles);
}

void VorneDebuggerManager::RemapReferences(const RefMap& map) {
  WindowImpl::RemapReferences(map);
  _blocTemplate = map.MapAs(_blocTemplate);
  _scrollParent = map.MapAs(_scrollParent);
  _scrollRect = map.MapAs(_scrollRect);
  _safeArea = map.MapAs(_safeArea);
}

void VorneDebuggerManager::Show(nlohmann::json& out) {
  // Without a window the report holds just the instance entry, set to false.
  out = {{"instance", instance_ != nullptr}};
  if (!instance_) return;
  out["visibilityStatus"] = WindowVisibilityStatusName(instance_->VisibilityStatus());
  out["bannerStatusOnOpen"] = instance_->_bannerStatusOnOpen;
  nlohmann::json blocs = nlohmann::json::array();
  for (const VorneDebuggerBloc* bloc : instance_->Blocs()) {
    // Starting from an explicit array makes a block without rows report an empty list and not
    // null. Each row becomes an array of two texts, title then value, with a missing text field
    // given as an empty string.
    nlohmann::json rows = nlohmann::json::array();
    for (const VorneDebuggerSlotInfo* row : bloc->Rows())
      rows.push_back({row->_blocTitle ? row->_blocTitle->text : "", row->_blocInfo ? row->_blocInfo->text : ""});
    blocs.push_back({{"title", bloc->title()}, {"rows", rows}});
  }
  out["blocs"] = blocs;
}

}  // namespace vorne
