/*
 * Reads and credits of stored integers go through one clamp, so callers get values in range even
 * when the store holds something else.
 */
#include "game/run/GameKeys.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace GameKeys {

int32_t clampToInt(int64_t v, int32_t low, int32_t high) {
  return v < low ? low : (v > high ? high : static_cast<int32_t>(v));
}

int32_t readInRange(platform::PrefsStore& prefs, std::string_view key, int32_t low, int32_t high) {
  const int32_t v = prefs.getInt(key);
  if (v >= low && v <= high) return v;
  // Only the returned value is corrected; the store keeps the old number.
  const int32_t clamped = clampToInt(v, low, high);
  platform::log::warning("GameManager: stored \"" + std::string(key) + "\" is " + std::to_string(v) + ", outside " +
                         std::to_string(low) + ".." + std::to_string(high) + "; playing with " + std::to_string(clamped));
  return clamped;
}

int32_t readMoney(platform::PrefsStore& prefs) { return readInRange(prefs, kMoney, 0, kMaxMoney); }

void creditMoney(platform::PrefsStore& prefs, int64_t amount) {
  const int32_t money = prefs.getInt(kMoney);
  // A negative wallet counts as 0 before the credit. The 64-bit sum can't wrap: 1,999,999,990 +
  // 500,000,000 gives 2,499,999,990, stored as 2,000,000,000.
  prefs.setInt(kMoney, clampToInt(static_cast<int64_t>(money < 0 ? 0 : money) + amount, 0, kMaxMoney));
}

}  // namespace GameKeys
