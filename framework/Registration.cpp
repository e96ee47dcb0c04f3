/*
 * Fills the platform's global type registry with the framework's records and components, one add
 * per concrete class. Each staticType() returns the class's own type description, which holds the
 * name and fields that data files refer to. The list is kept by hand: a new framework class needs
 * both its header and a line here before scene or record files can name it.
 */
#include "framework/Registration.h"

#include "framework/actions/GameFlowActions.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/interaction/TouchControl.h"
#include "framework/interaction/TouchControlRunnerDrag.h"
#include "framework/managers/LevelCreators.h"
#include "framework/managers/LevelLoader.h"
#include "framework/managers/LevelManager.h"
#include "framework/managers/LevelScript.h"
#include "framework/managers/SettingsManager.h"
#include "framework/misc/BackgroundColorChange.h"
#include "framework/misc/LevelMusic.h"
#include "framework/records/BooleanList.h"
#include "framework/records/ColorList.h"
#include "framework/records/LevelType1.h"
#include "framework/records/RunnerTouchConfig.h"
#include "framework/records/StringList.h"
#include "framework/save/SaveSystem.h"
#include "framework/singleton/Haptic.h"
#include "framework/singleton/LevelConfigBehaviour.h"
#include "framework/tutorial/TutorialHandSwipeAB.h"
#include "framework/ui/LevelCanvasManager.h"
#include "framework/ui/LevelTextUI.h"
#include "framework/ui/PanelBehaviour.h"
#include "framework/ui/PauseMenu.h"
#include "framework/ui/ProgressBar.h"
#include "framework/ui/SettingsPanel.h"
#include "framework/ui/SettingsToggle.h"
#include "framework/ui/TestActions.h"
#include "framework/ui/TestControlBehaviour.h"
#include "framework/utils/DisableOnFail.h"
#include "framework/utils/DisableOnLevelComplete.h"
#include "framework/utils/DisableOnLevelStart.h"
#include "framework/utils/ScreenshotTaker.h"
#include "framework/zoning/SharedMaterialColorChanger.h"
#include "platform/core/Reflect.h"

namespace Reusable {

void registerFrameworkTypes() {
  // Must stay a reference, so that the additions reach the shared registry and not a local copy.
  platform::TypeRegistry& r = platform::TypeRegistry::global();
  // records
  r.add(DataRecords::RunnerTouchConfig::staticType());
  // LevelLoader refers to this record and to BooleanList, for its scene names and for which of
  // them take part in the rotation.
  r.add(DataRecords::StringList::staticType());
  r.add(DataRecords::BooleanList::staticType());
  // The level managers' test, first-run and repeat entries all refer to records of this type.
  r.add(DataRecords::LevelType1::staticType());
  // components
  r.add(Actions::GameFlowActions::staticType());
  r.add(Save::SaveSystem::staticType());
  r.add(Singleton::LevelConfigBehaviour::staticType());
  r.add(Singleton::Haptic::staticType());
  // Its nested ProgressType enum has no line here, because enums are described through
  // platform::EnumTraits specialisations.
  r.add(Analytics::AnalyticsManager::staticType());
  r.add(UI::TestActions::staticType());
  r.add(UI::TestControlBehaviour::staticType());
  r.add(Interaction::TouchControl::staticType());
  // Registered in its own right: it derives from platform::Component, not from TouchControl, and
  // lists its own fields.
  r.add(Interaction::TouchControlRunnerDrag::staticType());
  r.add(Managers::LevelCreator::staticType());
  r.add(Managers::Level2Creator::staticType());
  r.add(Managers::Level3Creator::staticType());
  // The managers share the templates LevelManagerBase and CountedLevelManager, which have no entry
  // themselves; the concrete classes are what a scene can name.
  r.add(Managers::LevelManager::staticType());
  r.add(Managers::Level2Manager::staticType());
  r.add(Managers::Level3Manager::staticType());
  r.add(Managers::LevelScript::staticType());
  r.add(Managers::LevelLoader::staticType());
  // level UI and tools
  r.add(DataRecords::ColorList::staticType());
  // The entries from here on are components again; ColorList above is a record, although it sits
  // in this group.
  r.add(Managers::SettingsManager::staticType());
  r.add(UI::LevelCanvasManager::staticType());
  r.add(UI::LevelTextUI::staticType());
  r.add(UI::ProgressBar::staticType());
  r.add(UI::PanelBehaviour::staticType());
  r.add(Utils::DisableOnLevelStart::staticType());
  r.add(Utils::DisableOnLevelComplete::staticType());
  r.add(Utils::DisableOnFail::staticType());
  r.add(Utils::ScreenshotTaker::staticType());
  r.add(Tutorial::TutorialHandSwipeAB::staticType());
  r.add(Misc::BackgroundColorChange::staticType());
  r.add(Misc::LevelMusic::staticType());
  r.add(UI::SettingsPanel::staticType());
  r.add(UI::SettingsToggle::staticType());
  r.add(UI::PauseMenu::staticType());
  r.add(Zoning::SharedMaterialColorChanger::staticType());
}

}  // namespace Reusable
