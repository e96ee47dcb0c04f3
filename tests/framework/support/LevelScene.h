#pragma once
// A level scene of the framework built in code, in the start-up order of a level: hub, save system,
// analytics hook, the dependency-free singletons, the level manager (with its creator), then the
// plain components. Built inside one load batch, as a scene load would.
#include <string>

#include "../support/FrameworkTestSupport.h"
#include "framework/actions/GameFlowActions.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/interaction/TouchControlRunnerDrag.h"
#include "framework/managers/LevelManager.h"
#include "framework/save/SaveSystem.h"
#include "framework/singleton/Haptic.h"
#include "framework/singleton/LevelConfigBehaviour.h"
#include "framework/ui/TestActions.h"
#include "framework/ui/TestControlBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace fwtest {

struct LevelSceneParts {
  Reusable::Actions::GameFlowActions* hub = nullptr;
  Reusable::Save::SaveSystem* save = nullptr;
  Reusable::Analytics::AnalyticsManager* analytics = nullptr;
  Reusable::Singleton::LevelConfigBehaviour* config = nullptr;
  Reusable::Managers::LevelManager* manager = nullptr;
  Reusable::Interaction::TouchControlRunnerDrag* drag = nullptr;
  Reusable::UI::TestControlBehaviour* testControl = nullptr;
  platform::Camera* camera = nullptr;
};

/// Options of the scene; `analyticsBeforeSave` swaps the two so that the analytics hook's completion
/// handler comes first in the hub's list.
struct LevelSceneOptions {
  bool analyticsBeforeSave = false;
  int allLevels = 10;
  int repeatLevels = 3;
};

inline LevelSceneParts loadLevelScene(platform::Engine& e, const LevelSceneOptions& opt = {}) {
  using namespace Reusable;
  LevelSceneParts p;
  e.unloadSceneObjects();
  e.beginLoadBatch();
  p.hub = &addOn<Actions::GameFlowActions>(e, "GameFlowActions");
  if (opt.analyticsBeforeSave) p.analytics = &addOn<Analytics::AnalyticsManager>(e, "AnalyticsManager");
  p.save = &addOn<Save::SaveSystem>(e, "SaveSystem");
  if (!opt.analyticsBeforeSave) p.analytics = &addOn<Analytics::AnalyticsManager>(e, "AnalyticsManager");
  addOn<Singleton::Haptic>(e, "Haptic");
  p.config = &addOn<Singleton::LevelConfigBehaviour>(e, "GameConfig");
  p.config->runnerTouchCfg.record = std::make_shared<DataRecords::RunnerTouchConfig>();
  p.config->runnerTouchCfg->sensitivity = 2.f;
  p.config->runnerTouchCfg->horizontalClampValue = 0.5f;
  addOn<UI::TestActions>(e, "TestActions");
  platform::SceneObject& managerObj = e.createObject("LevelManager");
  auto& creator = managerObj.addComponent<Managers::LevelCreator>();
  p.manager = &managerObj.addComponent<Managers::LevelManager>();
  p.manager->levelCreator = &creator;
  p.manager->allLevels = levelRecords(opt.allLevels, 0);
  p.manager->repeatLevels = levelRecords(opt.repeatLevels, 100);
  p.camera = &addOn<platform::Camera>(e, "Main Camera");
  p.camera->object().setTag("MainCamera");
  p.drag = &addOn<Interaction::TouchControlRunnerDrag>(e, "Drag");
  p.testControl = &addOn<UI::TestControlBehaviour>(e, "TestControl");
  e.endLoadBatch();
  return p;
}

}  // namespace fwtest
