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
// Held for the life of the process and never touched (volatile: the block must be made).
void* volatile spacer = nullptr;

}  // namespace

bool back_heap_with_large_pages(std::size_t room) {
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  if (called) return false;
  called = true;
  const int bytes = static_cast<int>(room);
  // Blocks below `room` come from the heap, the heap grows by `room` at a time and
  // gives nothing back below twice that: the advised region stays the one in use.
  if (!mallopt(M_MMAP_THRESHOLD, bytes) || !mallopt(M_TOP_PAD, bytes) || !mallopt(M_TRIM_THRESHOLD, 2 * bytes))
    return false;

  // A block just larger than the free top of the heap grows the heap by itself plus
  // `room`; the allocator marks where the block ends, so that small page is in use
  // before the advice and the large pages begin after it.
  const std::size_t probe_size = mallinfo2().keepcost + small_page;
  const auto old_end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  void* probe = std::malloc(probe_size);
  const auto new_end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const auto start = reinterpret_cast<std::uintptr_t>(probe);
  const bool on_heap = probe && new_end >= old_end + room && start + probe_size <= new_end && start + probe_size > old_end;
  std::free(probe);
  if (!on_heap) return false;  // another allocator, or no heap to grow
  const std::uintptr_t advised = round_up(old_end, small_page);
  if (madvise(reinterpret_cast<void*>(advised), new_end - advised, MADV_HUGEPAGE) != 0) return false;

  // The free top of the heap begins where the probe did. The stretch up to the first
  // large-page boundary past the probe's end would be served in small pages: a block
  // that is never touched holds it for the life of the process, so what the run uses
  // lies in large pages. (A block's size counts a 16-byte header; both ends are
  // 16-byte aligned.)
  const std::uintptr_t top = start - 16;
  const std::uintptr_t boundary = round_up(start + probe_size + 16, large_page);
  if (boundary + large_page <= new_end) spacer = std::malloc(boundary - top - 16);
  return true;
#else
  (void)room;
  return false;
#endif
}
