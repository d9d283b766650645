#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/large_pages.h"

#if defined(__linux__)
#include <unistd.h>
#endif

namespace {

// Whether the kernel gives large pages to memory that asks for them.
bool large_pages_on_request() {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(in, modes);
  return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

// The "THPeligible" line of the mapping that holds `address`, or -1.
int large_page_eligible(const void* address) {
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= a && a < to;
    } else if (inside && line.rfind("THPeligible:", 0) == 0) {
      return std::stoi(line.substr(12));
    }
  }
  return -1;
}

// Each test runs in a process of its own, so the allocator settings stay in it.
TEST(LargePages, HeapBlocksAfterTheCallLieInAdvisedLargePages) {
  if (!large_pages_on_request()) GTEST_SKIP() << "no large pages on request on this machine";
  const auto old_end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (!back_heap_with_large_pages()) GTEST_SKIP() << "another allocator (sanitizer build)";

  // The first block taken from the grown heap starts a little below a large-page
  // boundary, past a gap after the heap's old end; from the boundary on it lies in
  // advised memory.
  auto* first = static_cast<char*>(std::malloc(std::size_t{4} << 20));
  ASSERT_NE(first, nullptr);
  const auto at = reinterpret_cast<std::uintptr_t>(first);
  const std::uintptr_t large = std::uintptr_t{2} << 20;
  const std::uintptr_t boundary = (at + large - 1) & ~(large - 1);
  EXPECT_LT(boundary - at, std::uintptr_t{64} << 10);
  EXPECT_GT(at, old_end);
  EXPECT_EQ(large_page_eligible(first + (boundary - at)), 1);

  // Blocks of a megabyte or more stay on the advised heap instead of a mapping of
  // their own; the heap keeps working as a heap.
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 20; ++i) blocks.push_back(std::make_unique<char[]>(std::size_t{1} << 20));
  EXPECT_EQ(large_page_eligible(blocks.back().get()), 1);
  blocks.clear();
  std::free(first);

  // The gap is never handed out, however many small blocks are made.
  std::vector<std::unique_ptr<char[]>> small;
  for (int i = 0; i < 20000; ++i) {
    small.push_back(std::make_unique<char[]>(static_cast<std::size_t>(16 + i % 200)));
    const auto block = reinterpret_cast<std::uintptr_t>(small.back().get());
    ASSERT_FALSE(block >= old_end && block < at) << "block " << i << " in the gap";
  }

  // A second call finds the room already there and changes nothing.
  EXPECT_FALSE(back_heap_with_large_pages());
}

}  // namespace
