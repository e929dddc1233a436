#pragma once
// Keyframed Hermite curves, evaluated like an animation curve: clamped to the first and last
// key outside their range, cubic Hermite between keys with the keys' tangents.
#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  float Evaluate(float t) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  void AddKey(Keyframe k);
  int length() const { return static_cast<int>(keys_.size()); }

  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float v);

 private:
  std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace engine
