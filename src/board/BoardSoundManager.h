#pragma once
// The board's own sound effects: picked up, placed, displaced, hint, reset, win.
#include <string>

#include "engine/Audio.h"
#include "engine/AudioSource.h"
#include "engine/Behaviour.h"

namespace kavo {

class BoardSoundManager : public engine::BehaviourOf<BoardSoundManager> {
 public:
  static constexpr const char* kTypeName = "BoardSoundManager";

  engine::AudioClipPtr sized, placed, displaced, hinted, reset, win;
  engine::AudioSource* AS = nullptr;

  void Start() override;
  // Nothing while sound effects are off; an unknown name plays the current clip again.
  void PlaySound(const std::string& sound);

  const std::string& lastSound() const { return lastSound_; }
  int playedCount() const { return played_; }

  void Inspect(engine::Fields& f) const override;
  void RemapReferences(const engine::Component::RefMap& map) override { AS = map.MapAs(AS); }

 private:
  std::string lastSound_;
  int played_ = 0;
};

}  // namespace kavo
