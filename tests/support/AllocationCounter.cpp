/*
 * Replaces the global operator new and delete for the whole program. The throwing forms of new go
 * through two helpers that bump one shared counter and then take memory from the C heap. Every
 * form of delete ends in std::free, so the allocation side must stay with malloc or aligned_alloc.
 */
#include "support/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {
// Constant-initialized, so an operator new call during static initialization finds it ready.
std::atomic<uint64_t> gAllocations{0};
// Only the main thread's allocations count: the frame runs there, while the store's writer thread and
// the GL driver's threads allocate on their own schedule, which would make a steady-frame count depend
// on the machine's load.
const std::thread::id gMainThread = std::this_thread::get_id();

void count() {
  if (std::this_thread::get_id() == gMainThread) gAllocations.fetch_add(1, std::memory_order_relaxed);
}

void* countedAlloc(std::size_t n) {
  count();
  // malloc(0) may return null, which would be mistaken here for running out of memory.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

void* countedAlignedAlloc(std::size_t n, std::align_val_t a) {
  count();
  const std::size_t al = std::max(static_cast<std::size_t>(a), sizeof(void*));
  // aligned_alloc wants a size that is a multiple of the alignment, so 100 bytes at 64 become 163
  // / 64 * 64 = 128.
  if (void* p = std::aligned_alloc(al, (std::max<std::size_t>(n, 1) + al - 1) / al * al)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace testsupport {
// Take the difference of two main-thread readings around the code under test.
uint64_t allocationCount() {
  return gAllocations.load(std::memory_order_relaxed);
}
}  // namespace testsupport

void* operator new(std::size_t n) {
  return countedAlloc(n);
}
void* operator new[](std::size_t n) {
  return countedAlloc(n);
}
// Reports failure by returning null, since a throw would end the program here.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) {
  return countedAlignedAlloc(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return countedAlignedAlloc(n, a);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
// free also takes aligned_alloc memory, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
