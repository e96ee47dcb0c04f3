#pragma once
// The level creators called by the three level managers. In this game the run controller switches
// the level layout on itself, so a creator only reminds the developer where spawning would go.
#include "framework/interfaces/ILevelCreator.h"
#include "platform/core/Component.h"

namespace Reusable::Managers {

class LevelCreator : public platform::Component, public Interfaces::ILevelCreator {
  SKILLET_COMPONENT(LevelCreator)
 public:
  void CreateLevel() override;
};

class Level2Creator : public platform::Component, public Interfaces::ILevelCreator {
  SKILLET_COMPONENT(Level2Creator)
 public:
  void CreateLevel() override;
};

class Level3Creator : public platform::Component, public Interfaces::ILevelCreator {
  SKILLET_COMPONENT(Level3Creator)
 public:
  void CreateLevel() override;
};

}  // namespace Reusable::Managers
