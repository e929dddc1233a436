#pragma once
// How the stand-in SDKs behave, read from one JSON file (assets/config/services.json by
// default, --services FILE otherwise): how long each answer takes on the game clock, which
// starts succeed, the analytics instance id, the remote values and how the fetch ends, fill
// and load failures per advert format, the store's update and review answers, and where the
// older installation's preferences are, and how the stand-in adverts behave (fill, failures,
// revenue, countdowns). The defaults of this record are the quickest well-behaved world:
// everything answers at once (on the next frame) and succeeds.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/StoreSdk.h"

namespace platform {

enum class Outcome { Success, Failure, Never };  // how an outside call ends
// Unfinished: the continuation runs with the fetch's task not yet completed.
enum class FetchOutcome { Success, Failure, Pending, Unfinished, Never };

struct AdFormatKnobs {
  // Share of loads that fill, 0 to 1 (true 1, false 0). It is dealt evenly, not drawn: at 0.5
  // every second load fills, so a run stays repeatable and the game's random source untouched.
  float fill = 1;
  float loadDelay = 0;          // seconds until a load answers
  int loadErrorCode = 204;      // the code a failed load reports
  int loadFailures = 0;         // the first loads of the run that fail whatever the fill
  bool displayFails = false;    // every show of a loaded advert fails to display
  int displayErrorCode = -4205; // the code a failed display reports
  double revenue = 0;           // US dollars per impression
  std::string network = "Test Network";
  // Full-screen formats: seconds until the close button shows (interstitial) or until the
  // reward is earned (rewarded video).
  float countdown = 0;
  // View formats: seconds between refreshes while shown (each refresh is a new impression);
  // 0 never refreshes.
  float refresh = 0;
  // Rewarded video: its reward event comes just after the video's hidden event, not before it.
  bool rewardAfterClose = false;
  // View formats: a tap on the creative expands the view for this many seconds of game time,
  // then it collapses; 0 never expands.
  float expandSeconds = 0;

  // What a format does when the knobs file says nothing of it.
  static AdFormatKnobs DefaultsFor(const std::string& format);
};

struct StandInKnobs {
  std::optional<std::int64_t> clockStartUtcMs;  // pins the wall clock (see Clock)

  struct Mediation {
    float initDelay = 0;
    Outcome init = Outcome::Success;  // Failure reports an unsuccessful start; Never never reports
    bool testMode = false;
    std::string countryCode = "US";
    bool tablet = false;  // a tablet gets the 728 x 90 banner
    std::map<std::string, AdFormatKnobs> formats;  // "banner", "mrec", "interstitial", "rewarded"
    // The knobs of a format, its defaults when the file gives none.
    AdFormatKnobs For(const std::string& format) const;
  } mediation;

  struct Bidding {
    bool initSucceeds = true;
    float bidDelay = 0;
    Outcome bid = Outcome::Success;  // how a bid request ends
    std::string bidError = "No bid";
  } bidding;

  struct Analytics {
    float dependencyDelay = 0;
    Outcome dependencyCheck = Outcome::Success;
    std::string dependencyError = "Firebase dependencies are not available";
    float instanceIdDelay = 0;
    Outcome instanceId = Outcome::Success;
    std::string instanceIdValue = "5c0f6e2a9b8d4e71a3c2f1e0d9b8a7c6";
  } analytics;

  struct RemoteConfig {
    float defaultsDelay = 0;
    float fetchDelay = 0;
    FetchOutcome fetch = FetchOutcome::Success;
    std::string failureReason = "Error";  // reported with a failed fetch
    float activateDelay = 0;
    std::map<std::string, std::string> values;  // the server's values, as text
  } remoteConfig;

  struct Attribution {
    float attributionDelay = 0;
    std::string network;   // empty: no attribution is reported
    std::string campaign;
    std::string eventFailure;  // not empty: every event tracked after the start fails, for this reason
  } attribution;

  struct Store {
    float delay = 0;
    // The update information: "update_available" true stands for availability 2 and false
    // for 1; "update_availability" gives the number itself and wins when both are set.
    int updateAvailability = 1;
    int availableVersionCode = 0;
    std::optional<int> clientVersionStalenessDays;
    std::string updateError;  // not empty: the request fails with this error name
    // The review half: seconds until a review request answers, the error code name the
    // request or the launch ends with ("" for none), whether taking a request's result throws,
    // and whether a launch shows the rating sheet (false: it ends at once, as a store that
    // has shown its sheet often enough does), under what app name.
    float reviewDelay = 0;
    ReviewErrorCode reviewRequestError = ReviewErrorCode::NoError;
    ReviewErrorCode reviewLaunchError = ReviewErrorCode::NoError;
    bool reviewResultRaises = false;
    bool reviewShowsSheet = true;
    std::string reviewAppName;  // "" shows the application's identifier
  } store;

  struct LegacyPrefs {
    std::string file = "shared_prefs.xml";  // in the data folder
    bool readerAvailable = true;
    float messageDelay = 0;                 // before the first message; one message a frame after
  } legacyPrefs;

  // Reads the knobs from JSON text. Missing members keep their defaults; a member of the wrong
  // kind is named in `problems` and keeps its default.
  static StandInKnobs FromJson(const std::string& text, std::string& problems);
  // Reads a file; a missing or malformed file gives the defaults and a logged line.
  static StandInKnobs Load(const std::string& path);
};

}  // namespace platform
