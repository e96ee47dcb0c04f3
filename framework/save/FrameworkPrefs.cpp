#include "framework/save/FrameworkPrefs.h"

#include "platform/prefs/Prefs.h"

namespace Reusable::Save {

platform::PrefsStore& frameworkPrefs() { return platform::Prefs::get(); }

}  // namespace Reusable::Save
