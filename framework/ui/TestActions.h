#pragma once
// A second hub for editor experiments: TestControlBehaviour raises its events when its toggles are
// edited. Nothing in the game registers with it.
#include "framework/actions/HandlerList.h"
#include "framework/enumeration/LevelType.h"
#include "framework/singleton/NonPersistentSingleton.h"

namespace Reusable::UI {

class TestActions : public Singleton::NonPersistentSingleton<TestActions> {
  SKILLET_COMPONENT(TestActions)
 public:
  Actions::HandlerList<Enumeration::LevelType> onLevelCompleted;
  Actions::HandlerList<> onLevelFailed;
};

}  // namespace Reusable::UI
