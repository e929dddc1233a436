// The older installation's preferences file, as the stand-in reader reports it. Whatever the
// file: every reported entry is a typed message whose argument the converter splits back into
// a key and a value (one colon for numbers, a switch as 0 or 1); a damaged file reports
// nothing but the end; the completion message comes once, last; and the reader delivers
// exactly those messages, one a frame, to the object it was given.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "platform/Messages.h"
#include "platform/Sdk.h"
#include "platform/StandIns.h"

using platform::LegacyPrefsStandIn;

namespace {

constexpr const char* kComplete = "SharedPreferenceMigrationComplete";

class Receiver : public engine::BehaviourOf<Receiver>, public platform::MessageReceiver {
 public:
  static constexpr const char* kTypeName = "FuzzReceiver";
  std::vector<std::string> got;
  bool ReceiveMessage(const std::string& method, const std::string& argument) override {
    got.push_back(method + "(" + argument + ")");
    return true;
  }
};

void CheckEntry(const LegacyPrefsStandIn::Message& m) {
  static const std::set<std::string> kinds = {"OnSharedPrefInt", "OnSharedPrefLong", "OnSharedPrefFloat",
                                              "OnSharedPrefString", "OnSharedPrefBool"};
  fuzz::Check(kinds.count(m.method) == 1, "an entry is reported by one of the typed methods");
  const std::size_t colon = m.argument.find(':');
  fuzz::Check(colon != std::string::npos && colon > 0, "an entry's argument is a key, a colon and a value");
  // The converter reads a value up to the next colon: a number must not hold one.
  if (m.method != "OnSharedPrefString")
    fuzz::Check(m.argument.find(':', colon + 1) == std::string::npos, "a typed entry has one colon");
  if (m.method == "OnSharedPrefBool") {
    const std::string value = m.argument.substr(colon + 1);
    fuzz::Check(value == "0" || value == "1", "a switch is reported as 0 or 1");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  const std::string xml(reinterpret_cast<const char*>(data), size);

  std::string problem;
  const std::vector<LegacyPrefsStandIn::Message> messages = LegacyPrefsStandIn::MessagesFor(xml, problem);
  fuzz::Check(!messages.empty() && messages.back().method == kComplete && messages.back().argument.empty(),
              "the completion message comes last");
  for (std::size_t i = 0; i + 1 < messages.size(); ++i) {
    fuzz::Check(messages[i].method != kComplete, "the completion message comes once");
    CheckEntry(messages[i]);
  }
  if (!problem.empty()) fuzz::Check(messages.size() == 1, "a damaged file reports nothing but the end");

  // The same file read through the stand-in reader: the same messages, one a frame.
  engine::ProcessState::ResetAll();
  fuzz::ClearScratch();
  engine::Application::SetPersistentDataPath(fuzz::ScratchDir());
  {
    std::ofstream out(fuzz::ScratchDir() + "/shared_prefs.xml", std::ios::binary);
    out << xml;
  }
  auto* receiver = engine::GameObject::Create("Hub")->AddComponent<Receiver>();
  platform::ILegacyPrefsReader& reader = platform::Sdk::LegacyPrefs();
  fuzz::Check(reader.Create(LegacyPrefsStandIn::kClassName), "the reader is created");
  reader.GetSharedPreferences("Hub");
  std::vector<std::string> want;
  for (const auto& m : messages) want.push_back(m.method + "(" + m.argument + ")");
  for (std::size_t frame = 1; frame <= messages.size() + 2; ++frame) {
    engine::Runtime::Get().Frame(1.f / 60.f);
    fuzz::Check(receiver->got.size() == std::min(frame, messages.size()), "one message a frame");
  }
  fuzz::Check(receiver->got == want, "the reader delivers the file's messages in order");
  engine::ProcessState::ResetAll();
  return 0;
}
