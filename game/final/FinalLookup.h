#pragma once
// Small look-ups shared by the final game, service, score and outcome sources of the run controller.
#include <cstddef>

#include "framework/records/GameConfig.h"
#include "framework/singleton/GameConfigBehaviour.h"
#include "game/final/FinalAreaScript.h"
#include "game/run/PanScript.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace final_detail {

/// A pan's template for a meal kind, or nullptr when the pan has none.
inline platform::SceneObject* templateOf(const platform::ObjectRef& pan, int mealIndex) {
  PanScript* p = pan ? pan->getComponent<PanScript>() : nullptr;
  if (!p || mealIndex < 0 || mealIndex >= static_cast<int>(p->rawMealList.size())) return nullptr;
  return p->rawMealList[static_cast<std::size_t>(mealIndex)].get();
}

/// The finish area component of the level, or nullptr.
inline FinalAreaScript* finalAreaOf(const platform::ObjectRef& area) {
  return area ? area->getComponent<FinalAreaScript>() : nullptr;
}

}  // namespace final_detail
