/*
 * Simulates an ad-mediation SDK and a bidding SDK, with outcomes and delays taken from knobs.
 * Calls are recorded through ServiceEvents, and answers go through MainThread::Later, so listeners
 * run after the call that caused them has returned. A full-screen advert goes from LoadAd into
 * ready_, through ShowAd into showing_, and out through CloseFullScreen. Views are kept in views_
 * by unit id; each carries an id and a refresh number, which delayed callbacks compare to drop
 * work for a view that was destroyed or a refresh that was stopped. Bid requests are separate
 * objects with their own listeners.
 */
#include <cmath>

#include "engine/Time.h"
#include "platform/MainThread.h"
#include "platform/ServiceEvents.h"
#include "platform/StandIns.h"

namespace platform {
namespace {

nlohmann::json ColorJson(engine::Color c) { return {c.r, c.g, c.b, c.a}; }

// The two alternatives get different keys, so the record shows whether a bid or an error was
// handed over. Anything that is not a BidResponse is read as a BidError, and std::get throws if it
// is neither.
nlohmann::json BidJson(const BidObject& value) {
  if (const auto* r = std::get_if<BidResponse>(&value))
    return {{"slot_id", r->slotId}, {"kind", r->kind}, {"width", r->width}, {"height", r->height}, {"price_point", r->pricePoint}};
  const auto& e = std::get<BidError>(value);
  return {{"code", e.code}, {"message", e.message}};
}

// The formats ShowAd accepts. Any other one gets the not-ready failure there, even if LoadAd has
// stored an advert for it.
bool FullScreenFormat(AdFormat f) { return f == AdFormat::Interstitial || f == AdFormat::Rewarded; }

}  // namespace

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Mrec: return "mrec";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewarded_interstitial";
  }
  return "unknown";
}

const char* AdFormatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "BANNER";
    case AdFormat::Mrec: return "MREC";
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::RewardedInterstitial: return "REWARDED_INTER";
  }
  return "UNKNOWN";
}

// The table is indexed by the enumerator's value, so its order must follow the declaration of
// AdViewPosition. A new position needs both a name here and a higher bound in the check below.
const char* AdViewPositionName(AdViewPosition p) {
  static constexpr const char* names[] = {"TopLeft",     "TopCenter",  "TopRight",     "Centered",   "CenterLeft",
                                          "CenterRight", "BottomLeft", "BottomCenter", "BottomRight"};
  const int i = static_cast<int>(p);
  return i >= 0 && i < 9 ? names[i] : "Unknown";
}

std::string ErrorCodeName(int code) {
  switch (code) {
    case kErrorNoFill: return "NoFill";
    case kErrorFullscreenAdAlreadyShowing: return "FullscreenAdAlreadyShowing";
    case kErrorFullscreenAdNotReady: return "FullscreenAdNotReady";
    case kErrorAdDisplayFailed: return "AdDisplayFailed";
    case -1000: return "NetworkError";
    case -1001: return "NetworkTimeout";
    case -1009: return "NoNetwork";
    case -5001: return "AdLoadFailed";
    default: return "Unspecified";
  }
}

void MediationStandIn::SetVerboseLogging(bool on) { ServiceEvents::Record("mediation", "SetVerboseLogging", {{"on", on}}); }

void MediationStandIn::SetUserId(const std::string& userId) {
  ServiceEvents::Record("mediation", "SetUserId", {{"user_id", userId}});
}

void MediationStandIn::InitializeSdk() {
  ServiceEvents::Record("mediation", "InitializeSdk");
  if (k_.init == Outcome::Never) return;
  MainThread::Later(k_.initDelay, [this] {
    // Set before the event, so a listener already finds it true. A failed start sets it too; only
    // the configuration's success flag tells the two apart.
    initialized_ = true;
    const SdkConfiguration c{k_.init == Outcome::Success, k_.testMode, k_.countryCode};
    OnSdkInitializedEvent.Invoke(c);
  });
}

void MediationStandIn::ShowMediationDebugger() { ServiceEvents::Record("mediation", "ShowMediationDebugger"); }

// Decides whether the next load of a format succeeds. Asking uses up one number of the format's
// count, so it must be called exactly once per load; the count is shared by all unit ids of that
// format. With loadFailures at 2, loads 0 and 1 fail and the fill share applies from load 2 on.
bool MediationStandIn::NextLoadFills(AdFormat format) {
  const AdFormatKnobs k = KnobsOf(format);
  const int n = loads_[static_cast<int>(format)]++;
  if (n < k.loadFailures) return false;
  // Dealt evenly: load m fills when the running total of the share passes a whole number.
  const double m = n - k.loadFailures, share = k.fill;
  // With a share of 0.5, m = 0 compares floor(0.5) with floor(0) and fails, m = 1 compares
  // floor(1) with floor(0.5) and fills, and so on in turn. A share of 1 fills each time, 0 not
  // once. The 1e-9 lifts products that rounding left just below a whole number.
  return std::floor((m + 1) * share + 1e-9) > std::floor(m * share + 1e-9);
}

// Each call takes a new creative number, also for a load that is going to fail, so the numbers of
// delivered adverts can have gaps. The placement stays empty until ShowAd fills it in.
AdInfo MediationStandIn::InfoFor(AdFormat format, const std::string& adUnitId) {
  const AdFormatKnobs k = KnobsOf(format);
  AdInfo info;
  info.adUnitIdentifier = adUnitId;
  info.adFormat = AdFormatLabel(format);
  info.networkName = k.network;
  info.networkPlacement = std::string("stand-in-") + AdFormatName(format);
  info.creativeIdentifier = "test-" + std::string(AdFormatName(format)) + "-" + std::to_string(++creatives_);
  info.revenue = k.revenue;
  info.revenuePrecision = "exact";
  return info;
}

// Only records; the caller invokes the matching event itself, afterwards, so the record precedes
// whatever the listeners do. A null args turns into an object at the first assignment.
void MediationStandIn::Report(AdFormat format, const char* event, const std::string& adUnitId, nlohmann::json args) {
  args["format"] = AdFormatName(format);
  args["ad_unit_id"] = adUnitId;
  ServiceEvents::Record("mediation", event, std::move(args));
}

// Creates the layer when something first has to be drawn and connects its callbacks before storing
// it. Code that only hides a view tests layer_ instead, so that hiding never creates a layer.
StandInAdLayer& MediationStandIn::Layer() {
  if (!layer_) {
    StandInAdLayer* layer = StandInAdLayer::Create();
    layer->onClose = [this] { CloseFullScreen(); };
    layer->onFullScreenClick = [this] {
      if (!showing_) return;
      // Copied now, because the advert may be closed and showing_ emptied before the delayed
      // callback runs.
      const AdFormat f = showing_->format;
      const AdInfo info = showing_->info;
      MainThread::Later(0, [this, f, info] {
        Report(f, "OnAdClickedEvent", info.adUnitIdentifier);
        Events(f).OnAdClickedEvent.Invoke(info.adUnitIdentifier, info);
      });
    };
    layer->onCountdownEnd = [this] {
      // Only rewarded video earns a reward, and the flag keeps a second countdown signal from
      // granting it twice.
      if (!showing_ || showing_->format != AdFormat::Rewarded || showing_->rewardGranted) return;
      // Watched to the end: the reward is earned now, before the player closes the video
      // (or, with "reward_after_close", told only after the video has closed).
      showing_->rewardGranted = true;
      if (!KnobsOf(AdFormat::Rewarded).rewardAfterClose) ReportReward(showing_->info);
    };
    layer->onViewClick = [this](const std::string& unit) { ClickView(unit); };
    layer_ = layer;
  }
  return *layer_.get();
}

// Called at the countdown's end or from CloseFullScreen, as rewardAfterClose decides. The info is
// captured by value since showing_ may be empty by the time the event goes out.
void MediationStandIn::ReportReward(const AdInfo& info) {
  MainThread::Later(0, [this, info] {
    const Reward reward{"reward", 1};
    Report(AdFormat::Rewarded, "OnAdReceivedRewardEvent", info.adUnitIdentifier, {{"label", reward.label}, {"amount", reward.amount}});
    Events(AdFormat::Rewarded).OnAdReceivedRewardEvent.Invoke(info.adUnitIdentifier, reward, info);
  });
}

// A tap on a loaded creative: a click and, for a view that expands, the expanded event now and
// the collapsed one when it has been open "expand_seconds".
void MediationStandIn::ClickView(const std::string& adUnitId) {
  const auto it = views_.find(adUnitId);
  if (it == views_.end() || !it->second.loaded) return;
  const AdFormat f = it->second.format;
  const AdInfo info = it->second.info;
  const int id = it->second.id;
  const float expandFor = KnobsOf(f).expandSeconds;
  // A tap on a view that is already open counts as a click only, so each expansion gets at most
  // one collapse.
  const bool expands = expandFor > 0 && !it->second.expanded;
  // Marked at once rather than in the callback, so a second tap in the same frame does not expand
  // the view again.
  if (expands) it->second.expanded = true;
  MainThread::Later(0, [this, f, info, expands] {
    Report(f, "OnAdClickedEvent", info.adUnitIdentifier);
    Events(f).OnAdClickedEvent.Invoke(info.adUnitIdentifier, info);
    if (!expands) return;
    Report(f, "OnAdExpandedEvent", info.adUnitIdentifier);
    Events(f).OnAdExpandedEvent.Invoke(info.adUnitIdentifier, info);
  });
  if (!expands) return;
  // Asked for after the expanded event, so it comes second even when both fall due in the same
  // frame. The unit is looked up again because the view may have been destroyed or created anew
  // while it was open.
  MainThread::Later(expandFor, [this, f, info, adUnitId, id] {
    const auto v = views_.find(adUnitId);
    if (v == views_.end() || v->second.id != id) return;  // destroyed meanwhile: nothing to collapse
    v->second.expanded = false;
    Report(f, "OnAdCollapsedEvent", info.adUnitIdentifier);
    Events(f).OnAdCollapsedEvent.Invoke(info.adUnitIdentifier, info);
  });
}

// ---------------------------------------------------------------- full-screen formats

void MediationStandIn::LoadAd(AdFormat format, const std::string& adUnitId) {
  ServiceEvents::Record("mediation", "LoadAd", {{"format", AdFormatName(format)}, {"ad_unit_id", adUnitId}});
  // Knobs, outcome and advert are settled when the load is asked for; the delay only postpones
  // telling them. Loads therefore take their turns in the fill pattern in the order of the calls,
  // not of the answers.
  const AdFormatKnobs knobs = KnobsOf(format);
  const bool fills = NextLoadFills(format);
  const AdInfo info = InfoFor(format, adUnitId);
  MainThread::Later(knobs.loadDelay, [this, format, adUnitId, fills, info, knobs] {
    if (fills) {
      // Stored before the event, so a listener can call ShowAd straight away. A second load of the
      // same format and unit replaces the advert still waiting.
      ready_[{static_cast<int>(format), adUnitId}] = info;
      Report(format, "OnAdLoadedEvent", adUnitId, {{"network", info.networkName}});
      Events(format).OnAdLoadedEvent.Invoke(adUnitId, info);
    } else {
      const ErrorInfo error{knobs.loadErrorCode, knobs.loadErrorCode == kErrorNoFill ? "No Fill" : "Stand-in load failure"};
      Report(format, "OnAdLoadFailedEvent", adUnitId, {{"code", error.code}, {"message", error.message}});
      Events(format).OnAdLoadFailedEvent.Invoke(adUnitId, error);
    }
  });
}

bool MediationStandIn::IsAdReady(AdFormat format, const std::string& adUnitId) const {
  return ready_.count({static_cast<int>(format), adUnitId}) != 0;
}

void MediationStandIn::ShowAd(AdFormat format, const std::string& adUnitId, const std::string& placement,
                              const std::string& customData) {
  ServiceEvents::Record("mediation", "ShowAd",
                        {{"format", AdFormatName(format)}, {"ad_unit_id", adUnitId}, {"placement", placement}, {"custom_data", customData}});
  const auto key = std::pair{static_cast<int>(format), adUnitId};
  const auto it = ready_.find(key);
  const AdFormatKnobs knobs = KnobsOf(format);
  // Reports a failure on a later frame, with copies of everything it needs. ShowAd returns right
  // after calling it, so a refused show leaves showing_ and the game's clock as they were.
  auto fail = [this, format, adUnitId](int code, AdInfo info) {
    MainThread::Later(0, [this, format, adUnitId, code, info] {
      const char* message = code == kErrorFullscreenAdAlreadyShowing ? "Another full-screen ad is showing"
                            : code == kErrorFullscreenAdNotReady      ? "No ad is ready for this unit"
                                                                      : "Stand-in display failure";
      const ErrorInfo error{code, message};
      Report(format, "OnAdDisplayFailedEvent", adUnitId, {{"code", code}, {"message", error.message}});
      Events(format).OnAdDisplayFailedEvent.Invoke(adUnitId, error, info);
    });
  };
  // This refusal and the next come before the erase, so an advert that is ready stays ready for a
  // later attempt.
  if (showing_) return fail(kErrorFullscreenAdAlreadyShowing, {});
  if (!FullScreenFormat(format) || it == ready_.end()) return fail(kErrorFullscreenAdNotReady, {});
  // Copied before the erase, which invalidates the iterator.
  AdInfo info = it->second;
  info.placement = placement;
  ready_.erase(it);  // an advert is shown once
  // A display failure still uses the advert up: the unit needs another LoadAd before it can be
  // shown.
  if (knobs.displayFails) return fail(knobs.displayErrorCode, info);

  // The last field saves the game's time scale for CloseFullScreen, so this has to run before the
  // scale is set to zero.
  showing_ = Showing{format, info, knobs.countdown, false, engine::Time::timeScale};
  // The game below stops as it would under another activity: its clock stands still.
  engine::Time::timeScale = 0;
  Layer().OpenFullScreen({format, adUnitId, placement, info.networkName, knobs.countdown});
  // Display and revenue share one callback, so listeners hear of the impression before its
  // payment.
  MainThread::Later(0, [this, format, info] {
    Report(format, "OnAdDisplayedEvent", info.adUnitIdentifier, {{"placement", info.placement}});
    Events(format).OnAdDisplayedEvent.Invoke(info.adUnitIdentifier, info);
    Report(format, "OnAdRevenuePaidEvent", info.adUnitIdentifier,
           {{"revenue", info.revenue}, {"network", info.networkName}, {"placement", info.placement}});
    Events(format).OnAdRevenuePaidEvent.Invoke(info.adUnitIdentifier, info);
  });
}

void MediationStandIn::CloseFullScreen() {
  if (!showing_) return;
  // Copied and cleared first: a repeated close signal, even one raised while the layer is closing,
  // finds showing_ empty and returns. ShowAd accepts another advert from here on, before the
  // hidden event has gone out.
  const Showing s = *showing_;
  showing_.reset();
  Layer().CloseFullScreen();
  // Brings back the scale from before the advert; a value set while it was open is overwritten.
  engine::Time::timeScale = s.savedTimeScale;
  MainThread::Later(0, [this, s] {
    Report(s.format, "OnAdHiddenEvent", s.info.adUnitIdentifier, {{"reward_granted", s.rewardGranted}});
    Events(s.format).OnAdHiddenEvent.Invoke(s.info.adUnitIdentifier, s.info);
  });
  // Scheduled after the hidden event, so listeners get the reward second.
  if (s.format == AdFormat::Rewarded && s.rewardGranted && KnobsOf(s.format).rewardAfterClose) ReportReward(s.info);
}

void MediationStandIn::SetLocalExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& name,
                                              const BidObject& value) {
  ServiceEvents::Record("mediation", "SetLocalExtraParameter",
                        {{"format", AdFormatName(format)}, {"ad_unit_id", adUnitId}, {"name", name}, {"value", BidJson(value)}});
}

// ---------------------------------------------------------------- views

void MediationStandIn::CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) {
  ServiceEvents::Record("mediation", "CreateAdView",
                        {{"format", AdFormatName(format)}, {"ad_unit_id", adUnitId}, {"position", AdViewPositionName(position)}});
  View v;
  v.id = ++viewIds_;
  v.format = format;
  v.position = position;
  // Creating a unit again replaces its view, hidden and unloaded by default or not, and the new id
  // makes the old view's pending loads, refreshes and collapses drop out.
  views_[adUnitId] = v;
  // A created view loads by itself.
  LoadView(adUnitId);
}

// Loads a creative for an existing view, at creation and at each refresh; at() throws for an
// unknown unit, so callers make sure it is there. When a load fails, the view keeps the creative
// it had.
void MediationStandIn::LoadView(const std::string& adUnitId) {
  View& v = views_.at(adUnitId);
  const AdFormat format = v.format;
  const int id = v.id;
  const AdFormatKnobs knobs = KnobsOf(format);
  const bool fills = NextLoadFills(format);
  const AdInfo info = InfoFor(format, adUnitId);
  MainThread::Later(knobs.loadDelay, [this, adUnitId, id, format, fills, info, knobs] {
    const auto it = views_.find(adUnitId);
    if (it == views_.end() || it->second.id != id) return;  // destroyed meanwhile
    View& view = it->second;
    if (!fills) {
      const ErrorInfo error{knobs.loadErrorCode, knobs.loadErrorCode == kErrorNoFill ? "No Fill" : "Stand-in load failure"};
      Report(format, "OnAdLoadFailedEvent", adUnitId, {{"code", error.code}, {"message", error.message}});
      Events(format).OnAdLoadFailedEvent.Invoke(adUnitId, error);
      return;  // the next refresh tries again
    }
    view.loaded = true;
    view.info = info;
    // Each filled load makes an impression due. It is paid below if the view is on screen,
    // otherwise when ShowAdView next reveals it.
    view.impressionDue = true;
    Report(format, "OnAdLoadedEvent", adUnitId, {{"network", info.networkName}});
    Events(format).OnAdLoadedEvent.Invoke(adUnitId, info);
    if (view.visible) {
      DrawView(adUnitId);
      ViewImpression(adUnitId);
    }
  });
}

// Starts the refresh timer and makes any earlier one stale by raising the view's number, even when
// it then returns without a new timer. Say a show raises it from 0 to 1: the timer carries 1. A
// hide makes it 2, so that timer finds a mismatch and ends, and the next show starts one with 3.
void MediationStandIn::ScheduleRefresh(const std::string& adUnitId) {
  View& v = views_.at(adUnitId);
  const float every = KnobsOf(v.format).refresh;
  const int refresh = ++v.refreshes;
  if (every <= 0 || !v.autoRefresh || !v.visible) return;
  const int id = v.id;
  MainThread::Later(every, [this, adUnitId, id, refresh] {
    const auto it = views_.find(adUnitId);
    if (it == views_.end() || it->second.id != id || it->second.refreshes != refresh) return;
    // The next timer is set without waiting for this load's answer, so a failed load does not
    // break the chain.
    LoadView(adUnitId);
    ScheduleRefresh(adUnitId);
  });
}

// Hands the layer the view's complete state each time, so a new color or position needs no
// separate path. It may run before anything has loaded; the layer is then told loaded = false.
void MediationStandIn::DrawView(const std::string& adUnitId) {
  const View& v = views_.at(adUnitId);
  StandInAdLayer::ViewAd ad;
  ad.format = v.format;
  ad.adUnitId = adUnitId;
  ad.networkName = v.info.networkName;
  ad.position = v.position;
  ad.background = v.background;
  if (v.format == AdFormat::Mrec) ad.width = 300, ad.height = 250;
  else if (k_.tablet) ad.width = 728, ad.height = 90;
  else ad.width = 320, ad.height = 50;
  ad.loaded = v.loaded;
  Layer().ShowView(ad);
}

// Pays once per loaded creative: load, show, hide and show again give one revenue event, and the
// next filled refresh makes another due. The flag is cleared before the event is scheduled, so a
// second call in the same frame adds nothing.
void MediationStandIn::ViewImpression(const std::string& adUnitId) {
  View& v = views_.at(adUnitId);
  if (!v.impressionDue) return;
  v.impressionDue = false;
  const AdFormat format = v.format;
  const AdInfo info = v.info;
  MainThread::Later(0, [this, format, info] {
    Report(format, "OnAdRevenuePaidEvent", info.adUnitIdentifier, {{"revenue", info.revenue}, {"network", info.networkName}});
    Events(format).OnAdRevenuePaidEvent.Invoke(info.adUnitIdentifier, info);
  });
}

void MediationStandIn::SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) {
  ServiceEvents::Record("mediation", "SetBannerBackgroundColor", {{"ad_unit_id", adUnitId}, {"color", ColorJson(color)}});
  const auto it = views_.find(adUnitId);
  if (it == views_.end()) return;
  // Kept for a hidden view too, whose next DrawView picks it up.
  it->second.background = color;
  if (it->second.visible) DrawView(adUnitId);
}

void MediationStandIn::SetBannerExtraParameter(const std::string& adUnitId, const std::string& name, const std::string& value) {
  ServiceEvents::Record("mediation", "SetBannerExtraParameter", {{"ad_unit_id", adUnitId}, {"name", name}, {"value", value}});
}

void MediationStandIn::ShowAdView(AdFormat format, const std::string& adUnitId) {
  ServiceEvents::Record("mediation", "ShowAdView", {{"format", AdFormatName(format)}, {"ad_unit_id", adUnitId}});
  const auto it = views_.find(adUnitId);
  // Showing a visible view again changes nothing, so repeated calls do not push its refresh timer
  // back.
  if (it == views_.end() || it->second.visible) return;
  it->second.visible = true;
  DrawView(adUnitId);
  // If nothing has loaded yet, LoadView's callback sees the view visible and pays the impression
  // itself.
  if (it->second.loaded) ViewImpression(adUnitId);
  ScheduleRefresh(adUnitId);
}

void MediationStandIn::HideAdView(AdFormat format, const std::string& adUnitId) {
  ServiceEvents::Record("mediation", "HideAdView", {{"format", AdFormatName(format)}, {"ad_unit_id", adUnitId}});
  const auto it = views_.find(adUnitId);
  if (it == views_.end()) return;
  it->second.visible = false;
  // Makes the pending refresh timer stale. A load already under way still completes, and its
  // impression stays due until the view is shown.
  ++it->second.refreshes;
  if (layer_) layer_->HideView(adUnitId);
}

void MediationStandIn::DestroyAdView(AdFormat format, const std::string& adUnitId) {
  ServiceEvents::Record("mediation", "DestroyAdView", {{"format", AdFormatName(format)}, {"ad_unit_id", adUnitId}});
  if (layer_) layer_->HideView(adUnitId);
  // Loads, refreshes and collapses still pending find no view, or one with another id, and return.
  views_.erase(adUnitId);
}

void MediationStandIn::UpdateBannerPosition(const std::string& adUnitId, AdViewPosition position) {
  ServiceEvents::Record("mediation", "UpdateBannerPosition", {{"ad_unit_id", adUnitId}, {"position", AdViewPositionName(position)}});
  const auto it = views_.find(adUnitId);
  if (it == views_.end()) return;
  it->second.position = position;
  if (it->second.visible) DrawView(adUnitId);
}

void MediationStandIn::StartAdViewAutoRefresh(AdFormat format, const std::string& adUnitId) {
  ServiceEvents::Record("mediation", "StartAdViewAutoRefresh", {{"format", AdFormatName(format)}, {"ad_unit_id", adUnitId}});
  const auto it = views_.find(adUnitId);
  // When refreshing is already on, the running timer keeps its time. For a hidden view
  // ScheduleRefresh sets no timer; ShowAdView does that later.
  if (it == views_.end() || it->second.autoRefresh) return;
  it->second.autoRefresh = true;
  ScheduleRefresh(adUnitId);
}

void MediationStandIn::StopAdViewAutoRefresh(AdFormat format, const std::string& adUnitId) {
  ServiceEvents::Record("mediation", "StopAdViewAutoRefresh", {{"format", AdFormatName(format)}, {"ad_unit_id", adUnitId}});
  const auto it = views_.find(adUnitId);
  if (it == views_.end()) return;
  it->second.autoRefresh = false;
  // Clearing the flag alone would let one more load through, since the pending timer compares only
  // the id and this number.
  ++it->second.refreshes;
}

// ---------------------------------------------------------------- bidding

namespace {

// One bid request with its own copy of the knobs. It has to be owned by a shared_ptr, because
// LoadAd takes a weak reference to itself for the delayed answer.
class BidRequestStandIn final : public IBidRequest, public std::enable_shared_from_this<BidRequestStandIn> {
 public:
  BidRequestStandIn(StandInKnobs::Bidding knobs, BidKind kind, int width, int height, std::string slotId)
      : k_(std::move(knobs)), kind_(kind), width_(width), height_(height), slot_(std::move(slotId)) {}
  // Replaces both listeners; either may be empty. They are looked up when the answer arrives, so
  // they can still be set after LoadAd.
  void SetListeners(std::function<void(const BidResponse&)> onSuccess, std::function<void(const BidError&)> onFailure) override {
    onSuccess_ = std::move(onSuccess);
    onFailure_ = std::move(onFailure);
  }
  void LoadAd() override {
    ServiceEvents::Record("bidding", "LoadBid", {{"kind", BidKindName(kind_)}, {"slot_id", slot_}, {"width", width_}, {"height", height_}});
    if (k_.bid == Outcome::Never) return;
    // Weak, so a pending answer does not keep alive a request its owner has dropped; the answer is
    // then lost.
    const std::weak_ptr<BidRequestStandIn> self = weak_from_this();
    MainThread::Later(k_.bidDelay, [self] {
      // Holding the locked pointer keeps the request alive through the listener, even if that
      // releases the last other reference.
      const auto me = self.lock();
      if (!me || me->disposed_) return;
      if (me->k_.bid == Outcome::Success) {
        const BidResponse r{me->slot_, BidKindName(me->kind_), me->width_, me->height_, "test-price-point"};
        if (me->onSuccess_) me->onSuccess_(r);
      } else {
        const BidError e{-1, me->k_.bidError};
        if (me->onFailure_) me->onFailure_(e);
      }
    });
  }
  // Silences pending and later answers; the object itself lives on until its owners release it.
  void Dispose() override {
    ServiceEvents::Record("bidding", "DisposeBid", {{"kind", BidKindName(kind_)}, {"slot_id", slot_}});
    disposed_ = true;
  }

 private:
  StandInKnobs::Bidding k_;
  BidKind kind_;
  int width_, height_;
  std::string slot_;
  bool disposed_ = false;
  std::function<void(const BidResponse&)> onSuccess_;
  std::function<void(const BidError&)> onFailure_;
};

}  // namespace

const char* BidKindName(BidKind kind) {
  switch (kind) {
    case BidKind::Interstitial: return "interstitial";
    case BidKind::Video: return "video";
    case BidKind::Banner: return "banner";
  }
  return "unknown";
}

void BiddingStandIn::Initialize(const std::string& appId) {
  ServiceEvents::Record("bidding", "Initialize", {{"app_id", appId}});
  // An empty app id fails whatever the knob says. The result is known at once, with no event to
  // follow.
  initialized_ = k_.initSucceeds && !appId.empty();
}

// This setter and the three after it are recorded and change nothing else.
void BiddingStandIn::SetTestMode(bool on) { ServiceEvents::Record("bidding", "SetTestMode", {{"on", on}}); }
void BiddingStandIn::EnableLogging(bool on) { ServiceEvents::Record("bidding", "EnableLogging", {{"on", on}}); }
void BiddingStandIn::SetMediationNetwork(const std::string& network) {
  ServiceEvents::Record("bidding", "SetMediationNetwork", {{"network", network}});
}
void BiddingStandIn::UseGeoLocation(bool on) { ServiceEvents::Record("bidding", "UseGeoLocation", {{"on", on}}); }

// The caller receives the only lasting reference and must keep it until the answer has come.
std::shared_ptr<IBidRequest> BiddingStandIn::CreateBidRequest(BidKind kind, int width, int height, const std::string& slotId) {
  ServiceEvents::Record("bidding", "CreateBidRequest", {{"kind", BidKindName(kind)}, {"slot_id", slotId}, {"width", width}, {"height", height}});
  return std::make_shared<BidRequestStandIn>(k_, kind, width, height, slotId);
}

}  // namespace platform
