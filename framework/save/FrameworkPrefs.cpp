/*
 * Gives access to the engine's preference store and reads integers from it within inclusive
 * bounds. With bounds 1..100, a stored 0 is returned as 1 and 250 as 100; the stored value itself
 * is not rewritten.
 */
#include "framework/save/FrameworkPrefs.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace Reusable::Save {

platform::PrefsStore& frameworkPrefs() { return platform::Prefs::get(); }

int32_t readStoredInRange(platform::PrefsStore& prefs, std::string_view key, int32_t defaultValue, int32_t low,
                          int32_t high) {
  const int32_t v = prefs.getInt(key, defaultValue);
  if (v >= low && v <= high) return v;
  const int32_t clamped = v < low ? low : high;
  platform::log::warning("stored \"" + std::string(key) + "\" is " + std::to_string(v) + ", outside " +
                         std::to_string(low) + ".." + std::to_string(high) + "; playing with " + std::to_string(clamped));
  return clamped;
}

}  // namespace Reusable::Save
