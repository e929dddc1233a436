#pragma once
// A list of listeners, as buttons and sliders expose them. Adding one gives a handle that can
// take it off again; a raise calls the listeners present when it starts, in the order added.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Handle = std::size_t;
  Handle AddListener(Listener l) {
    listeners_.push_back({++lastHandle_, std::move(l)});
    return lastHandle_;
  }
  // False when no listener has that handle (already removed, or never added).
  bool RemoveListener(Handle h) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->first == h) {
        listeners_.erase(it);
        return true;
      }
    return false;
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t Count() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    // A listener may add or remove listeners; call the ones present now.
    auto copy = listeners_;
    for (auto& l : copy) l.second(args...);
  }

 private:
  std::vector<std::pair<Handle, Listener>> listeners_;
  Handle lastHandle_ = 0;
};

}  // namespace engine
