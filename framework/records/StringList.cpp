/*
 * Builds the reflection table of StringList on first use, with the names as its one field.
 */
#include "framework/records/StringList.h"

namespace Reusable::DataRecords {

const platform::TypeInfo& StringList::staticType() {
  static const platform::TypeInfo info =
      platform::TypeBuilder<StringList>("StringList").SKILLET_FIELD(StringList, items).build();
  return info;
}

}  // namespace Reusable::DataRecords
