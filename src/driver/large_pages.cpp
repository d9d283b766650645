#include "driver/large_pages.h"

#ifdef ZEL_HAVE_MALLINFO2
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#endif

#if defined(ZEL_HAVE_MALLINFO2) && defined(MADV_HUGEPAGE)
namespace {

// The allocator's bookkeeping before each block it hands out.
constexpr std::uintptr_t block_header = 2 * sizeof(std::size_t);

std::uintptr_t round_up(std::uintptr_t address, std::uintptr_t unit) { return (address + unit - 1) & ~(unit - 1); }

// The size of the kernel's transparent large pages, or 0 where it has none. Read without
// the heap, which is not set up yet.
std::uintptr_t large_page_size() {
  const int file = open("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  char text[32];
  const ssize_t length = read(file, text, sizeof text);
  close(file);
  std::uintptr_t size = 0;
  if (length <= 0 || std::from_chars(text, text + length, size).ec != std::errc{}) return 0;
  return std::has_single_bit(size) ? size : 0;
}

bool called = false;
// Held for the life of the process and never touched (volatile: the block must be made).
void* volatile spacer = nullptr;

}  // namespace
#endif

bool back_heap_with_large_pages(std::size_t room) {
#if defined(ZEL_HAVE_MALLINFO2) && defined(MADV_HUGEPAGE)
  if (called) return false;
  called = true;
  const long page = sysconf(_SC_PAGESIZE);
  const std::uintptr_t large_page = large_page_size();
  if (page <= 0 || large_page <= static_cast<std::uintptr_t>(page)) return false;
  const auto small_page = static_cast<std::uintptr_t>(page);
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
  // lies in large pages. A block's size counts its header; the spacer's own header lies
  // where the probe's did, the next block's at the boundary.
  const std::uintptr_t top = start - block_header;
  const std::uintptr_t boundary = round_up(start + probe_size + block_header, large_page);
  if (boundary + large_page <= new_end) spacer = std::malloc(boundary - top - block_header);
  return true;
#else
  (void)room;
  return false;
#endif
}
