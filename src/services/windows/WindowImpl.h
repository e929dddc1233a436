#pragma once
// The base of the kit's windows (the update prompt, the service debugger): a root canvas of its
// own with a group that fades it and takes or lets through touches, and a scaler that lays the
// window out in reference units. The owner creates the window, keeps it across scene loads if
// it should last, calls Init once (the window ends closed), then Open and Close any number of
// times. Calls out of order are ignored without a word.
//
// Opening and closing are immediate here: observers see Opening then Opened (or Closing then
// Closed) within the one call. A derived window hooks its own steps into OpenInternal and
// CloseInternal, and may finish later (after an animation) by calling WindowOpened or
// WindowClosed itself.
//
// Authoring: the canvas and group are usually on the window's own object, the scaler on a
// full-screen child under which the content is laid out; Init finds each among the window's
// children (itself included), so any arrangement works.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "services/windows/IWindow.h"

namespace engine {
class Canvas;
class CanvasGroup;
class CanvasScaler;
class GameObject;
}  // namespace engine

namespace vorne {

class WindowImpl : public engine::Behaviour, public IWindow {
 public:
  WindowImpl() = default;
  // A copy (Instantiate of an authored window) starts uninitialised, without observers.
  WindowImpl(const WindowImpl& o) : engine::Behaviour(o), _updateScalerModeWithResolution(o._updateScalerModeWithResolution) {}

  // Authored: adapt the scaler to the screen's shape at Init.
  bool _updateScalerModeWithResolution = true;

  ObserverHandle AddVisibilityStatusObserver(WindowEvents value) override;
  bool RemoveVisibilityStatusObserver(ObserverHandle value) override;
  WindowVisibilityStatus VisibilityStatus() const override { return _visibilityStatus; }
  void Open() override;
  void Close() override;
  void Init() override;

  // Makes the window's controls inert (true) or live (false); the status stays as it is.
  void ToggleLock(bool locked);

  // Taller screens than the reference match its width (0), wider ones its height (1).
  static float MatchFor(float screenWidth, float screenHeight, float referenceWidth, float referenceHeight);

  engine::Canvas* canvas() const { return _canvas; }
  engine::CanvasGroup* group() const { return _group; }
  engine::CanvasScaler* scaler() const { return _scaler; }

  void Inspect(engine::Fields& f) const override;
  void RemapReferences(const RefMap& map) override;

 protected:
  virtual void OpenInternal(bool isInteractable);
  virtual void CloseInternal();
  virtual void WindowClosed();
  virtual void WindowOpened(bool isInteractable);
  void ChangeVisibilityStatus(WindowVisibilityStatus newStatus);

  engine::Canvas* _canvas = nullptr;
  engine::CanvasScaler* _scaler = nullptr;
  engine::CanvasGroup* _group = nullptr;
  bool _interactable = true;

 private:
  engine::Event<IWindow*> _onVisibilityStatusChanged;
  WindowVisibilityStatus _visibilityStatus = WindowVisibilityStatus::Opening;
};

}  // namespace vorne
