#pragma once
// Easing curves of the tweens: the standard Penner curves, pure functions chosen by the curve's value in
// one switch (no class per curve; the code is in EaseCurves.h). Every curve maps [0, 1] onto a value that
// starts at 0 and ends at 1.
#include <cstdint>

namespace platform {

enum class Ease : uint8_t {
  Linear,
  InOutSine,
  OutExpo,
  InOutBounce,
  InBack,
  InSine,
  OutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InExpo,
  InOutExpo,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  Count
};

/// Value of a curve at t (t is clamped to [0, 1]); ease(e, 0) == 0 and ease(e, 1) == 1 exactly.
float ease(Ease e, float t);

/// Name of a curve for messages ("InOutSine").
const char* easeName(Ease e);

}  // namespace platform
