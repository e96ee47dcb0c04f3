/*
 * Maps raw 32-bit Mersenne Twister draws onto float and integer ranges, one draw per call; an
 * empty integer range returns min without drawing.
 */
#include "platform/core/Time.h"

namespace platform {

float Random::range(float min, float max) {
  // 24 random bits spread over [0, 1] with both ends reachable.
  uint32_t bits = static_cast<uint32_t>(gen_()) >> 8;
  float t = static_cast<float>(bits) / static_cast<float>(0xFFFFFFu);
  return min + (max - min) * t;
}

int Random::range(int min, int max) {
  if (max <= min) return min;
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  // The high half of the 64-bit product lies in [0, span): with span 6, a draw of 0x80000000 gives
  // 3.
  uint64_t scaled = static_cast<uint64_t>(static_cast<uint32_t>(gen_())) * span;
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(scaled >> 32));
}

}  // namespace platform
