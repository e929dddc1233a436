#pragma once
// The record of every call the game makes into an outside SDK: one JSON object a line in
// services.jsonl of the data folder (appended across runs; past 4 MB it is moved
// to services.jsonl.1 when a run opens it) and kept in memory for the
// driver's "events" command, which reads from a cursor like "log". This is what a tester
// compares with what a phone build would have sent.
//
// A line holds its number in this run, the frame and the game clock, the SDK, the call and
// its arguments: {"n":3,"frame":12,"time":0.2,"sdk":"analytics","call":"SetUserId","args":{...}}.
// Nothing in it comes from the wall clock, so a seeded run on fixed steps is repeatable to the
// byte.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ProcessState.h"

namespace platform {

class ServiceEvents {
 public:
  // Appends to this file from now on (created when missing); empty stops writing. Also offers
  // the driver its "events" command.
  static void Open(const std::string& path);
  static const std::string& Path();

  static void Record(const std::string& sdk, const std::string& call, nlohmann::json args = nlohmann::json::object());
  // Every event of this run, in order.
  static const std::vector<nlohmann::json>& All();
  // The events of one SDK and call, for tests.
  static std::vector<nlohmann::json> Calls(const std::string& sdk, const std::string& call);
  static std::size_t Count(const std::string& sdk, const std::string& call);

  static void Reset();
  static void Show(nlohmann::json& out);
  static inline const bool registered_ = engine::ProcessState::Register("ServiceEvents", &Reset, &Show);
};

}  // namespace platform
