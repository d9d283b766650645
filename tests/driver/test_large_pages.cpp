#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/large_pages.h"

#if defined(__linux__)
#include <unistd.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizer_build = true;
#elif defined(__has_feature)
constexpr bool sanitizer_build = __has_feature(address_sanitizer);
#else
constexpr bool sanitizer_build = false;
#endif

const char* const large_pages_setting = "/sys/kernel/mm/transparent_hugepage/enabled";

// Why the heap cannot be advised here by design, or empty where it must be.
std::string why_no_large_pages() {
  if (sanitizer_build) return "a sanitizer's allocator serves this build";
#ifndef ZEL_HAVE_MALLINFO2
  return "this C library keeps the allocator's plain path";
#endif
  std::ifstream in(large_pages_setting);
  std::string modes;
  if (!std::getline(in, modes)) return "the kernel has no transparent large pages";
  if (modes.find("[never]") != std::string::npos) return "the kernel's transparent large pages are off";
  return "";
}

std::uintptr_t large_page_size() {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
  std::uintptr_t size = 0;
  in >> size;
  return size;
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
// Everywhere but the set-ups that rule large pages out, the call must succeed: a C
// library or kernel that defeats it would otherwise only make every call slower.
TEST(LargePages, HeapBlocksAfterTheCallLieInAdvisedLargePages) {
  if (const std::string why = why_no_large_pages(); !why.empty()) GTEST_SKIP() << why;
  const auto old_end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  ASSERT_TRUE(back_heap_with_large_pages()) << "large pages are on (" << large_pages_setting
                                            << "), yet the heap was not advised";

  // The first block taken from the grown heap starts right at a large-page boundary
  // (past its header), in advised memory.
  const std::uintptr_t large = large_page_size();
  ASSERT_GT(large, 0u);
  auto* first = static_cast<char*>(std::malloc(std::size_t{4} << 20));
  ASSERT_NE(first, nullptr);
  const auto at = reinterpret_cast<std::uintptr_t>(first);
  EXPECT_EQ((at - 2 * sizeof(std::size_t)) % large, 0u);
  EXPECT_GT(at, old_end);
  EXPECT_EQ(large_page_eligible(first), 1);

  // Blocks of a megabyte or more stay on the advised heap instead of a mapping of
  // their own; the heap keeps working as a heap.
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 20; ++i) blocks.push_back(std::make_unique<char[]>(std::size_t{1} << 20));
  EXPECT_EQ(large_page_eligible(blocks.back().get()), 1);
  blocks.clear();
  std::free(first);

  // The stretch before the boundary stays held, however many small blocks are made.
  std::vector<std::unique_ptr<char[]>> small;
  for (int i = 0; i < 20000; ++i) {
    small.push_back(std::make_unique<char[]>(static_cast<std::size_t>(16 + i % 200)));
    const auto block = reinterpret_cast<std::uintptr_t>(small.back().get());
    ASSERT_FALSE(block >= old_end && block < at) << "block " << i << " before the boundary";
  }

  // A second call finds the room already there and changes nothing.
  EXPECT_FALSE(back_heap_with_large_pages());
}

}  // namespace
