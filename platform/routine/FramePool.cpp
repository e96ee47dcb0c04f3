/*
 * Hands out memory for routine frames from free lists, one list per block size, and takes it back
 * for reuse. allocate() rounds the size up to a power of two and pops a block, cutting a new chunk
 * when the list is empty; release() pushes the block back. Sizes above kMaxBlock use the heap both
 * ways. The calls share one PoolState without a lock, so they must not overlap between threads.
 */
#include "platform/routine/FramePool.h"

#include <new>
#include <utility>
#include <vector>

#include "platform/core/Sanitizer.h"

#if SKILLET_ASAN
#include <sanitizer/asan_interface.h>
#define SKILLET_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SKILLET_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SKILLET_POISON(p, n) ((void)(p), (void)(n))
#define SKILLET_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform {
namespace {

constexpr std::size_t kMinBlock = 64;
constexpr std::size_t kClasses = 7;  // 64, 128, ..., 4096
constexpr std::size_t kBlocksPerChunk = 16;
static_assert(kMinBlock << (kClasses - 1) == FramePool::kMaxBlock, "size classes end at kMaxBlock");

// The link sits in the first bytes of the free block itself, so the lists need no memory of their
// own.
struct FreeBlock {
  FreeBlock* next;
};

struct PoolState {
  FreeBlock* free[kClasses] = {};
  std::vector<std::pair<void*, std::size_t>> chunks;  // (chunk, bytes), released at exit
  FramePool::Stats stats;
  PoolState() { chunks.reserve(64); }
  ~PoolState() {
    for (auto& [c, bytes] : chunks) {
      SKILLET_UNPOISON(c, bytes);
      ::operator delete(c);
    }
  }
};

PoolState& state() {
  static PoolState s;
  return s;
}

// Size 100 gives class 1 (128 bytes), and 64 or less gives class 0. Callers rule out sizes above
// kMaxBlock first, since the result would index past the free lists.
std::size_t classOf(std::size_t size) {
  std::size_t k = 0;
  std::size_t block = kMinBlock;
  while (block < size) {
    block <<= 1;
    ++k;
  }
  return k;
}

}  // namespace

void* FramePool::allocate(std::size_t size) {
  PoolState& s = state();
  ++s.stats.blocksInUse;
  if (size > kMaxBlock) {
    ++s.stats.heapFrames;
    return ::operator new(size);
  }
  const std::size_t k = classOf(size);
  const std::size_t block = kMinBlock << k;
  if (!s.free[k]) {
    // Warm-up: one chunk of blocks of this class.
    auto* chunk = static_cast<unsigned char*>(::operator new(block * kBlocksPerChunk));
    s.chunks.push_back({chunk, block * kBlocksPerChunk});
    s.stats.blocksFromHeap += kBlocksPerChunk;
    // Pushing from the last block to the first leaves the lowest address at the head, so a new
    // chunk is handed out in ascending order.
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
      auto* b = reinterpret_cast<FreeBlock*>(chunk + i * block);
      b->next = s.free[k];
      s.free[k] = b;
      SKILLET_POISON(reinterpret_cast<unsigned char*>(b) + sizeof(FreeBlock), block - sizeof(FreeBlock));
    }
  }
  FreeBlock* b = s.free[k];
  s.free[k] = b->next;
  SKILLET_UNPOISON(b, block);
  return b;
}

// The size must be the one given to allocate(): it decides between heap and list and picks the
// class.
void FramePool::release(void* p, std::size_t size) noexcept {
  if (!p) return;
  PoolState& s = state();
  --s.stats.blocksInUse;
  if (size > kMaxBlock) {
    ::operator delete(p);
    return;
  }
  const std::size_t k = classOf(size);
  const std::size_t block = kMinBlock << k;
  auto* b = static_cast<FreeBlock*>(p);
  b->next = s.free[k];
  s.free[k] = b;
  // A routine frame used after it was freed shows up under the address sanitizer.
  SKILLET_POISON(reinterpret_cast<unsigned char*>(b) + sizeof(FreeBlock), block - sizeof(FreeBlock));
}

FramePool::Stats FramePool::stats() { return state().stats; }

}  // namespace platform
