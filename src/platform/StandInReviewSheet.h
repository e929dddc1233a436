#pragma once
// The rating sheet the stand-in store shows when the review flow is launched, as a phone's
// store would: a card at the bottom of the screen with the app's icon and name, five stars the
// player taps to choose a rating, "Submit" (live once a star is chosen) and "Not now". Behind
// the card the game is dimmed, and a tap there dismisses the sheet too. It lives on a canvas of
// its own above every other layer (the stand-in adverts included), kept across scene loads,
// and takes every touch while it is up; the back key dismisses it.
//
// The sheet only draws and reports the answer; the stand-in store decides what it means. The
// driver reads it with {"cmd":"state","name":"StoreReview"}: the card, the star, "Submit" and
// "Not now" rectangles in window pixels (origin top-left), the chosen rating and whether
// "Submit" is live.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ProcessState.h"

namespace engine {
class Image;
class RectTransform;
class Text;
class Button;
}  // namespace engine

namespace platform {

class StandInReviewSheet : public engine::BehaviourOf<StandInReviewSheet> {
 public:
  static constexpr const char* kTypeName = "StandInReviewSheet";
  static constexpr const char* kObjectName = "StandInStoreReview";
  // Above the stand-in adverts.
  static constexpr int kSortingOrder = 30100;
  static constexpr int kStars = 5;

  // A new sheet on a root object of its own, closed; the latest one is the one the driver reads.
  static StandInReviewSheet* Create();

  void Open(const std::string& appName);
  bool IsOpen() const { return open_; }
  int Rating() const { return rating_; }

  // The player's answer: the stars submitted, or 0 when the sheet was dismissed. The sheet is
  // closed by then.
  std::function<void(int stars)> onAnswered;

  void Choose(int stars);
  void Submit();
  void Dismiss();

  void Update() override;
  void OnDestroy() override;
  void Inspect(engine::Fields& f) const override;
  void Describe(nlohmann::json& out) const;

  static void ResetStatics() { latest_ = nullptr; }
  static void Show(nlohmann::json& out);
  static inline const bool registered_ = engine::ProcessState::Register("StoreReview", &ResetStatics, &Show);

 private:
  void Build();
  void FitScreen();
  void Refresh();
  void Answer(int stars);

  static inline StandInReviewSheet* latest_ = nullptr;

  bool open_ = false;
  int rating_ = 0;
  engine::GameObject* sheet_ = nullptr;
  engine::GameObject* card_ = nullptr;
  engine::RectTransform* content_ = nullptr;
  engine::GameObject* notNow_ = nullptr;
  engine::GameObject* submit_ = nullptr;
  engine::Button* submitButton_ = nullptr;
  engine::Image* submitFace_ = nullptr;
  engine::Text* submitLabel_ = nullptr;
  engine::Text* appName_ = nullptr;
  engine::Text* initial_ = nullptr;
  engine::Text* prompt_ = nullptr;
  std::vector<engine::GameObject*> stars_;
  std::vector<engine::Image*> starImages_;
};

}  // namespace platform
