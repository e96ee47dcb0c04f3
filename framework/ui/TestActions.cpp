/*
 * Describes the hub to the type system with no fields, so its event lists are not listed there.
 */
#include "framework/ui/TestActions.h"

namespace Reusable::UI {

const platform::TypeInfo& TestActions::staticType() {
  static const platform::TypeInfo info =
      platform::TypeBuilder<TestActions>("TestActions").base(platform::Component::staticType()).build();
  return info;
}

}  // namespace Reusable::UI
