/*
 * Lists the enabled cameras, from which main picks one, and converts between world units and
 * screen pixels. OnEnable adds a camera once; OnDisable and the destructor both remove it, so no
 * pointer outlives its camera. The two conversions undo each other, with the camera's position at
 * the screen's centre.
 */
#include "engine/Camera.h"


#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Screen.h"

namespace engine {
namespace {
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> cams;
  return cams;
}
void Remove(Camera* c) {
  auto& v = Cameras();
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
}
}  // namespace

Camera::~Camera() { Remove(this); }
void Camera::Awake() {}
void Camera::OnEnable() {
  if (std::find(Cameras().begin(), Cameras().end(), this) == Cameras().end()) Cameras().push_back(this);
}
void Camera::OnDisable() { Remove(this); }

Camera* Camera::main() {
  Camera* best = nullptr;
  // The lowest depth wins; on a tie the earlier in the list stays.
  for (Camera* c : Cameras())
    if (c->isActiveAndEnabled() && (!best || c->depth < best->depth)) best = c;
  return best;
}

float Camera::aspect() const { return static_cast<float>(Screen::width) / static_cast<float>(Screen::height); }

// Height 720 and orthographicSize 5 give 72 pixels per unit. The size must not be zero.
float Camera::pixelsPerUnit() const { return static_cast<float>(Screen::height) / (2 * orthographicSize); }

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  const Vector3 c = transform()->position();
  const float k = pixelsPerUnit();
  return {c.x + (s.x - Screen::width * 0.5f) / k, c.y + (s.y - Screen::height * 0.5f) / k, c.z + s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
  const Vector3 c = transform()->position();
  const float k = pixelsPerUnit();
  return {(w.x - c.x) * k + Screen::width * 0.5f, (w.y - c.y) * k + Screen::height * 0.5f, w.z - c.z};
}

Ray Camera::ScreenPointToRay(Vector2 s) const {
  Vector3 o = ScreenToWorldPoint({s.x, s.y, 0});
  return {o, {0, 0, 1}};
}

void Camera::Inspect(Fields& f) const {
  f.Add("orthographicSize", orthographicSize);
  f.Add("aspect", aspect());
}

}  // namespace engine
