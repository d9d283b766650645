#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zeltest {

// Result of running the real zelsumstat binary.
struct RunResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
  // The most memory the program held at once (resident, in kB). It counts the test's own
  // up to the program's start (the program starts as a forked copy of the test), so
  // compare two calls made from the same test.
  long max_rss_kb = 0;
};

// Runs the built binary in `dir` with the given arguments (no shell involved), as a shell
// would start it: no signal ignored or blocked.
RunResult run_zelsumstat(const std::filesystem::path& dir, const std::vector<std::string>& args);

// Runs the built binary as run_zelsumstat does, with its standard error a pipe filled
// up beforehand: the program stalls at its first write there until `look` has been
// called with its process id, once its standard output holds `cue`. A program that
// writes to standard error before it ends cannot end before `look` has looked at it.
// `look` is not called where the cue does not come within a minute.
RunResult run_zelsumstat_held(const std::filesystem::path& dir, const std::vector<std::string>& args,
                              const std::string& cue, const std::function<void(int pid)>& look);

// Runs the built binary as run_zelsumstat does, where no file may grow beyond
// `file_size_limit` bytes, as under `ulimit -f`: the kernel sends SIGXFSZ at a write past
// it, which the program must ignore for that write to fail as on a full disk.
RunResult run_zelsumstat_limited(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                 std::uint64_t file_size_limit);

// Runs the built binary as run_zelsumstat does, with an address space of at most
// `address_space_kb` kB, as under `ulimit -v`.
RunResult run_zelsumstat_in_address_space(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                          std::uint64_t address_space_kb);

// Runs the built binary as run_zelsumstat does, where every flock() fails (ENOLCK), as on
// a file system mounted without lock support, and, with a `file_size_limit`, no file
// may grow beyond it. Status 127 where locks cannot be refused (see file_locks.h).
RunResult run_zelsumstat_without_locks(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                       std::optional<std::uint64_t> file_size_limit = std::nullopt);

// Runs the built binary as run_zelsumstat does, as the user and group of number `user`
// (the test must be run by the superuser), with TMPDIR a folder of that user's own.
// Status 127 where the user cannot be taken.
RunResult run_zelsumstat_as(const std::filesystem::path& dir, const std::vector<std::string>& args, unsigned user);

// A folder that every user can reach (each folder on its path open to others' search),
// for the folders of tests whose calls run as another user: the temp folder where it is
// one (TMPDIR may be a folder of the test's user alone, mode 700, as mktemp -d makes
// it), else /tmp where that is one; empty where neither is.
std::filesystem::path folder_others_reach();
// Why a test that needs such a folder is skipped where there is none.
inline constexpr const char* no_folder_others_reach =
    "another user cannot reach a folder of this test: neither TMPDIR nor /tmp is open to others' search";

// Runs the program as run_zelsumstat does, with the library of injected faults loaded
// into it (tests/preload/fault_injection.cpp), driven by `faults`: the variables
// ZEL_FAULT_OPEN, ZEL_FAULT_READ, ... and their values. The program run is linked
// dynamically (a statically linked one would load no library), from the same code.
RunResult run_zelsumstat_with_faults(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                     const std::map<std::string, std::string>& faults);

// Runs a program found on the PATH (the first element of `command`) in `dir`, as
// run_zelsumstat does; status 127 when it could not be started.
RunResult run_program(const std::filesystem::path& dir, const std::vector<std::string>& command);

// Whether a program of that name is on the PATH.
bool program_on_path(const std::string& name);

// Whole content of a file, or "" when it cannot be read.
std::string read_file(const std::filesystem::path& p);

// Writes `text` as the whole content of a file.
void write_text(const std::filesystem::path& p, const std::string& text);

// The values of a summary-statistics file (a header line, then a values line) by column
// name; a value written N.A. is not a number.
std::map<std::string, double> summary_values(const std::filesystem::path& file);

// A fresh empty directory under the system temp folder (or under `parent`, where it is
// not empty), removed by the destructor.
class TempDir {
 public:
  TempDir();
  explicit TempDir(const std::filesystem::path& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace zeltest
