#pragma once
// Counts global operator new calls of this test program, to show that a path allocates nothing.
#include <cstdint>

namespace fwtest {

/// Number of operator new calls so far in this process.
uint64_t allocationCount();

}  // namespace fwtest
