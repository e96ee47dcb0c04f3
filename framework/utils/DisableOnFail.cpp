/*
 * Describes the component to the type system and publishes DisableSelf as a named op, besides its
 * use as the handler of onLevelFailed.
 */
#include "framework/utils/DisableOnFail.h"

namespace Reusable::Utils {

const platform::TypeInfo& DisableOnFail::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<DisableOnFail>("DisableOnFail")
                                             .base(platform::Component::staticType())
                                             .op("DisableSelf", &DisableOnFail::DisableSelf)
                                             .build();
  return info;
}

}  // namespace Reusable::Utils
