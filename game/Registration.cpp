/*
 * Hands the reflected descriptions of the game's types to the platform's global registry, grouped
 * by the part of the game they belong to: the run, the serving stop and the final area. A new game
 * type that scene files are to name gets its line here, with its header included above.
 */
#include "game/Registration.h"

#include "game/final/FinalAreaScript.h"
#include "game/final/FinalScoreScript.h"
#include "game/run/CameraFollow.h"
#include "game/run/CameraShake.h"
#include "game/run/DoorScript.h"
#include "game/run/GameConfig.h"
#include "game/run/GameConfigBehaviour.h"
#include "game/run/GameHaptics.h"
#include "game/run/GameManager.h"
#include "game/run/GameSounds.h"
#include "game/run/MealProgressionInfo.h"
#include "game/run/MealScript.h"
#include "game/run/PanScript.h"
#include "game/run/TargetFollow.h"
#include "game/serving/CookingLevelPanelScript.h"
#include "game/serving/DepositAreaScript.h"
#include "game/serving/ForkHandScript.h"
#include "game/serving/LevelDepositBandScript.h"
#include "platform/core/Reflect.h"

void registerGameTypes() {
  platform::TypeRegistry& r = platform::TypeRegistry::global();
  // ---- run ----
  r.add(GameConfig::staticType());
  r.add(GameConfigBehaviour::staticType());
  r.add(MealProgressionInfo::staticType());
  r.add(GameManager::staticType());
  r.add(MealScript::staticType());
  r.add(PanScript::staticType());
  r.add(DoorScript::staticType());
  r.add(CameraFollow::staticType());
  // Its namespace is the framework's, but its header is under game/run, so it is registered with
  // the run types.
  r.add(Reusable::CameraSc::TargetFollow::staticType());
  r.add(CameraShake::staticType());
  r.add(GameSounds::staticType());
  r.add(GameHaptics::staticType());
  // ---- serving ----
  r.add(DepositAreaScript::staticType());
  r.add(LevelDepositBandScript::staticType());
  r.add(CookingLevelPanelScript::staticType());
  r.add(ForkHandScript::staticType());
  // ---- final ----
  r.add(BoardRun::staticType());
  // Its boardRows field is a list of BoardRun, the plain record added just before.
  r.add(FinalAreaScript::staticType());
  r.add(FinalScoreScript::staticType());
}
