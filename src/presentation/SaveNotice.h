#pragma once
// The one failure the player is told of: progress that cannot be saved. A lasting canvas
// above every screen shows a small line in the player's language while the preferences store
// fails to write, and hides it after the next write that succeeds. It sits at the top of the
// safe area, between the screens' corner buttons, and lets every touch through.
#include "engine/Behaviour.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace kavo {

class SaveNotice : public engine::BehaviourOf<SaveNotice> {
 public:
  static constexpr const char* kTypeName = "SaveNotice";
  static constexpr const char* kObjectName = "SaveNotice";
  // Above the screens and their pop-ups, below the kit's windows and the adverts.
  static constexpr int kSortingOrder = 15000;
  // The card in canvas units: narrow enough to stay clear of the corner buttons of every
  // screen's top bar, so it stands over the title for as long as it holds; two lines of text.
  static constexpr float kWidth = 170;
  static constexpr float kHeight = 44;
  static constexpr int kFontSize = 14;

  static inline SaveNotice* instance = nullptr;
  // Canvas units below the top of the safe area that the current screen keeps for its own top
  // line (the board's level label): the card stands under them. Back to 0 with the screen.
  static inline float topReserve = 0;

  // Builds the lasting canvas with its hidden strip; a second call keeps the first one.
  static SaveNotice* Create();

  engine::GameObject* strip = nullptr;
  engine::Text* label = nullptr;
  bool shown = false;

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void Inspect(engine::Fields& f) const override;
};

}  // namespace kavo
