// The bench binary's operator new and delete: each block carries its size in front, so
// that the bytes live at any time, and their peak, are known.
#include "heap_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The header takes a whole alignment unit, not just sizeof(std::size_t), so that block + header is
// still aligned for the object stored there.
constexpr std::size_t header = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
static_assert(header >= sizeof(std::size_t));

std::atomic<std::size_t> allocations{0};
// Counts from process start and is not reset, because blocks made before a measurement may be
// freed during it.
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> base{0};

void* allocate(std::size_t n) {
  auto* block = static_cast<unsigned char*>(std::malloc(n + header));
  if (!block) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = n;
  allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t now = live.fetch_add(n, std::memory_order_relaxed) + n;
  std::size_t seen = peak.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once this value is stored or another thread
  // has recorded one at least as high.
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
  return block + header;
}

void release(void* p) noexcept {
  // Deleting null must do nothing, and there is no header in front of it to read.
  if (!p) return;
  unsigned char* block = static_cast<unsigned char*>(p) - header;
  live.fetch_sub(*reinterpret_cast<std::size_t*>(block), std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

void heap_counter_start() {
  allocations = 0;
  // With 500 bytes live at the start and a peak of 800, the reading is 300.
  base = live.load();
  peak = base.load();
}

HeapCounts heap_counter_read() { return {allocations.load(), peak.load() - base.load()}; }

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
// The size argument is not needed, since the header holds it.
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
