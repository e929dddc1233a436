#include "engine/ui/DrawAhead.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

std::vector<Ref<GameObject>>& Requests() {
  static std::vector<Ref<GameObject>> requests;
  return requests;
}

}  // namespace

void DrawAhead::Request(GameObject* root) {
  // A front end that draws nothing ahead never takes them: the gone ones go here.
  std::erase_if(Requests(), [](const Ref<GameObject>& r) { return !r; });
  if (root) Requests().emplace_back(root);
}

std::vector<Ref<GameObject>> DrawAhead::Take() { return std::exchange(Requests(), {}); }

void DrawAhead::Reset() { Requests().clear(); }

}  // namespace engine
