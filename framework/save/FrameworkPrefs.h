#pragma once
// The stored preferences the framework reads and writes: the engine's current store.
#include "platform/prefs/PrefsStore.h"

namespace Reusable::Save {

/// The running engine's stored preferences.
platform::PrefsStore& frameworkPrefs();

}  // namespace Reusable::Save
