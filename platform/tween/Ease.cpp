/*
 * Puts the inline curves behind a plain function and gives each curve a printable name.
 */
#include "platform/tween/Ease.h"

#include "platform/tween/EaseCurves.h"

namespace platform {
namespace {

// Indexed by Ease; the order must follow the enumeration.
constexpr const char* kNames[] = {
    "Linear",    "InOutSine", "OutExpo",   "InOutBounce", "InBack",    "InSine",     "OutSine",
    "InQuad",    "OutQuad",   "InOutQuad", "InCubic",     "OutCubic",  "InOutCubic", "InExpo",
    "InOutExpo", "OutBack",   "InOutBack", "InBounce",    "OutBounce",
};
// Count comes last in the enumeration, so it equals the number of curves; a missing name fails
// here, two swapped ones do not.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<std::size_t>(Ease::Count),
              "one name per Ease value");

}  // namespace

float ease(Ease e, float t) {
  return curves::evaluate(e, t);
}

const char* easeName(Ease e) {
  auto i = static_cast<std::size_t>(e);
  return i < static_cast<std::size_t>(Ease::Count) ? kNames[i] : "?";
}

}  // namespace platform
