#pragma once
// A list of listeners, as buttons and sliders expose them.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t Count() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    // A listener may add or clear listeners; call the ones present now.
    auto copy = listeners_;
    for (auto& l : copy) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
