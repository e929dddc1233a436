#include "engine/ui/DrawAhead.h"

#include <utility>

namespace engine {
namespace {

std::vector<Ref<GameObject>>& Requests() {
  static std::vector<Ref<GameObject>> requests;
  return requests;
}

}  // namespace

void DrawAhead::Request(GameObject* root) {
  if (root) Requests().emplace_back(root);
}

std::vector<Ref<GameObject>> DrawAhead::Take() { return std::exchange(Requests(), {}); }

void DrawAhead::Reset() { Requests().clear(); }

}  // namespace engine
