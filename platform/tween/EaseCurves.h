#pragma once
// The easing curves as inline code, for the tween step's inner loop (one switch, no call through a table
// per tween). ease() in Ease.h is the same code behind a plain function.
#include <glm/gtx/easing.hpp>

#include "platform/core/Math.h"  // glm with the engine's configuration
#include "platform/tween/Ease.h"

namespace platform::curves {

// Bounces are Penner's own (a parabola per bounce, 7.5625 = 2.75^2); glm's bounce is a different
// polynomial fit that lands visibly elsewhere (0.72 instead of 0.77 halfway through an out-bounce).
// Which bounce t is on is counted and looked up rather than branched on (the step evaluates a whole
// group of bounces at once, at scattered t); every value is the same to the bit as the plain form's:
// the first bounce's "- 0" and "+ 0" change nothing, and 1 - x is -x + 1.
inline float outBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  constexpr float at[] = {0.f, 1.5f / d, 2.25f / d, 2.625f / d};
  constexpr float top[] = {0.f, 0.75f, 0.9375f, 0.984375f};
  const int k = int(!(t < 1.f / d)) + int(!(t < 2.f / d)) + int(!(t < 2.5f / d));
  t -= at[k];
  return n * t * t + top[k];
}
inline float inBounce(float t) {
  return 1.f - outBounce(1.f - t);
}
inline float inOutBounce(float t) {
  // First half: (1 - outBounce(1 - 2t)) / 2; second half: (1 + outBounce(2t - 1)) / 2.
  constexpr float sign[] = {-1.f, 1.f};
  const int h = int(!(t < 0.5f));
  const float b = outBounce((2.f * t) * sign[h] - sign[h]);
  return (b * sign[h] + 1.f) * 0.5f;
}

/// Value of a curve at t (t clamped to [0, 1]); exactly 0 and 1 at the ends, whatever the curve's
/// arithmetic does there (sine and exponential curves land a few ulps off), so a finished tween sits
/// exactly on its target. An out-of-range curve reads as linear.
inline float evaluate(Ease e, float t) {
  if (!(t > 0.f)) return 0.f;
  if (t >= 1.f) return 1.f;
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InOutSine:
      return glm::sineEaseInOut(t);
    case Ease::OutExpo:
      return glm::exponentialEaseOut(t);
    case Ease::InOutBounce:
      return inOutBounce(t);
    case Ease::InBack:
      return glm::backEaseIn(t);
    case Ease::InSine:
      return glm::sineEaseIn(t);
    case Ease::OutSine:
      return glm::sineEaseOut(t);
    case Ease::InQuad:
      return glm::quadraticEaseIn(t);
    case Ease::OutQuad:
      return glm::quadraticEaseOut(t);
    case Ease::InOutQuad:
      return glm::quadraticEaseInOut(t);
    case Ease::InCubic:
      return glm::cubicEaseIn(t);
    case Ease::OutCubic:
      return glm::cubicEaseOut(t);
    case Ease::InOutCubic:
      return glm::cubicEaseInOut(t);
    case Ease::InExpo:
      return glm::exponentialEaseIn(t);
    case Ease::InOutExpo:
      return glm::exponentialEaseInOut(t);
    case Ease::OutBack:
      return glm::backEaseOut(t);
    case Ease::InOutBack:
      return glm::backEaseInOut(t);
    case Ease::InBounce:
      return inBounce(t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::Count:
      break;
  }
  return t;
}

}  // namespace platform::curves
