#pragma once
// The register of process-wide records: every record of static values (the clock, input, the
// game state, the language, the progress store's flags, ...) is listed here once, with how to
// put it back to what a fresh process holds and how to show it to the automation driver. Tests
// start from a fresh process with one call to ResetAll, so no fixture has to remember which
// statics exist; the driver's "state" command reads the same list.
//
// A record registers itself from its own header (see Register), so any program that can touch
// the record has it in the list.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ProcessState {
 public:
  using Reset = std::function<void()>;
  // Writes the record's values into `out` (a reference, so this header needs no JSON library).
  using Inspect = std::function<void(nlohmann::json& out)>;

  // Adds or replaces a record; true, so that a header can register with a static member:
  //   static inline const bool registered_ = ProcessState::Register("Name", &Reset, &Json);
  // Either function may be empty: a record with no reset only shows itself, and the reverse.
  static bool Register(const std::string& name, Reset reset, Inspect inspect = {});
  static void Unregister(const std::string& name);
  static bool Has(const std::string& name);

  // Destroys every scene object first (their teardown may still read the records), then
  // resets every record, so the process looks freshly started.
  static void ResetAll();

  // The record's values for the driver; nothing when there is no such record or it does not
  // show itself.
  static std::optional<nlohmann::json> Show(const std::string& name);
  static std::vector<std::string> Names();
};

}  // namespace engine
