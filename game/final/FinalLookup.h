#pragma once
// Small look-ups shared by the final game, service, score and outcome sources of the run controller.
#include <cstddef>

#include "game/final/FinalAreaScript.h"
#include "game/run/GameConfig.h"
#include "game/run/GameConfigBehaviour.h"
#include "game/run/PanScript.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace final_detail {

/// The finish area component of the level, or nullptr.
inline FinalAreaScript* finalAreaOf(const platform::ObjectRef& area) {
  return area ? area->getComponent<FinalAreaScript>() : nullptr;
}

}  // namespace final_detail
