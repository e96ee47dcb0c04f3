#include "framework/Registration.h"

#include "framework/actions/GameFlowActions.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/interaction/TouchControl.h"
#include "framework/interaction/TouchControlRunnerDrag.h"
#include "framework/managers/LevelCreators.h"
#include "framework/managers/LevelLoader.h"
#include "framework/managers/LevelManager.h"
#include "framework/managers/LevelScript.h"
#include "framework/records/GameConfig.h"
#include "framework/records/LevelType1.h"
#include "framework/records/RunnerTouchConfig.h"
#include "framework/records/BooleanList.h"
#include "framework/records/StringList.h"
#include "framework/save/SaveSystem.h"
#include "framework/singleton/GameConfigBehaviour.h"
#include "framework/singleton/Haptic.h"
#include "framework/ui/TestActions.h"
#include "framework/ui/TestControlBehaviour.h"
#include "platform/core/Reflect.h"

namespace Reusable {

void registerFrameworkTypes() {
  platform::TypeRegistry& r = platform::TypeRegistry::global();
  // records
  r.add(DataRecords::GameConfig::staticType());
  r.add(DataRecords::RunnerTouchConfig::staticType());
  r.add(DataRecords::StringList::staticType());
  r.add(DataRecords::BooleanList::staticType());
  r.add(DataRecords::LevelType1::staticType());
  // components
  r.add(Actions::GameFlowActions::staticType());
  r.add(Save::SaveSystem::staticType());
  r.add(Singleton::GameConfigBehaviour::staticType());
  r.add(Singleton::Haptic::staticType());
  r.add(Analytics::AnalyticsManager::staticType());
  r.add(UI::TestActions::staticType());
  r.add(UI::TestControlBehaviour::staticType());
  r.add(Interaction::TouchControl::staticType());
  r.add(Interaction::TouchControlRunnerDrag::staticType());
  r.add(Managers::LevelCreator::staticType());
  r.add(Managers::Level2Creator::staticType());
  r.add(Managers::Level3Creator::staticType());
  r.add(Managers::LevelManager::staticType());
  r.add(Managers::Level2Manager::staticType());
  r.add(Managers::Level3Manager::staticType());
  r.add(Managers::LevelScript::staticType());
  r.add(Managers::LevelLoader::staticType());
}

}  // namespace Reusable
