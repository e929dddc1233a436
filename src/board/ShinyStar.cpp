/*
 * After the initial delay one timer, t, restarts the sweep while y falls each frame, and
 * PlaceShine turns y into the positions of the band and its lit child.
 */
#include "board/ShinyStar.h"

#include "engine/Time.h"
#include "engine/Transform.h"

namespace kavo {
using namespace engine;

void ShinyStar::Start() {
  y = top;
  PlaceShine();
}

void ShinyStar::Update() {
  const float dt = Time::deltaTime;
  if (d < delay) {
    d += dt;
    return;
  }
  t += dt;
  // By default 260 units at 400 a second take 0.65 s, so the band rests below until t passes 4.
  if (y > -top) {
    y -= speed * dt;
    PlaceShine();
  }
  if (t > step) {
    t = 0;
    y = top;
    PlaceShine();
  }
}

void ShinyStar::PlaceShine() {
  if (!shine || !shine->rectTransform()) return;
  shine->rectTransform()->anchoredPosition = {0, y};
  if (GameObject* lit = shine->GetChild(0); lit && lit->rectTransform()) {
    lit->rectTransform()->anchoredPosition = {0, -y};
  }
}

void ShinyStar::Inspect(Fields& f) const {
  f.Add("top", top);
  f.Add("speed", speed);
  f.Add("step", step);
  f.Add("delay", delay);
  f.Add("t", t);
  f.Add("y", y);
  f.Add("d", d);
}

void ShinyStar::RemapReferences(const Component::RefMap& map) { shine = map.Map(shine); }

}  // namespace kavo
