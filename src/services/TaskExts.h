#pragma once
// The kit's rule for the outside SDKs' asynchronous calls: a continuation that fails while
// handling a task's result is written to the log as an exception instead of being lost.
#include <exception>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "platform/Task.h"

namespace vorne {

struct TaskExts {
  // Wraps a continuation so that whatever it throws is logged rather than passed on.
  template <class T>
  static platform::Continuation<T> LogExceptionIfFaulted(platform::Continuation<T> continuation) {
    return [continuation = std::move(continuation)](const platform::TaskResult<T>& task) {
      try {
        if (continuation) continuation(task);
      } catch (const std::exception& e) {
        engine::Debug::LogException(e.what());
      }
    };
  }
};

}  // namespace vorne
