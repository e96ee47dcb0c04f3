#pragma once
// The stored preferences the framework reads and writes: the engine's current store.
#include <cstdint>
#include <string_view>

#include "platform/prefs/PrefsStore.h"

namespace Reusable::Save {

/// The running engine's stored preferences.
platform::PrefsStore& frameworkPrefs();

/// Highest level number (overall and per level type) the framework counts to: a stored number is read
/// within 1..kMaxLevelNumber and a completion at the top stays there, so level texts and counters never overflow.
inline constexpr int32_t kMaxLevelNumber = 100'000'000;

/// The stored value of `key` (or `defaultValue` when absent) brought into `low`..`high`; a value outside is
/// damage or tampering and is logged once as a warning naming the key.
int32_t readStoredInRange(platform::PrefsStore& prefs, std::string_view key, int32_t defaultValue, int32_t low,
                          int32_t high);

}  // namespace Reusable::Save
