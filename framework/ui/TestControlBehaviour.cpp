/*
 * Offers two separate ways to fake a level result. In play, update() sends key N to the real
 * GameFlowActions hub; in the editor, onValidate() turns the two toggles into events on the
 * TestActions hub, so those edits do not go through the game's own hub.
 */
#include "framework/ui/TestControlBehaviour.h"

#include "framework/actions/GameFlowActions.h"
#include "framework/managers/LevelManager.h"
#include "framework/ui/TestActions.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"

namespace Reusable::UI {

const platform::TypeInfo& TestControlBehaviour::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<TestControlBehaviour>("TestControlBehaviour")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(TestControlBehaviour, simulateWin)
                                             .SKILLET_FIELD(TestControlBehaviour, simulateFail)
                                             .build();
  return info;
}

void TestControlBehaviour::update() {
  if (!platform::Input::get().keyDown("N")) return;
  Actions::GameFlowActions* hub = Actions::GameFlowActions::Instance();
  if (!hub) {
    platform::log::warning("TestControlBehaviour on '" + object().path() + "': no GameFlowActions in the scene; N does nothing");
    return;
  }
  // Each manager is looked up again: a completion handler may have changed the scene.
  if (Managers::LevelManager* m = Managers::LevelManager::Instance()) hub->LevelCompleted(m->levelType);
  // Separate tests, not an else chain: with two kinds of manager present, one press reports two
  // completions, each with that manager's own levelType.
  if (Managers::Level2Manager* m = Managers::Level2Manager::Instance()) hub->LevelCompleted(m->levelType);
  if (Managers::Level3Manager* m = Managers::Level3Manager::Instance()) hub->LevelCompleted(m->levelType);
}

void TestControlBehaviour::onValidate() {
  TestActions* test = TestActions::Instance();
  // Without the test hub the toggles stay set, so a later validation can still raise them.
  if (!test) return;
  if (simulateWin) {
    // Cleared before the event goes out, so a validation that happens while handlers run does not
    // raise it a second time.
    simulateWin = false;
    test->onLevelCompleted.raise(Enumeration::LevelType::LevelType_1);
  }
  if (simulateFail) {
    simulateFail = false;
    test->onLevelFailed.raise();
  }
}

}  // namespace Reusable::UI
