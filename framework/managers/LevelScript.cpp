/*
 * Describes LevelScript to the reflection system as a component with one field, finishArea; the
 * description is built on the first call and reused afterwards.
 */
#include "framework/managers/LevelScript.h"

#include "platform/core/SceneObject.h"

namespace Reusable::Managers {

const platform::TypeInfo& LevelScript::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<LevelScript>("LevelScript")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(LevelScript, finishArea)
                                             .build();
  return info;
}

}  // namespace Reusable::Managers
