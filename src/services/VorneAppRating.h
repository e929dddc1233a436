#pragma once
// The store rating prompt's component, created when the hub wakes with the hub as the host of
// its timed sequences. The prompt itself (preparing and launching the store's flow) builds on
// this.
namespace engine {
class Behaviour;
}

namespace vorne {

class VorneAppRating {
 public:
  explicit VorneAppRating(engine::Behaviour* host) : host_(host) {}
  engine::Behaviour* host() const { return host_; }

 private:
  engine::Behaviour* host_;
};

}  // namespace vorne
