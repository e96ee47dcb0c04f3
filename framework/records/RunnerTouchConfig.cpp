#include "framework/records/RunnerTouchConfig.h"

namespace Reusable::DataRecords {

const platform::TypeInfo& RunnerTouchConfig::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<RunnerTouchConfig>("RunnerTouchConfig")
                                             .field("sensitivity", &RunnerTouchConfig::sensitivity)
                                             .field("horizontalClampValue", &RunnerTouchConfig::horizontalClampValue)
                                             .build();
  return info;
}

}  // namespace Reusable::DataRecords
