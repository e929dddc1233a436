#pragma once
// The result of an outside SDK's asynchronous call, as its continuation sees it on the main
// thread: still pending (a continuation can be handed a task that has not finished), ran to
// completion, faulted (with the exception's message) or cancelled, and the value.
// Continuations are plain callables taking the result.
#include <functional>
#include <string>

namespace platform {

enum class TaskStatus { Pending, RanToCompletion, Faulted, Canceled };

template <class T>
struct TaskResult {
  TaskStatus status = TaskStatus::RanToCompletion;
  T result{};
  std::string exception;  // message of the fault

  bool IsCompleted() const { return status != TaskStatus::Pending; }
  bool IsFaulted() const { return status == TaskStatus::Faulted; }
  bool IsCanceled() const { return status == TaskStatus::Canceled; }
};

// For tasks that carry no value.
struct Unit {};

template <class T>
using Continuation = std::function<void(const TaskResult<T>&)>;

}  // namespace platform
