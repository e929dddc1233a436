#pragma once
// How the stand-ins answer: a callable delivered on the main thread once the game clock has
// moved on by the delay. A delay of zero still answers on a later frame, never inside the
// call that asked, as the real SDKs do. Answers due in the same frame come in the order they
// were asked for, so a run on fixed steps is repeatable.
#include <functional>

namespace platform {

class MainThread {
 public:
  static void Later(float delaySeconds, std::function<void()> answer);
};

}  // namespace platform
