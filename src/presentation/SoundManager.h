#pragma once
// The interface sounds of menus and pop-ups, played by name through one audio source, so a new
// sound cuts off the one still playing. One lives for the whole process.
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Behaviour.h"

namespace kavo {

class SoundManager : public engine::BehaviourOf<SoundManager> {
 public:
  static constexpr const char* kTypeName = "SoundManager";
  static inline SoundManager* instance = nullptr;

  engine::AudioSource* AS = nullptr;
  // A clip left empty is taken from the sound bank the first time it plays, so a scene that
  // plays nothing makes nothing.
  engine::AudioClipPtr pop, plop, woosh, change, back, toggle, crown, crownmenu, crownding;
  std::vector<engine::AudioClipPtr> star = std::vector<engine::AudioClipPtr>(3);  // one per star of the win screen

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Does nothing while sound is off, or for a name no caller uses.
  void PlaySound(const std::string& sound, float volume = 1);

  void Inspect(engine::Fields& f) const override;
  void RemapReferences(const RefMap& map) override { AS = map.MapAs(AS); }

 private:
  // The field that holds the clip of a sound name, or null for a name no caller uses.
  engine::AudioClipPtr* Slot(const std::string& sound);
};

}  // namespace kavo
