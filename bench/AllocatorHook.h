#pragma once
// Counts a bench program's heap allocations at the allocator. Include it in the bench's one source file:
// malloc, calloc, realloc and the aligned forms are replaced here (glibc's own entry points do the work),
// and each calls noteAlloc(bytes), which the bench defines and which must not allocate. operator new goes
// through malloc, so the allocations of C++ code and of Bullet, SQLite, SDL and the C library are all seen.
#include <cerrno>
#include <cstddef>

/// Called on every allocation, on whatever thread makes it (the bench decides which ones count).
void noteAlloc(std::size_t bytes);

extern "C" {
void* __libc_malloc(std::size_t) noexcept;
void* __libc_calloc(std::size_t, std::size_t) noexcept;
void* __libc_realloc(void*, std::size_t) noexcept;
void* __libc_memalign(std::size_t, std::size_t) noexcept;
void __libc_free(void*) noexcept;

void* malloc(std::size_t n) noexcept {
  noteAlloc(n);
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
  noteAlloc(n * size);
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) noexcept {
  noteAlloc(n);
  return __libc_realloc(p, n);
}
void* memalign(std::size_t align, std::size_t n) noexcept {
  noteAlloc(n);
  return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) noexcept {
  noteAlloc(n);
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) noexcept {
  noteAlloc(n);
  void* p = __libc_memalign(align, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) noexcept {
  __libc_free(p);
}
}
