#pragma once
// Drag tuning of the runner-style touch input.
#include "platform/core/Reflect.h"

namespace Reusable::DataRecords {

struct RunnerTouchConfig : platform::Reflected {
  SKILLET_RECORD(RunnerTouchConfig)
  float sensitivity = 0;           ///< multiplier applied to a horizontal drag offset (viewport widths)
  float horizontalClampValue = 0;  ///< the scaled offset is limited to -value .. +value
};

}  // namespace Reusable::DataRecords
