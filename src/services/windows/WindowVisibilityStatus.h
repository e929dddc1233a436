#pragma once
// Where a service window stands: coming up, up, going away, gone. A window that was just
// created holds Opening until its owner initialises it, which is why an uninitialised window
// refuses to open.
namespace vorne {

enum class WindowVisibilityStatus : int { Opening = 0, Opened = 1, Closing = 2, Closed = 3 };

constexpr const char* WindowVisibilityStatusName(WindowVisibilityStatus s) {
  switch (s) {
    case WindowVisibilityStatus::Opening: return "Opening";
    case WindowVisibilityStatus::Opened: return "Opened";
    case WindowVisibilityStatus::Closing: return "Closing";
    case WindowVisibilityStatus::Closed: return "Closed";
  }
  return "Unknown";
}

}  // namespace vorne
