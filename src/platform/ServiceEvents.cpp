/*
 * Records SDK calls as JSON events in memory and, while a file is open, appends each to it as a
 * line. Record is the single place that adds events; the driver command, All, Calls and Count read
 * the list in memory, so they see an event even when its write failed. Open changes the file but
 * keeps the events, while Reset drops both.
 */
#include "platform/ServiceEvents.h"

#include "engine/Automation.h"
#include "engine/FileRotation.h"
#include "engine/Log.h"
#include "engine/SafeFile.h"
#include "engine/Time.h"

namespace platform {
namespace {

struct State {
  std::vector<nlohmann::json> events;
  std::string path;
  engine::LineFile file;
};

State& S() {
  static State s;
  return s;
}

// The cursor is an index into the list: with 5 events, since 3 returns events 3 and 4 and next 5,
// and asking again from 5 returns an empty array.
nlohmann::json EventsCommand(const nlohmann::json& cmd) {
  const auto& events = S().events;
  const std::size_t since = cmd.value("since", std::size_t{0});
  nlohmann::json out = nlohmann::json::array();
  for (std::size_t i = since; i < events.size(); ++i) out.push_back(events[i]);
  return {{"events", std::move(out)}, {"next", events.size()}};
}

}  // namespace

void ServiceEvents::Open(const std::string& path) {
  State& s = S();
  // Closed before the rotation, which may move the very file that was open until now.
  s.file.Close();
  s.path = path;
  if (!path.empty()) {
    if (engine::RotateIfLarger(path)) engine::Debug::Log("Service events of earlier runs moved to " + path + ".1");
    if (!s.file.Open(path)) engine::Debug::LogWarning("Service events cannot be written to " + path);
  }
  // Registered for an empty path too, because the events in memory can be read without a file.
  engine::Automation::RegisterCommand("events", &EventsCommand);
}

const std::string& ServiceEvents::Path() { return S().path; }

void ServiceEvents::Record(const std::string& sdk, const std::string& call, nlohmann::json args) {
  State& s = S();
  // The number is the list's size before the push, so it equals the event's index and fits the
  // cursor of the command.
  nlohmann::json e = {{"n", s.events.size()},
                      {"frame", engine::Time::frameCount},
                      {"time", engine::Time::timeAsDouble},
                      {"sdk", sdk},
                      {"call", call},
                      {"args", std::move(args)}};
  if (s.file.IsOpen()) {
    // Each event is one whole line or none; after a failed write the next event is tried again.
    const std::size_t lostBefore = s.file.lost();
    // Indent -1 keeps the JSON on one line, and invalid UTF-8 is replaced instead of making dump
    // throw.
    if (s.file.Append(e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) {
      if (lostBefore > 0)
        engine::Debug::Log("Service events are appended to " + s.path + " again; " + std::to_string(lostBefore) +
                           (lostBefore == 1 ? " event" : " events") + " could not be written there");
    } else if (lostBefore == 0) {
      engine::Debug::LogWarning("Service events could not be appended to " + s.path + " (" + s.file.lastError() + ")");
    }
  }
  // Comes last because the event is moved away here and the dump above still needs it.
  s.events.push_back(std::move(e));
}

const std::vector<nlohmann::json>& ServiceEvents::All() { return S().events; }

std::vector<nlohmann::json> ServiceEvents::Calls(const std::string& sdk, const std::string& call) {
  std::vector<nlohmann::json> out;
  for (const auto& e : S().events)
    if (e["sdk"] == sdk && e["call"] == call) out.push_back(e);
  return out;
}

std::size_t ServiceEvents::Count(const std::string& sdk, const std::string& call) { return Calls(sdk, call).size(); }

void ServiceEvents::Reset() {
  State& s = S();
  s.events.clear();
  s.file.Close();
  s.path.clear();
}

void ServiceEvents::Show(nlohmann::json& out) {
  out = {{"count", S().events.size()}, {"file", S().path}};
}

}  // namespace platform
