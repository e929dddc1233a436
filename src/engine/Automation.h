#pragma once
// The game's own test robot: one JSON command a line in, one JSON reply a line out. Time runs
// only when asked ("step"). The front end supplies stepping and screenshots; the "state"
// command shows the records of ProcessState.
#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class GameObject;

struct AutomationHost {
  std::function<void()> stepFrame;                        // runs one frame of the fixed step
  std::function<bool(const std::string& file)> screenshot; // writes a PNG of the last frame
  std::function<void()> quit;                              // flushes and ends the process
};

class Automation {
 public:
  explicit Automation(AutomationHost host);
  // Answers one command. Never throws; errors come back as {"ok":false,"error":...}.
  nlohmann::json Handle(const nlohmann::json& command);
  nlohmann::json HandleLine(const std::string& line);
  // Reads commands until "quit" or the end of input.
  void Run(std::istream& in, std::ostream& out);
  bool quitRequested() const { return quit_; }

  // Drawn bounds of an object in screen pixels, origin top-left: x, y, w, h.
  static bool ScreenRect(const GameObject* obj, float out[4]);
  static GameObject* Resolve(const std::string& path);

  // Commands offered by the floors above the engine (the stand-in SDKs' "events"), so the
  // engine need not know them. The handler gets the whole command and returns the reply's
  // fields; a thrown error becomes {"ok":false}. A name the driver knows itself is refused.
  using CommandHandler = std::function<nlohmann::json(const nlohmann::json& command)>;
  static bool RegisterCommand(const std::string& name, CommandHandler handler);
  static void UnregisterCommand(const std::string& name);

 private:
  nlohmann::json Step(int frames);
  nlohmann::json Get(GameObject* obj, const std::string& what);
  AutomationHost host_;
  bool quit_ = false;
};

}  // namespace engine
