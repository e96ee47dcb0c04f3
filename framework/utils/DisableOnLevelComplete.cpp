/*
 * Describes the component without fields or ops; its handler, which takes a LevelType, is
 * registered in code by the DisableOnEvent base.
 */
#include "framework/utils/DisableOnLevelComplete.h"

namespace Reusable::Utils {

const platform::TypeInfo& DisableOnLevelComplete::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<DisableOnLevelComplete>("DisableOnLevelComplete")
                                             .base(platform::Component::staticType())
                                             .build();
  return info;
}

}  // namespace Reusable::Utils
