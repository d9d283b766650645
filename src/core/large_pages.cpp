#include "core/large_pages.h"

#include <cstdint>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace {

constexpr std::uintptr_t small_page = 4096;
constexpr std::uintptr_t large_page = std::uintptr_t{2} << 20;

std::uintptr_t round_up(std::uintptr_t address, std::uintptr_t unit) { return (address + unit - 1) & ~(unit - 1); }

bool called = false;

}  // namespace

bool back_heap_with_large_pages(std::size_t room) {
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  if (called) return false;
  called = true;
  const int bytes = static_cast<int>(room);
  // Blocks below `room` come from the heap, the heap grows by `room` at a time and
  // gives nothing back below twice that: the advised region stays the one in use.
  if (!mallopt(M_MMAP_THRESHOLD, bytes) || !mallopt(M_TRIM_THRESHOLD, 2 * bytes)) return false;

  // The heap's next growth is made to start one small page below a large-page
  // boundary: the program break moves there first, and the allocator, finding memory
  // it does not own in between, fences off its old top and continues at the new break.
  // The gap is neither a block nor touched. Everything the allocator writes before the
  // advice lies in that small page, so the large pages begin at the boundary.
  const std::size_t old_top = mallinfo2().keepcost;
  // The free top, when small, taken whole (but a bit), so that a small probe must
  // grow the heap.
  void* hold = old_top > small_page && old_top < large_page ? std::malloc(old_top - 128) : nullptr;
  // Larger than any free block, so that none can serve it.
  const std::size_t probe_size = mallinfo2().fordblks + 2048;
  const std::uintptr_t lead = round_up(probe_size + 64, small_page);
  const auto old_end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t boundary = round_up(old_end + lead + 1, large_page);
  const std::uintptr_t start = boundary - lead;
  void* probe = nullptr;
  if (mallopt(M_TOP_PAD, bytes) && sbrk(static_cast<intptr_t>(start - old_end)) != reinterpret_cast<void*>(-1)) probe = std::malloc(probe_size);
  const auto new_end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const bool grown = reinterpret_cast<std::uintptr_t>(probe) == start + 16 && new_end >= boundary + room;
  std::free(probe);
  std::free(hold);
  if (!grown) {
    // Another allocator, or no heap to grow: the break goes back where it was, if
    // nothing has moved it since.
    if (reinterpret_cast<std::uintptr_t>(sbrk(0)) == start) sbrk(-static_cast<intptr_t>(start - old_end));
    return false;
  }
  return madvise(reinterpret_cast<void*>(boundary), new_end - boundary, MADV_HUGEPAGE) == 0;
#else
  (void)room;
  return false;
#endif
}
