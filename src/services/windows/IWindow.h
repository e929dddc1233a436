#pragma once
// What the kit knows of any of its windows: it can be initialised, opened and closed, and
// observers follow its visibility status. Observers are called in the order they were attached;
// attaching gives a handle that detaches the observer again.
#include <cstddef>
#include <functional>

#include "services/windows/WindowVisibilityStatus.h"

namespace vorne {

class IWindow;
// An observer of a window's visibility: called with the window whose status changed.
using WindowEvents = std::function<void(IWindow* window)>;

class IWindow {
 public:
  using ObserverHandle = std::size_t;
  virtual ~IWindow() = default;
  virtual ObserverHandle AddVisibilityStatusObserver(WindowEvents value) = 0;
  // False when that observer is not attached.
  virtual bool RemoveVisibilityStatusObserver(ObserverHandle value) = 0;
  virtual WindowVisibilityStatus VisibilityStatus() const = 0;
  virtual void Init() = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
};

}  // namespace vorne
