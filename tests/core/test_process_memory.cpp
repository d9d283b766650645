#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/process_memory.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();

}  // namespace

TEST(ProcessMemory, AvailableMemoryOfTheSystem) {
  const struct {
    const char* meminfo;
    std::uint64_t bytes;
  } cases[] = {
      {"MemTotal:       32768000 kB\nMemFree:          1000000 kB\nMemAvailable:   22882280 kB\nBuffers:  1 kB\n",
       std::uint64_t{22882280} * 1024},
      {"MemAvailable:\t4 kB", 4096},
      // A kernel older than the line, or no such file.
      {"MemTotal:       32768000 kB\nMemFree:          1000000 kB\n", none},
      {"", none},
      {"MemAvailable:   many kB\n", none},
  };
  for (const auto& c : cases) EXPECT_EQ(meminfo_available(c.meminfo), c.bytes) << c.meminfo;
}

TEST(ProcessMemory, ControlGroupLimits) {
  EXPECT_EQ(control_group_limit("max"), none);
  EXPECT_EQ(control_group_limit(""), none);
  EXPECT_EQ(control_group_limit("1073741824"), GiB);
  EXPECT_EQ(control_group_limit("1073741824\n"), GiB);
  EXPECT_EQ(control_group_limit("9223372036854771712"), 9223372036854771712u);
}

// Control-group file systems laid out in a folder as the kernel mounts them: version 2
// groups in it, version 1 memory groups in its "memory" folder. The room of a group is
// its limit less its usage, the inactive file cache (reclaimed first) not counted.
TEST(ProcessMemory, RoomLeftByTheControlGroups) {
  const std::string version_1_unlimited = "9223372036854771712\n";
  struct Case {
    const char* what;
    const char* self_cgroup;
    std::vector<std::pair<const char*, std::string>> files;
    std::uint64_t room;
  };
  const Case cases[] = {
      {"version 2: 8 GiB less 3 GiB used, of which 0.5 GiB inactive file cache",
       "0::/jobs/job1\n",
       {{"jobs/job1/memory.max", "8589934592\n"},
        {"jobs/job1/memory.current", "3221225472\n"},
        {"jobs/job1/memory.stat", "anon 2147483648\nfile 1073741824\nactive_file 536870912\ninactive_file 536870912\n"},
        {"jobs/memory.max", "max\n"},
        {"jobs/memory.current", "21474836480\n"}},
       5 * GiB + GiB / 2},
      {"version 2: the group above has less room left: 16 GiB less 14 GiB",
       "0::/jobs/job1\n",
       {{"jobs/job1/memory.max", "8589934592\n"},
        {"jobs/job1/memory.current", "3221225472\n"},
        {"jobs/memory.max", "17179869184\n"},
        {"jobs/memory.current", "15032385536\n"}},
       2 * GiB},
      {"version 2 without usage: the limit",
       "0::/job\n",
       {{"job/memory.max", "1073741824\n"}},
       GiB},
      {"version 2: usage above the limit", "0::/job\n",
       {{"job/memory.max", "1073741824\n"}, {"job/memory.current", "1073745920\n"}},
       0},
      {"version 1: 4 GiB less 3 GiB used, of which 0.5 GiB inactive cache in the group and below",
       "12:cpu,cpuacct:/slurm/job7\n4:memory:/slurm/job7\n1:name=systemd:/slurm/job7\n0::/\n",
       {{"memory/slurm/job7/memory.limit_in_bytes", "4294967296\n"},
        {"memory/slurm/job7/memory.usage_in_bytes", "3221225472\n"},
        {"memory/slurm/job7/memory.stat", "cache 1073741824\ninactive_file 268435456\ntotal_inactive_file 536870912\n"},
        {"memory/slurm/memory.limit_in_bytes", version_1_unlimited},
        {"memory/slurm/memory.usage_in_bytes", "10737418240\n"},
        {"memory/memory.limit_in_bytes", version_1_unlimited},
        {"memory/memory.usage_in_bytes", "30064771072\n"},
        // Not this process's memory group.
        {"cpu,cpuacct/slurm/job7/memory.limit_in_bytes", "1\n"}},
       GiB + GiB / 2},
      {"version 1, memory among other controllers", "3:cpu,memory:/a\n",
       {{"memory/a/memory.limit_in_bytes", "2147483648\n"}, {"memory/a/memory.usage_in_bytes", "536870912\n"}},
       GiB + GiB / 2},
      {"version 1 without limit", "4:memory:/\n",
       {{"memory/memory.limit_in_bytes", version_1_unlimited}, {"memory/memory.usage_in_bytes", "1073741824\n"}},
       9223372036854771712u - GiB},
      {"groups not mounted", "0::/job\n", {}, none},
      {"no groups", "", {}, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zeltest::TempDir root;
    for (const auto& [path, text] : c.files) {
      fs::create_directories((root.path() / path).parent_path());
      std::ofstream(root.path() / path) << text;
    }
    EXPECT_EQ(control_group_room(c.self_cgroup, root.path().string()), c.room);
  }
}

// The resource limits against what the process holds as /proc/self/status gives it:
// the address-space limit against all it has mapped (VmSize), resident or not, the
// data limit against its data segment (VmData); the lower room counts.
TEST(ProcessMemory, RoomLeftByTheResourceLimits) {
  const std::string status =
      "Name:\tzelsumstat\nVmPeak:\t 3145728 kB\nVmSize:\t 1048576 kB\nVmLck:\t       0 kB\n"
      "VmRSS:\t   10240 kB\nVmData:\t  524288 kB\nVmStk:\t     132 kB\n";
  const struct {
    const char* what;
    std::string status;
    std::uint64_t address_space;
    std::uint64_t data;
    std::uint64_t room;
  } cases[] = {
      {"an address-space limit of 2 GiB, 1 GiB mapped", status, 2 * GiB, none, GiB},
      {"a data limit of 1 GiB, a data segment of 0.5 GiB", status, none, GiB, GiB / 2},
      {"both: the lower room", status, 2 * GiB, GiB, GiB / 2},
      {"more mapped than the limit", status, GiB / 2, none, 0},
      {"no limit", status, none, none, none},
      {"figures not given: nothing held", "Name:\tzelsumstat\n", 2 * GiB, GiB, GiB},
  };
  for (const auto& c : cases) EXPECT_EQ(resource_limit_room(c.status, c.address_space, c.data), c.room) << c.what;
}

// Under an address-space limit (ulimit -v) what the process maps counts, though it is
// not resident: with 1 GiB mapped and untouched under a limit 2 GiB above what it held,
// no more than about 1 GiB is left, and a mapping of three quarters of what is said to
// be left is granted. Tried in a child process, whose limit ends with it.
TEST(ProcessMemory, AnAddressSpaceLimitCountsWhatIsMapped) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::ifstream status("/proc/self/status");
    std::string line;
    std::uint64_t size_kb = 0;
    while (std::getline(status, line))
      if (line.rfind("VmSize:", 0) == 0) size_kb = std::stoull(line.substr(7));
    if (size_kb == 0) _exit(3);
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = size_kb * 1024 + 2 * GiB;
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(4);
    void* mapped = mmap(nullptr, GiB, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) _exit(5);
    const std::uint64_t available = memory_available();
    if (available > GiB + 64 * MiB) _exit(1);
    const std::size_t planned = static_cast<std::size_t>(available / 4 * 3);
    void* more = mmap(nullptr, planned, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    _exit(more == MAP_FAILED ? 2 : 0);
  }
  int wait_status = 0;
  ASSERT_EQ(waitpid(child, &wait_status, 0), child);
  ASSERT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), 0) << "1: more than 1 GiB said to be left; 2: the planned mapping refused";
}

// The process plans from what the system has still available, not from its physical
// memory: never more than MemAvailable as it stood just before or just after.
TEST(ProcessMemory, ThisProcessPlansFromTheMemoryStillAvailable) {
  const std::uint64_t before = meminfo_available(zeltest::read_file("/proc/meminfo"));
  const std::uint64_t available = memory_available();
  const std::uint64_t after = meminfo_available(zeltest::read_file("/proc/meminfo"));
  EXPECT_GT(available, 0u);
  if (before == none || after == none) GTEST_SKIP() << "the system does not say what memory it has available";
  EXPECT_LE(available, std::max(before, after) + 64 * MiB);
}
