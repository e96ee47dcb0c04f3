#include "framework/save/FrameworkPrefs.h"

#if __has_include("platform/prefs/Prefs.h")
#include "platform/prefs/Prefs.h"
namespace Reusable::Save {
platform::PrefsStore& frameworkPrefs() { return platform::Prefs::get(); }
}  // namespace Reusable::Save
#else
// TEMPORARY until the engine's Prefs system lands: an in-memory store per engine.
#include "platform/core/Engine.h"
namespace Reusable::Save {
namespace {
struct InterimPrefs : platform::EngineSystem {
  explicit InterimPrefs(platform::Engine&) {}
  platform::PrefsStore store;
};
}  // namespace
platform::PrefsStore& frameworkPrefs() { return platform::Engine::current().system<InterimPrefs>().store; }
}  // namespace Reusable::Save
#endif
