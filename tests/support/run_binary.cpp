#include "support/run_binary.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "support/file_locks.h"

namespace zeltest {

namespace {

// A call whose standard error is held full until the test has looked at the program.
struct Hold {
  const std::string& cue;
  const std::function<void(int)>& look;
};

// Fills a pipe through its write end until it takes no byte more; the bytes written.
std::size_t fill_pipe(int write_end) {
  const int flags = fcntl(write_end, F_GETFL);
  if (flags < 0 || fcntl(write_end, F_SETFL, flags | O_NONBLOCK) != 0) return 0;
  const std::string block(4096, '.');
  std::size_t filled = 0;
  for (const std::size_t size : {block.size(), std::size_t{1}}) {
    ssize_t n = 0;
    while ((n = write(write_end, block.data(), size)) > 0) filled += static_cast<std::size_t>(n);
  }
  fcntl(write_end, F_SETFL, flags);
  return filled;
}

// A program started by a shell has no signal ignored or blocked but those its shell was
// given so: the test process may have been given some (an ignored SIGPIPE), which a
// child would keep through exec and which would hide how the program meets them.
void run_as_a_shell_does() {
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Runs `argv` (a path, or a name looked up on the PATH when `search_path` is set) in
// `dir`, capturing its standard output and standard error.
// What the child process is run under.
struct ChildLimits {
  const rlim_t* file_size_limit = nullptr;
  const rlim_t* address_space_limit = nullptr;  // in bytes
  bool refuse_locks = false;
  // The user (and group of the same number) the child runs as; none for the test's own.
  std::optional<unsigned> user;
  // Variables set in the child's environment.
  const std::map<std::string, std::string>* environment = nullptr;
};

RunResult run_capturing(const std::filesystem::path& dir, std::vector<std::string> argv, bool search_path,
                        const Hold* hold = nullptr, const ChildLimits& limits = {}) {
  RunResult result;
  int out_pipe[2];
  int err_pipe[2];
  if (pipe(out_pipe) != 0) return result;
  if (pipe(err_pipe) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return result;
  }
  const std::size_t filled = hold ? fill_pipe(err_pipe[1]) : 0;
  pid_t pid = fork();
  if (pid == 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    if (chdir(dir.c_str()) != 0) _exit(127);
    run_as_a_shell_does();
    if (limits.file_size_limit) {
      const rlimit limit{*limits.file_size_limit, *limits.file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    if (limits.address_space_limit) {
      const rlimit limit{*limits.address_space_limit, *limits.address_space_limit};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    if (limits.refuse_locks && !refuse_file_locks()) _exit(127);
    if (limits.user && (setgroups(0, nullptr) != 0 || setgid(*limits.user) != 0 || setuid(*limits.user) != 0))
      _exit(127);
    if (limits.environment)
      for (const auto& [name, value] : *limits.environment)
        if (setenv(name.c_str(), value.c_str(), 1) != 0) _exit(127);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (search_path)
      execvp(args[0], args.data());
    else
      execv(args[0], args.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  // Both pipes are drained together, so that neither can fill up and stall the child;
  // a held standard error only once the cue has come (or will not come).
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* texts[2] = {&result.out, &result.err};
  int open_pipes = 2;
  bool held = hold != nullptr;
  while (open_pipes > 0) {
    const int watched = held ? 1 : 2;
    const int ready = poll(fds, watched, held ? 60000 : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) held = false;
    for (int k = 0; k < watched; ++k) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      char buf[4096];
      const ssize_t n = read(fds[k].fd, buf, sizeof buf);
      if (n > 0) {
        texts[k]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[k].fd);
        fds[k].fd = -1;
        --open_pipes;
        held = false;
      }
    }
    if (held && result.out.find(hold->cue) != std::string::npos) {
      hold->look(pid);
      held = false;
    }
  }
  for (const pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  int wstatus = 0;
  rusage usage{};
  wait4(pid, &wstatus, 0, &usage);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result.max_rss_kb = usage.ru_maxrss;
  result.err.erase(0, std::min(filled, result.err.size()));
  return result;
}

// The built binary with `args`.
std::vector<std::string> binary_and(const std::vector<std::string>& args) {
  std::vector<std::string> argv{ZEL_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace

RunResult run_zelsumstat(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  return run_capturing(dir, binary_and(args), false);
}

RunResult run_zelsumstat_held(const std::filesystem::path& dir, const std::vector<std::string>& args,
                              const std::string& cue, const std::function<void(int pid)>& look) {
  const Hold hold{cue, look};
  return run_capturing(dir, binary_and(args), false, &hold);
}

RunResult run_zelsumstat_limited(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                 std::uint64_t file_size_limit) {
  const rlim_t limit = file_size_limit;
  ChildLimits limits;
  limits.file_size_limit = &limit;
  return run_capturing(dir, binary_and(args), false, nullptr, limits);
}

RunResult run_zelsumstat_in_address_space(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                          std::uint64_t address_space_kb) {
  const rlim_t limit = address_space_kb * 1024;
  ChildLimits limits;
  limits.address_space_limit = &limit;
  return run_capturing(dir, binary_and(args), false, nullptr, limits);
}

RunResult run_zelsumstat_without_locks(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                       std::optional<std::uint64_t> file_size_limit) {
  const rlim_t limit = file_size_limit.value_or(0);
  ChildLimits limits;
  limits.file_size_limit = file_size_limit ? &limit : nullptr;
  limits.refuse_locks = true;
  return run_capturing(dir, binary_and(args), false, nullptr, limits);
}

RunResult run_zelsumstat_as(const std::filesystem::path& dir, const std::vector<std::string>& args, unsigned user) {
  // The caller's TMPDIR may be a folder of its own that the user cannot write (mode 755):
  // the child gets a folder of the user's beside `dir`, removed afterwards.
  const std::filesystem::path own = dir.string() + ".tmp";
  std::error_code ec;
  std::filesystem::create_directory(own, ec);
  std::map<std::string, std::string> environment;
  if (!ec && ::chown(own.c_str(), user, user) == 0) environment["TMPDIR"] = own.string();
  ChildLimits limits;
  limits.user = user;
  limits.environment = &environment;
  RunResult result = run_capturing(dir, binary_and(args), false, nullptr, limits);
  std::filesystem::remove_all(own, ec);
  return result;
}

std::filesystem::path folder_others_reach() {
  namespace fs = std::filesystem;
  const auto reached = [](const fs::path& folder) {
    std::error_code ec;
    const fs::path absolute = fs::canonical(folder, ec);
    if (ec) return false;
    for (fs::path at = absolute;; at = at.parent_path()) {
      if ((fs::status(at, ec).permissions() & fs::perms::others_exec) == fs::perms::none || ec) return false;
      if (at == at.root_path()) return true;
    }
  };
  std::error_code ec;
  const fs::path temporary = fs::temp_directory_path(ec);
  if (!ec && reached(temporary)) return temporary;
  if (reached("/tmp")) return "/tmp";
  return {};
}

RunResult run_zelsumstat_with_faults(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                     const std::map<std::string, std::string>& faults) {
  std::map<std::string, std::string> environment = faults;
  environment["LD_PRELOAD"] = ZEL_FAULT_LIBRARY;
  // A sanitized program wants its own library loaded first; the faults come before it.
  const char* asan = std::getenv("ASAN_OPTIONS");
  environment["ASAN_OPTIONS"] = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
  std::vector<std::string> argv{ZEL_PRELOADABLE_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildLimits limits;
  limits.environment = &environment;
  return run_capturing(dir, argv, false, nullptr, limits);
}

RunResult run_program(const std::filesystem::path& dir, const std::vector<std::string>& command) {
  return run_capturing(dir, command, true);
}

bool program_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) return true;
  }
  return false;
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_text(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& parent) {
  static std::atomic<int> counter{0};
  path_ = (parent.empty() ? std::filesystem::temp_directory_path() : parent) / ("zeltest_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::map<std::string, double> summary_values(const std::filesystem::path& file) {
  std::istringstream lines(read_file(file));
  std::string header, values;
  std::getline(lines, header);
  std::getline(lines, values);
  std::istringstream h(header), v(values);
  std::map<std::string, double> out;
  std::string name, value;
  while (std::getline(h, name, '\t') && std::getline(v, value, '\t'))
    out[name] = value == "N.A." ? std::numeric_limits<double>::quiet_NaN() : std::stod(value);
  return out;
}

}  // namespace zeltest
