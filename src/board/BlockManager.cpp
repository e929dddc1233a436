/*
 * Keeps a block's cells and their outlines as two parallel lists, switches their look, and records
 * which board cells the block covers. Initialize must run first, because both look methods walk
 * the two lists by one index. BlockIsPlaced fills alvInGridUsed and sets placed;
 * BlockGoBackToPanel undoes both and flies the block home while isMoving is set.
 */
#include "board/BlockManager.h"

#include "engine/Physics.h"
#include "engine/SpriteRenderer.h"
#include "presentation/StaticMove.h"

namespace kavo {
using namespace engine;

void BlockManager::Initialize(Vector3 tempPos, std::vector<GameObject*> tempList, std::array<float, 2> tempDelta) {
  originPos = tempPos;
  alvFromTheBlock = std::move(tempList);
  // Counted from the member, since tempList has already been moved from.
  alvNumber = static_cast<int>(alvFromTheBlock.size());
  delta = tempDelta;
  alvBorder.clear();
  // An entry goes in for each cell, even a null one, so index i means the same cell in both lists.
  for (GameObject* cell : alvFromTheBlock) alvBorder.push_back(cell->GetChild(0));
}

void BlockManager::BlockTouchedSet() {
  for (std::size_t i = 0; i < alvFromTheBlock.size(); ++i) {
    if (auto* sr = alvFromTheBlock[i]->GetComponent<SpriteRenderer>()) sr->sortingOrder = 2;
    if (GameObject* border = alvBorder[i]) {
      if (auto* sr = border->GetComponent<SpriteRenderer>()) sr->sortingOrder = 1;
      border->SetActive(true);
    }
  }
}

void BlockManager::BlockUntouchedSet() {
  for (std::size_t i = 0; i < alvFromTheBlock.size(); ++i) {
    if (auto* sr = alvFromTheBlock[i]->GetComponent<SpriteRenderer>()) sr->sortingOrder = 1;
    if (GameObject* border = alvBorder[i]) {
      if (auto* sr = border->GetComponent<SpriteRenderer>()) sr->sortingOrder = 0;
      border->SetActive(false);
    }
  }
}

void BlockManager::BlockIsPlaced(const std::vector<GameObject*>& alvList) {
  // Extra cells are dropped and a short list is taken whole: with alvNumber 4, six cells give 4
  // and three give 3.
  alvInGridUsed.assign(alvList.begin(),
                       alvList.begin() + std::min<std::ptrdiff_t>(alvNumber, static_cast<std::ptrdiff_t>(alvList.size())));
  placed = true;
}

void BlockManager::BlockGoBackToPanel(const AnimationCurve& ac) { StartCoroutine(GoBackToPanel(ac)); }

// The curve is taken by value so that the coroutine owns a copy that outlasts the caller's
// reference.
Routine BlockManager::GoBackToPanel(AnimationCurve ac) {
  placed = false;
  isMoving = true;
  StartCoroutine(StaticMove::ChangeObjectScale(gameObject(), 1, ac, 0.2f));
  StartCoroutine(StaticMove::MoveObjectFromAToB(gameObject(), originPos, ac, 0.2f));
  for (GameObject* cell : alvFromTheBlock) {
    if (auto* col = cell->GetComponent<SphereCollider>()) col->radius = kPanelRadius;
  }
  alvInGridUsed.clear();
  // The scale and the move get 0.2 seconds, so isMoving stays set about 0.1 seconds longer than
  // they need.
  co_await Seconds(0.3f);
  isMoving = false;
}

void BlockManager::Inspect(Fields& f) const {
  f.Add("originPos", originPos);
  f.Add("alvNumber", alvNumber);
  f.Add("placed", placed);
  f.Add("isMoving", isMoving);
  f.Add("isHinted", isHinted);
  f.Add("shiningRef", shiningRef);
  f.Add("delta", std::vector<float>{delta[0], delta[1]});
  std::vector<std::string> used;
  for (GameObject* cell : alvInGridUsed) used.push_back(cell ? cell->Path() : std::string());
  f.Add("alvInGridUsed", used);
}

void BlockManager::RemapReferences(const Component::RefMap& map) {
  for (auto& g : alvFromTheBlock) g = map.Map(g);
  for (auto& g : alvBorder) g = map.Map(g);
}

}  // namespace kavo
