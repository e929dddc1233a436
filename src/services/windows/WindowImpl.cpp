/*
 * Runs a window through Closed, Opening, Opened and Closing, switching its canvas and group along
 * the way. Init finds the components and ends in Closed, the one status Open accepts. Open and
 * Close announce the transition and call a hook, which finishes it through WindowOpened or
 * WindowClosed. Every status change goes through ChangeVisibilityStatus, so observers hear of each
 * one.
 */
#include "services/windows/WindowImpl.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"

namespace vorne {

IWindow::ObserverHandle WindowImpl::AddVisibilityStatusObserver(WindowEvents value) {
  return _onVisibilityStatusChanged.AddListener(std::move(value));
}

bool WindowImpl::RemoveVisibilityStatusObserver(ObserverHandle value) {
  return _onVisibilityStatusChanged.RemoveListener(value);
}

// Against a 1080 by 1920 reference (ratio 1.78), a 1080 by 2400 screen (2.22) gives 0 and a 1536
// by 2048 one (1.33) gives 1; equal ratios give 1.
float WindowImpl::MatchFor(float screenWidth, float screenHeight, float referenceWidth, float referenceHeight) {
  return screenHeight / screenWidth > referenceHeight / referenceWidth ? 0.f : 1.f;
}

void WindowImpl::Init() {
  _canvas = gameObject()->GetComponentInChildren<engine::Canvas>(true);
  _group = gameObject()->GetComponentInChildren<engine::CanvasGroup>(true);
  _scaler = gameObject()->GetComponentInChildren<engine::CanvasScaler>(true);
  if (_updateScalerModeWithResolution && _scaler) {
    _scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    _scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    _scaler->matchWidthOrHeight =
        MatchFor(static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height),
                 _scaler->referenceResolution.x, _scaler->referenceResolution.y);
    _scaler->Apply();
  }
  // The authored setting is remembered as an upper limit for WindowOpened. Close sets the group's
  // flag to false, so a second Init after it would remember false and leave the window inert.
  if (_group) _interactable = _group->interactable;
  WindowClosed();
}

void WindowImpl::Open() {
  if (_visibilityStatus != WindowVisibilityStatus::Closed) return;
  engine::Debug::Log("Opening " + gameObject()->name);
  if (_canvas) _canvas->enabled = true;
  if (_group) _group->enabled = true;
  ChangeVisibilityStatus(WindowVisibilityStatus::Opening);
  OpenInternal(true);
}

// Touches are cut before the hook runs, so a window that takes time to close cannot be pressed
// meanwhile.
void WindowImpl::Close() {
  if (_visibilityStatus == WindowVisibilityStatus::Closing || _visibilityStatus == WindowVisibilityStatus::Closed)
    return;
  if (_group) {
    _group->interactable = false;
    _group->blocksRaycasts = false;
  }
  ChangeVisibilityStatus(WindowVisibilityStatus::Closing);
  CloseInternal();
}

// The lock lasts until the next opening, which sets the flag anew.
void WindowImpl::ToggleLock(bool locked) {
  if (_group) _group->interactable = !locked;
}

// An override that skips this must call WindowOpened later, or the status stays at Opening.
void WindowImpl::OpenInternal(bool isInteractable) { WindowOpened(isInteractable); }

void WindowImpl::CloseInternal() { WindowClosed(); }

void WindowImpl::WindowOpened(bool isInteractable) {
  if (_group) {
    // A group authored as inert stays inert, yet still blocks touches from what lies below.
    _group->interactable = isInteractable && _interactable;
    _group->blocksRaycasts = isInteractable;
  }
  ChangeVisibilityStatus(WindowVisibilityStatus::Opened);
}

void WindowImpl::WindowClosed() {
  if (_canvas) _canvas->enabled = false;
  if (_group) _group->enabled = false;
  ChangeVisibilityStatus(WindowVisibilityStatus::Closed);
}

// The status is stored first, so an observer that asks for it reads the new one.
void WindowImpl::ChangeVisibilityStatus(WindowVisibilityStatus newStatus) {
  _visibilityStatus = newStatus;
  _onVisibilityStatusChanged.Invoke(this);
}

void WindowImpl::Inspect(engine::Fields& f) const {
  f.Add("VisibilityStatus", WindowVisibilityStatusName(_visibilityStatus));
  f.Add("interactable", _group ? _group->interactable : _interactable);
  f.Add("observers", _onVisibilityStatusChanged.Count());
}

void WindowImpl::RemapReferences(const RefMap& map) {
  _canvas = map.MapAs(_canvas);
  _scaler = map.MapAs(_scaler);
  _group = map.MapAs(_group);
}

}  // namespace vorne
