// The test binary's replacement of the global operator new and delete: plain malloc and free, with a
// per-thread count that AllocationCounter reads.
#include "alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
// Grows only while a counter lives on this thread and is never set back; each counter subtracts
// the value it started from.
thread_local long g_allocations = 0;
// A number, not a flag, so that the end of an inner counter does not stop an outer one.
thread_local int g_counters = 0;

void* Allocate(std::size_t size) {
  if (g_counters > 0) ++g_allocations;
  // malloc(0) may return null, which the next line would take for exhausted memory, while operator
  // new must return a real pointer even for size 0.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (g_counters > 0) ++g_allocations;
  const std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment: 40 bytes at alignment 32
  // become 71 / 32 * 32 = 64.
  void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

AllocationCounter::AllocationCounter() : start_(g_allocations) { ++g_counters; }
AllocationCounter::~AllocationCounter() { --g_counters; }
long AllocationCounter::Count() const { return g_allocations - start_; }

// These are the replacements themselves: free() is the right partner of their malloc().
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The nothrow forms must report failure as null, so the bad_alloc from Allocate ends here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// Memory from malloc and from aligned_alloc both goes back through free, so each delete form
// ignores size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
