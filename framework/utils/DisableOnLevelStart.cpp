/*
 * Describes the component to the type system, with DisableSelf as a named op; the type's base is
 * given as Component, not the DisableOnEvent template between them.
 */
#include "framework/utils/DisableOnLevelStart.h"

namespace Reusable::Utils {

const platform::TypeInfo& DisableOnLevelStart::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<DisableOnLevelStart>("DisableOnLevelStart")
                                             .base(platform::Component::staticType())
                                             .op("DisableSelf", &DisableOnLevelStart::DisableSelf)
                                             .build();
  return info;
}

}  // namespace Reusable::Utils
