#include "platform/tween/Ease.h"

#include "platform/core/Math.h"  // glm with the engine's configuration
#include <glm/gtx/easing.hpp>

namespace platform {
namespace {

using EaseFn = float (*)(float);

float linear(float t) { return t; }
float inOutSine(float t) { return glm::sineEaseInOut(t); }
float outExpo(float t) { return glm::exponentialEaseOut(t); }
// Bounces are Penner's own (a parabola per bounce, 7.5625 = 2.75^2); glm's bounce is a different
// polynomial fit that lands visibly elsewhere (0.72 instead of 0.77 halfway through an out-bounce).
float outBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
float inBounce(float t) { return 1.f - outBounce(1.f - t); }
float inOutBounce(float t) { return t < 0.5f ? (1.f - outBounce(1.f - 2.f * t)) * 0.5f : (1.f + outBounce(2.f * t - 1.f)) * 0.5f; }
float inBack(float t) { return glm::backEaseIn(t); }
float inSine(float t) { return glm::sineEaseIn(t); }
float outSine(float t) { return glm::sineEaseOut(t); }
float inQuad(float t) { return glm::quadraticEaseIn(t); }
float outQuad(float t) { return glm::quadraticEaseOut(t); }
float inOutQuad(float t) { return glm::quadraticEaseInOut(t); }
float inCubic(float t) { return glm::cubicEaseIn(t); }
float outCubic(float t) { return glm::cubicEaseOut(t); }
float inOutCubic(float t) { return glm::cubicEaseInOut(t); }
float inExpo(float t) { return glm::exponentialEaseIn(t); }
float inOutExpo(float t) { return glm::exponentialEaseInOut(t); }
float outBack(float t) { return glm::backEaseOut(t); }
float inOutBack(float t) { return glm::backEaseInOut(t); }

struct Curve {
  EaseFn fn;
  const char* name;
};

// Indexed by Ease; the order must follow the enumeration.
constexpr Curve kCurves[] = {
    {linear, "Linear"},       {inOutSine, "InOutSine"},   {outExpo, "OutExpo"},     {inOutBounce, "InOutBounce"},
    {inBack, "InBack"},       {inSine, "InSine"},         {outSine, "OutSine"},     {inQuad, "InQuad"},
    {outQuad, "OutQuad"},     {inOutQuad, "InOutQuad"},   {inCubic, "InCubic"},     {outCubic, "OutCubic"},
    {inOutCubic, "InOutCubic"}, {inExpo, "InExpo"},       {inOutExpo, "InOutExpo"}, {outBack, "OutBack"},
    {inOutBack, "InOutBack"}, {inBounce, "InBounce"},     {outBounce, "OutBounce"},
};
static_assert(sizeof(kCurves) / sizeof(kCurves[0]) == static_cast<std::size_t>(Ease::Count),
              "one curve per Ease value");

}  // namespace

float ease(Ease e, float t) {
  // The ends are exact whatever the curve's arithmetic does there (sine and exponential curves land a
  // few ulps off), so a finished tween sits exactly on its target.
  if (!(t > 0.f)) return 0.f;
  if (t >= 1.f) return 1.f;
  auto i = static_cast<std::size_t>(e);
  if (i >= static_cast<std::size_t>(Ease::Count)) i = 0;
  return kCurves[i].fn(t);
}

const char* easeName(Ease e) {
  auto i = static_cast<std::size_t>(e);
  return i < static_cast<std::size_t>(Ease::Count) ? kCurves[i].name : "?";
}

}  // namespace platform
