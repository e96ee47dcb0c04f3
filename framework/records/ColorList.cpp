/*
 * Builds the reflection table of ColorList once and returns that same table on each call.
 */
#include "framework/records/ColorList.h"

namespace Reusable::DataRecords {

const platform::TypeInfo& ColorList::staticType() {
  static const platform::TypeInfo info =
      platform::TypeBuilder<ColorList>("ColorList").SKILLET_FIELD(ColorList, items).build();
  return info;
}

}  // namespace Reusable::DataRecords
