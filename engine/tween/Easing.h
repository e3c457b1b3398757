#pragma once
// Easing curves: map a tween's linear progress 0..1 to the eased progress. "Out" curves
// start fast and settle, which is what UI motion wants, so OutQuad is the default.
// Back and elastic curves overshoot past 1 (or below 0) on purpose.
namespace engine {

enum class Ease {
  Linear = 0,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic,
};

class Easing {
 public:
  static constexpr Ease kDefault = Ease::OutQuad;
  /// Eased progress for linear progress `t` (clamped to 0..1 first).
  static float Evaluate(Ease ease, float t);
};

}  // namespace engine
