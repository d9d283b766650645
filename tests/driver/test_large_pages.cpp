#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/large_pages.h"
#include "support/build_kind.h"
#include "support/run_binary.h"

#if defined(__linux__)
#include <unistd.h>
#endif

namespace {

const char* const large_pages_setting = "/sys/kernel/mm/transparent_hugepage/enabled";

// Why the heap cannot be advised here by design, or empty where it must be.
std::string why_no_large_pages() {
  if (zeltest::sanitizer_build) return "a sanitizer's allocator serves this build";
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

// The value after `field` ("THPeligible:", "VmFlags:") of each mapping of a smaps file
// whose first line `take` accepts.
std::vector<std::string> mapping_fields(const std::string& smaps_path, std::string_view field,
                                        const std::function<bool(std::uintptr_t, std::uintptr_t, const std::string&)>& take) {
  std::ifstream smaps(smaps_path);
  std::vector<std::string> values;
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-') {
      inside = take(from, to, line);
    } else if (inside && line.starts_with(field)) {
      values.push_back(line.substr(field.size()));
    }
  }
  return values;
}

// The "THPeligible" line of the mapping that holds `address`, or -1.
int large_page_eligible(const void* address) {
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  const std::vector<std::string> values = mapping_fields(
      "/proc/self/smaps", "THPeligible:", [a](std::uintptr_t from, std::uintptr_t to, const std::string&) {
        return from <= a && a < to;
      });
  return values.empty() ? -1 : std::stoi(values.front());
}

// The checks of the heap: they hold in a process whose heap nothing but the test
// framework has used yet (the allocator settings then stay in it).
void check_heap_blocks_after_the_call() {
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

// Everywhere but the set-ups that rule large pages out, the call must succeed: a C
// library or kernel that defeats it would otherwise only make every call slower. The
// checks run in a fresh start of the test program (the "threadsafe" style of a death
// test runs it again for this test alone): the tests run before it in the same process,
// as in a shard of the suite, leave free blocks on the heap that the allocator would
// serve first.
TEST(LargePages, HeapBlocksAfterTheCallLieInAdvisedLargePages) {
  if (const std::string why = why_no_large_pages(); !why.empty()) GTEST_SKIP() << why;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        check_heap_blocks_after_the_call();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The program sets its heap up first thing in main: the heap of the running program is
// advised for large pages ("hg" among the flags of a heap mapping). The test looks while
// the call runs: with its standard error held full, the call cannot end before, as the
// unknown key of its settings file gives it a warning to write there.
TEST(LargePages, TheProgramRunsOnItsAdvisedHeap) {
  if (const std::string why = why_no_large_pages(); !why.empty()) GTEST_SKIP() << why;
  zeltest::TempDir dir;
  std::filesystem::copy_file(std::filesystem::path(ZEL_TEST_DATA_DIR) / "phase" / "em_two_sites.zep",
                             dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=1\nXMLOutput=0\nNoSuchKey=1\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
  bool looked = false;
  std::vector<std::string> heap_flags;
  const zeltest::RunResult run = zeltest::run_zelsumstat_held(
      dir.path(), {"p.zep", "out.txt", "0", "1", "run_silent"}, "Running zelsumstat in silent mode", [&](int pid) {
        looked = true;
        heap_flags = mapping_fields("/proc/" + std::to_string(pid) + "/smaps", "VmFlags:",
                                    [](std::uintptr_t, std::uintptr_t, const std::string& head) {
                                      return head.ends_with("[heap]");
                                    });
      });
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("zelsumstat: \"p.zep\": WARNING: unknown keys were ignored"), std::string::npos) << run.err;
  ASSERT_TRUE(looked) << "the call ended before it could be looked at";
  ASSERT_FALSE(heap_flags.empty()) << "no heap in the running program's map";
  const auto advised = [](const std::string& flags) { return (flags + " ").find(" hg ") != std::string::npos; };
  EXPECT_TRUE(std::any_of(heap_flags.begin(), heap_flags.end(), advised))
      << "the running program's heap is not advised for large pages; flags:" << heap_flags.front();
}

}  // namespace
