#pragma once
// SKILLET_ASAN is 1 in AddressSanitizer builds, under g++ (__SANITIZE_ADDRESS__) and clang
// (__has_feature), so pools can poison their free blocks and leak suppressions are compiled in.
#if defined(__SANITIZE_ADDRESS__)
#define SKILLET_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKILLET_ASAN 1
#endif
#endif
#ifndef SKILLET_ASAN
#define SKILLET_ASAN 0
#endif
