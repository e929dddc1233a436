/*
 * Keeps one map from record name to its callbacks, which registration fills and the other calls
 * read. ResetAll works in three stages: the runtime is shut down, the engine's own records are
 * reset, then each registered reset runs in name order. Show runs one record's inspect callback on
 * a fresh JSON value.
 */
#include "engine/ProcessState.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Time.h"

namespace engine {
namespace {

struct Record {
  ProcessState::Reset reset;
  ProcessState::Inspect inspect;
};

// Local static, built on first use, so registrations made while other globals initialise find it
// ready.
std::map<std::string, Record>& Records() {
  static std::map<std::string, Record> records;
  return records;
}

// The engine's own records, listed where they are reset so none is forgotten.
void ResetEngine() {
  Time::Reset();
  Input::Reset();
  EventSystem::Reset();
  Screen::SetSize(450, 975);
  Screen::ClearSafeArea();
  Application::OverrideSystemLanguage("");
}

}  // namespace

bool ProcessState::Register(const std::string& name, Reset reset, Inspect inspect) {
  // Replaces both callbacks: registering a name again without an inspect drops the earlier one.
  Records()[name] = Record{std::move(reset), std::move(inspect)};
  return true;
}

void ProcessState::Unregister(const std::string& name) { Records().erase(name); }

bool ProcessState::Has(const std::string& name) { return Records().count(name) != 0; }

void ProcessState::ResetAll() {
  Runtime::Get().Shutdown();
  ResetEngine();
  for (auto& [name, record] : Records()) {
    // Calling an empty std::function would throw.
    if (record.reset) record.reset();
  }
}

std::optional<nlohmann::json> ProcessState::Show(const std::string& name) {
  const auto it = Records().find(name);
  if (it == Records().end() || !it->second.inspect) return std::nullopt;
  nlohmann::json out;
  it->second.inspect(out);
  return out;
}

std::vector<std::string> ProcessState::Names() {
  std::vector<std::string> names;
  for (const auto& [name, record] : Records()) names.push_back(name);
  return names;
}

}  // namespace engine
