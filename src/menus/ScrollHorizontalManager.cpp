/*
 * Carries a sideways swipe from the start of the drag to a page at rest. The drag switches the
 * vertical lists off and starts a check that waits for the finger to lift, picks a page through
 * SwipeRules and gives the remaining distance to MovePanel. The level manager supplies the current
 * page and the finger state, and panelMoving keeps a new drag from starting a check during a move.
 */
#include "menus/ScrollHorizontalManager.h"

#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "menus/LevelManager.h"
#include "menus/SwipeRules.h"

namespace kavo {
using namespace engine;

namespace {

// The pointer in canvas units: the first touch, or the mouse once the finger has gone.
Vector2 PointerCanvas() {
  const Vector2 screen = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
  return EventSystem::ScreenToCanvas(screen);
}

}  // namespace

void ScrollHorizontalManager::Awake() { myScrollView = GetComponent<ScrollRect>(); }

float ScrollHorizontalManager::ContentX() const {
  return myScrollView && myScrollView->content ? myScrollView->content->anchoredPosition.x : 0;
}

void ScrollHorizontalManager::TitleFollows() {
  if (Title && lm) Title->rectTransform()->anchoredPosition = {ContentX(), lm->titleControllerY};
}

void ScrollHorizontalManager::SetVerticalViews(bool on) {
  for (ScrollRect* v : ScrollVertical) {
    if (!v) continue;
    v->SetEnabled(on);
    if (on) v->movementType = ScrollRect::MovementType::Elastic;
  }
}

void ScrollHorizontalManager::OnBeginDrag(PointerEventData& e) {
  if (panelMoving || !lm) return;
  SetVerticalViews(false);
  ++swipeChecks;
  StartCoroutine(SwipeCheck(EventSystem::ScreenToCanvas(e.pressPosition)));
}

Routine ScrollHorizontalManager::SwipeCheck(Vector2 press) {
  const int page = lm->panelView;
  const float start = Time::time;
  bool maySwipe = true;
  while (maySwipe && lm->fingerIsDown) {
    TitleFollows();
    // A finger lifted before this limit leaves maySwipe true, so the gesture is judged by how far
    // the finger travelled; one held longer is judged by where the content lies on release.
    if (Time::time - start >= SwipeRules::kFlickSeconds) maySwipe = false;
    co_await EndOfFrame();
  }
  int next = page;
  if (maySwipe && !lm->fingerIsDown) {
    next = SwipeRules::PackMenuFlick(page, PointerCanvas().x - press.x);
  } else {
    while (lm->fingerIsDown) {
      TitleFollows();
      co_await NextFrame();
    }
    next = SwipeRules::PackMenuSettle(page, ContentX());
  }
  const float x = ContentX();
  if (next != page) {
    lm->panelView = next;
    lm->PlaySound("switch");
    if (myScrollView) {
      myScrollView->movementType = ScrollRect::MovementType::Clamped;
      myScrollView->inertia = false;
    }
  } else if ((page == 0 && x > SwipeRules::PackMenuRestX(0)) || (page == 1 && x < SwipeRules::PackMenuRestX(1))) {
    // Pulled past the outer edge: the view's elastic edge brings it back. The lists take their
    // drags again at once, so the next vertical drag scrolls instead of turning into a swipe.
    SetVerticalViews(true);
    co_return;
  }
  // Measured from where the drag left the content: turning from page 0 to 1 with x at -50 needs
  // -200 - (-50) = -150, while page 0 kept at x = 120 needs +80 to return to 200.
  StartCoroutine(MovePanel(SwipeRules::PackMenuRestX(lm->panelView) - x));
  lm->CheckPoints();
  lm->StartCoroutine(lm->CheckArrow());
}

Routine ScrollHorizontalManager::MovePanel(float xAdd) {
  panelMoving = true;
  ++pageMoves;
  if (myScrollView) {
    myScrollView->StopMovement();
    // The view is stopped and disabled so that speed left over from the drag does not compete with
    // the curve for the content's position.
    myScrollView->SetEnabled(false);
  }
  SetVerticalViews(true);
  if (lm) lm->SetArrowsInteractable(false);
  RectTransform* content = myScrollView ? myScrollView->content : nullptr;
  const Vector2 p0 = content ? content->anchoredPosition : Vector2{};
  for (float t = 0; t < kMoveSeconds; t += Time::deltaTime) {
    if (content) content->anchoredPosition = {p0.x + PanelMoving.Evaluate(t / kMoveSeconds) * xAdd, p0.y};
    TitleFollows();
    co_await EndOfFrame();
  }
  // The end position comes from the page, not from xAdd, so panelView must already hold the target
  // page; this also removes the error of the last frame step.
  const float rest = SwipeRules::PackMenuRestX(lm ? lm->panelView : 0);
  if (content) content->anchoredPosition = {rest, p0.y};
  TitleFollows();
  if (myScrollView) myScrollView->SetEnabled(true);
  if (lm) lm->SetArrowsInteractable(true);
  panelMoving = false;
  SetVerticalViews(true);
}

void ScrollHorizontalManager::Inspect(Fields& f) const {
  f.Add("panelMoving", panelMoving);
  f.Add("swipeChecks", swipeChecks);
  f.Add("pageMoves", pageMoves);
  f.Add("contentX", ContentX());
}

void ScrollHorizontalManager::RemapReferences(const RefMap& map) {
  for (ScrollRect*& v : ScrollVertical) v = map.MapAs(v);
  leftArrowImage = map.Map(leftArrowImage);
  rightArrowImage = map.Map(rightArrowImage);
  Title = map.Map(Title);
}

}  // namespace kavo
