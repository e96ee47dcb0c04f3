#pragma once
// Counts the global operator new calls of the platform test program, to show that a path allocates
// nothing. One replacement of operator new per program: other platform tests use this one.
#include <cstdint>

namespace uitest {

/// Number of operator new calls so far in this process.
uint64_t allocationCount();

}  // namespace uitest
