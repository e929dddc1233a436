#pragma once
// The in-game debug options package a phone build starts when the kit's settings ask for it
// (ENABLE_SR_DEBUGGER): the testers' console on the device. Which package, and what it shows,
// is the platform's choice. This build's stand-in has no screen of its own, since the service
// debugger shows the kit's state and the log file and the driver carry the whole log; it
// records that it was started, once per process.
namespace platform {

class IDebugOptions {
 public:
  virtual ~IDebugOptions() = default;
  virtual void Start() = 0;
  virtual bool IsStarted() const = 0;
};

}  // namespace platform
