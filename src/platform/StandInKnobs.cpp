/*
 * Builds a StandInKnobs record from a JSON file. Load reads the text and logs what went wrong;
 * FromJson parses it and walks the sections with a Reader, writing into a record that already
 * holds the defaults. A value that cannot be used adds a note to the problems text and the
 * remaining members are still read, so one bad entry does not cost the rest of the file.
 */
#include "platform/StandInKnobs.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/JsonLimits.h"
#include "engine/JsonMembers.h"
#include "engine/Log.h"

namespace platform {
namespace {

using nlohmann::json;

// The knobs' members by name: the common kinds, and the knobs' own (shares, outcomes by name,
// review error codes, tables). Notes are joined into one line.
class Reader : public engine::JsonMembers {
 public:
  // The note callback holds problems by reference, so that string must outlive the reader. Two
  // notes "a" and "b" end up as "a; b".
  Reader(const json& object, std::string path, std::string& problems)
      : JsonMembers(object, std::move(path), [&problems](const std::string& note) {
          problems += (problems.empty() ? "" : "; ") + note;
        }) {}
  explicit Reader(JsonMembers members) : JsonMembers(std::move(members)) {}

  using JsonMembers::Read;
  // Wraps the base's result again, so that a nested section also offers ReadShare and the Read
  // overloads of this class.
  Reader Child(const std::string& name) const { return Reader(JsonMembers::Child(name)); }

  // A share from 0 to 1, or a switch (true 1, false 0).
  void ReadShare(const char* name, float& out) const {
    if (const json* v = Find(name)) {
      // The switch true gives 1 and the number 0.25 gives 0.25; 1.5 or a text is noted and leaves
      // out as it was.
      if (v->is_boolean()) out = v->get<bool>() ? 1.f : 0.f;
      else if (v->is_number() && v->get<double>() >= 0 && v->get<double>() <= 1) out = v->get<float>();
      else Noted(name, "true, false or a share from 0 to 1");
    }
  }
  void Read(const char* name, Outcome& out) const {
    std::string s;
    // Without this check an absent member would leave s empty and be noted as a wrong name,
    // although leaving a knob out is allowed.
    if (!Find(name)) return;
    Read(name, s);
    if (s == "success") out = Outcome::Success;
    else if (s == "failure") out = Outcome::Failure;
    else if (s == "never") out = Outcome::Never;
    else Noted(name, "\"success\", \"failure\" or \"never\"");
  }
  // Works like the Outcome overload, with "pending" and "unfinished" accepted as well.
  void Read(const char* name, FetchOutcome& out) const {
    std::string s;
    if (!Find(name)) return;
    Read(name, s);
    if (s == "success") out = FetchOutcome::Success;
    else if (s == "failure") out = FetchOutcome::Failure;
    else if (s == "pending") out = FetchOutcome::Pending;
    else if (s == "unfinished") out = FetchOutcome::Unfinished;
    else if (s == "never") out = FetchOutcome::Never;
    else Noted(name, "\"success\", \"failure\", \"pending\", \"unfinished\" or \"never\"");
  }
  void Read(const char* name, ReviewErrorCode& out) const {
    const json* v = Find(name);
    if (!v) return;
    // The kind is tested first because get<std::string> throws on a value that is not a string.
    if (!v->is_string() || !ReviewErrorCodeFromName(v->get<std::string>(), out)) Noted(name, "a review error code name (\"NoError\", \"PlayStoreNotFound\", ...)");
  }
  void Read(const char* name, std::map<std::string, std::string>& out) const {
    const json* v = Find(name);
    if (!v) return;
    if (!v->is_object()) return Noted(name, "an object of texts");
    for (const auto& [key, value] : v->items()) {
      // Texts are copied directly because dump would put quotes around them. Other kinds become
      // their JSON text: 5 becomes "5", true becomes "true", and a nested object its compact JSON.
      if (value.is_string()) out[key] = value.get<std::string>();
      else out[key] = value.dump();  // a number or switch stands for its text
    }
  }
  void Read(const char* name, std::map<std::string, AdFormatKnobs>& out) const {
    const json* v = Find(name);
    if (!v) return;
    if (!v->is_object()) return Noted(name, "an object of formats");
    for (const auto& [format, body] : v->items()) {
      Reader r = Child(name).Child(format);
      // Starts from the defaults of this format, so a partial entry changes just what it names:
      // {"banner": {"fill": 0.5}} still has revenue 0.0012 and refresh 30. The format name is not
      // checked; an unknown one is stored with the general defaults.
      AdFormatKnobs k = AdFormatKnobs::DefaultsFor(format);
      r.ReadShare("fill", k.fill);
      r.Read("load_delay", k.loadDelay);
      r.Read("load_error_code", k.loadErrorCode);
      r.Read("load_failures", k.loadFailures);
      r.Read("display_fails", k.displayFails);
      r.Read("display_error_code", k.displayErrorCode);
      r.Read("revenue", k.revenue);
      r.Read("network", k.network);
      r.Read("countdown", k.countdown);
      r.Read("refresh", k.refresh);
      r.Read("reward_after_close", k.rewardAfterClose);
      r.Read("expand_seconds", k.expandSeconds);
      out[format] = k;
    }
  }
};

}  // namespace

// Full-screen formats get a countdown and view formats a refresh interval; what is not set here
// keeps the value from the struct. Revenue is per impression, so 0.015 amounts to 15 dollars per
// thousand. An unknown name returns the plain struct, with revenue 0.
AdFormatKnobs AdFormatKnobs::DefaultsFor(const std::string& format) {
  AdFormatKnobs k;
  if (format == "interstitial") {
    k.revenue = 0.015;
    k.countdown = 5;
  } else if (format == "rewarded") {
    k.revenue = 0.03;
    k.countdown = 15;
  } else if (format == "banner") {
    k.revenue = 0.0012;
    k.refresh = 30;
  } else if (format == "mrec") {
    k.revenue = 0.004;
    k.refresh = 30;
  }
  return k;
}

// Returns a copy. An entry found here needs no merging, since the reader has already laid the
// file's values over the format's defaults.
AdFormatKnobs StandInKnobs::Mediation::For(const std::string& format) const {
  const auto it = formats.find(format);
  return it == formats.end() ? AdFormatKnobs::DefaultsFor(format) : it->second;
}

StandInKnobs StandInKnobs::FromJson(const std::string& text, std::string& problems) {
  StandInKnobs k;
  // Within the limits: a remote value is kept as its JSON text, and writing a deep one would
  // run off the stack.
  const std::optional<json> doc = engine::ParseJson(text);
  // An array or a bare number parses but has no members to read, so it is turned down like
  // malformed text. The text in problems is replaced here, whereas the notes of the reader are
  // appended to what the caller passed in.
  if (!doc || !doc->is_object()) {
    problems = "not a JSON object";
    return k;
  }
  const Reader root(*doc, "", problems);
  root.Child("clock").Read("utc_start_ms", k.clockStartUtcMs);

  const Reader m = root.Child("mediation");
  m.Read("init_delay", k.mediation.initDelay);
  m.Read("init", k.mediation.init);
  m.Read("test_mode", k.mediation.testMode);
  m.Read("country_code", k.mediation.countryCode);
  m.Read("tablet", k.mediation.tablet);
  m.Read("formats", k.mediation.formats);

  const Reader b = root.Child("bidding");
  b.Read("init_succeeds", k.bidding.initSucceeds);
  b.Read("bid_delay", k.bidding.bidDelay);
  b.Read("bid", k.bidding.bid);
  b.Read("bid_error", k.bidding.bidError);

  const Reader a = root.Child("analytics");
  a.Read("dependency_delay", k.analytics.dependencyDelay);
  a.Read("dependency_check", k.analytics.dependencyCheck);
  a.Read("dependency_error", k.analytics.dependencyError);
  a.Read("instance_id_delay", k.analytics.instanceIdDelay);
  a.Read("instance_id", k.analytics.instanceId);
  a.Read("instance_id_value", k.analytics.instanceIdValue);

  const Reader r = root.Child("remote_config");
  r.Read("defaults_delay", k.remoteConfig.defaultsDelay);
  r.Read("fetch_delay", k.remoteConfig.fetchDelay);
  r.Read("fetch", k.remoteConfig.fetch);
  r.Read("failure_reason", k.remoteConfig.failureReason);
  r.Read("activate_delay", k.remoteConfig.activateDelay);
  // These are kept as text whatever their JSON kind, so 5 and "5" in the file give the same remote
  // value.
  r.Read("values", k.remoteConfig.values);

  const Reader t = root.Child("attribution");
  t.Read("attribution_delay", k.attribution.attributionDelay);
  t.Read("network", k.attribution.network);
  t.Read("campaign", k.attribution.campaign);
  t.Read("event_failure", k.attribution.eventFailure);

  const Reader s = root.Child("store");
  s.Read("delay", k.store.delay);
  bool updateAvailable = false;
  // Must stay ahead of the read of update_availability, which overwrites the same field: with
  // update_available true and update_availability 3, the field becomes 2 and then 3. When the
  // number is absent, the 2 or 1 chosen here stands.
  if (s.Has("update_available")) {
    s.Read("update_available", updateAvailable);
    k.store.updateAvailability = updateAvailable ? 2 : 1;
  }
  s.Read("update_availability", k.store.updateAvailability);
  s.Read("available_version_code", k.store.availableVersionCode);
  s.Read("client_version_staleness_days", k.store.clientVersionStalenessDays);
  s.Read("update_error", k.store.updateError);
  s.Read("review_delay", k.store.reviewDelay);
  s.Read("review_request_error", k.store.reviewRequestError);
  s.Read("review_launch_error", k.store.reviewLaunchError);
  s.Read("review_result_raises", k.store.reviewResultRaises);
  s.Read("review_shows_sheet", k.store.reviewShowsSheet);
  s.Read("review_app_name", k.store.reviewAppName);

  const Reader l = root.Child("legacy_prefs");
  l.Read("file", k.legacyPrefs.file);
  l.Read("reader_available", k.legacyPrefs.readerAvailable);
  l.Read("message_delay", k.legacyPrefs.messageDelay);
  return k;
}

// Does not fail towards the caller: without a readable file it returns the default record, and
// with a faulty one it returns whatever could be read.
StandInKnobs StandInKnobs::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Debug::LogWarning("Stand-in services: no knobs file at " + path + ", every service answers at once");
    return {};
  }
  std::ostringstream text;
  // An empty file inserts nothing, so the text stays empty, fails to parse and is reported as not
  // being a JSON object.
  text << in.rdbuf();
  std::string problems;
  StandInKnobs k = FromJson(text.str(), problems);
  if (!problems.empty())
    engine::Debug::LogWarning("Stand-in services: " + path + ": " + problems + " (defaults used there)");
  return k;
}

}  // namespace platform
