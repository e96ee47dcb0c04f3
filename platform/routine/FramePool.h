#pragma once
// Memory for coroutine frames. g++ never elides a routine's frame, so every routine call would allocate;
// the frames come from size classes of recycled blocks instead, and once the game has warmed up a new
// routine costs no heap allocation. Main thread only (routines run on the engine's thread).
#include <cstddef>

namespace platform {

class FramePool {
 public:
  /// Largest frame served from the pool; bigger frames (a routine with large locals) use the heap.
  static constexpr std::size_t kMaxBlock = 4096;

  /// A block of at least `size` bytes, aligned like operator new.
  static void* allocate(std::size_t size);
  /// Gives a block back; `size` is the size it was allocated with.
  static void release(void* p, std::size_t size) noexcept;

  struct Stats {
    std::size_t blocksFromHeap = 0;  ///< pool blocks ever taken from the heap (grows only while warming up)
    std::size_t blocksInUse = 0;     ///< frames alive now (pool and heap)
    std::size_t heapFrames = 0;      ///< frames too big for the pool, ever
  };
  static Stats stats();
};

}  // namespace platform
