/*
 * Subscribes to the hub's level events in awake() and turns them into calls on the platform's
 * analytics service. The level number is read from the scene's SaveSystem when the event arrives,
 * so nothing is cached here. Without a hub there are no subscriptions, and without a SaveSystem
 * the report is dropped with an error in the log.
 */
#include "framework/analytics/AnalyticsManager.h"

#include "framework/actions/GameFlowActions.h"
#include "framework/save/SaveSystem.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"

const platform::EnumDesc& platform::EnumTraits<Reusable::Analytics::AnalyticsManager::ProgressType>::desc() {
  static const EnumDesc d{"ProgressType", {{"Start", 0}, {"Complete", 1}, {"Fail", 2}}};
  return d;
}

namespace Reusable::Analytics {

const platform::TypeInfo& AnalyticsManager::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<AnalyticsManager>("AnalyticsManager")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(AnalyticsManager, progressTypeStrings)
                                             .build();
  return info;
}

void AnalyticsManager::awake() {
  NonPersistentSingleton::awake();
  Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance();
  if (!hub) {
    platform::log::error("AnalyticsManager on '" + object().path() +
                         "': no GameFlowActions in the scene (it must be created first); nothing will be reported");
    return;
  }
  // No matching remove is needed for a destroyed manager: HandlerList drops entries whose object
  // is gone at its next raise.
  hub->onLevelCompleted.add<&AnalyticsManager::LevelCompleted>(*this);
  hub->onLevelFailed.add<&AnalyticsManager::LevelFailed>(*this);
  hub->onLevelCreated.add<&AnalyticsManager::LevelCreated>(*this);
  hub->onLevelStarted.add<&AnalyticsManager::LevelStarted>(*this);
}

void AnalyticsManager::start() { platform::log::warning("Uncomment methods to enable analytics!"); }

void AnalyticsManager::ProgressionEvents(ProgressType progressType) { (void)progressType; }

namespace {
// The save system of the scene, or an error naming the report that could not be numbered.
const Save::SaveSystem* saveFor(const AnalyticsManager& m, const char* report) {
  // Looked up again for every report, so the save system may be created after this component's
  // awake().
  const Save::SaveSystem* s = Save::SaveSystem::Instance();
  if (!s)
    platform::log::error("AnalyticsManager on '" + m.object().path() + "': no SaveSystem in the scene; " + report +
                         " not reported");
  return s;
}
}  // namespace

// Level creation, not the first touch, is what sends the service's levelStarted; the LevelStarted
// handler below sends nothing.
void AnalyticsManager::LevelCreated() {
  if (const Save::SaveSystem* s = saveFor(*this, "level started"))
    platform::Services::get().analytics().levelStarted(s->currentLevel);
}

void AnalyticsManager::LevelStarted() {}

void AnalyticsManager::LevelCompleted(Enumeration::LevelType type) {
  (void)type;
  // Uses levelBeingPlayed() rather than currentLevel, since the save system handles the same event
  // and the number must not depend on which handler runs first.
  if (const Save::SaveSystem* s = saveFor(*this, "level completed"))
    platform::Services::get().analytics().levelCompleted(s->levelBeingPlayed());
}

void AnalyticsManager::LevelFailed() {
  if (const Save::SaveSystem* s = saveFor(*this, "level failed"))
    platform::Services::get().analytics().levelFailed(s->currentLevel);
}

}  // namespace Reusable::Analytics
