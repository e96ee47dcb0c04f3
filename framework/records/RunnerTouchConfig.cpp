/*
 * Builds the reflection table of the touch tuning record on first use; scaling the drag and
 * limiting it are left to the code that reads the two values.
 */
#include "framework/records/RunnerTouchConfig.h"

namespace Reusable::DataRecords {

const platform::TypeInfo& RunnerTouchConfig::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<RunnerTouchConfig>("RunnerTouchConfig")
                                             .SKILLET_FIELD(RunnerTouchConfig, sensitivity)
                                             .SKILLET_FIELD(RunnerTouchConfig, horizontalClampValue)
                                             .build();
  return info;
}

}  // namespace Reusable::DataRecords
