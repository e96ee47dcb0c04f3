#pragma once
// Counts the global operator new calls of a test program, to show that a path allocates nothing.
// Every test program links this counter (every new/delete form goes through malloc/free, so
// sanitizers see matching pairs).
#include <cstdint>

namespace testsupport {

/// Number of operator new calls so far in this process.
uint64_t allocationCount();

}  // namespace testsupport
