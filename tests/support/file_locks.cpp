/*
 * Lets tests meet file systems without locks, failing writes and contended locks. Seccomp filters
 * make chosen system calls of a process fail; they stay for its lifetime and pass on to its
 * children, so they belong in a forked child. For contention, a test holds a lock through
 * HeldLock, starts the programs that want it, and polls /proc/locks until enough of them are
 * queued.
 */
#include "support/file_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

#if __has_include(<linux/seccomp.h>) && __has_include(<linux/filter.h>)
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#define ZELTEST_HAVE_SECCOMP 1
#endif

namespace zeltest {

bool refuse_file_locks() {
#if defined(ZELTEST_HAVE_SECCOMP) && defined(__NR_flock)
  // Loads the number of the system call; flock falls through to the ENOLCK return, any other call
  // skips one instruction to the allow.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOLCK & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  // The kernel lets an unprivileged process install a filter only after it has given up gaining
  // privileges, so this order matters.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
  return false;
#endif
}

bool refuse_writes_of(std::size_t bytes, bool locks) {
#if defined(ZELTEST_HAVE_SECCOMP) && defined(__NR_flock) && defined(__NR_write)
  // The low word of the count of bytes, where the machine stores it first.
  const auto count = static_cast<unsigned>(offsetof(seccomp_data, args) + 2 * sizeof(std::uint64_t));
  // Jump counts are relative: a call other than write skips 3 instructions to the final allow, a
  // write of another size skips 1. Inserting an instruction means recounting them. The size is the
  // third argument, hence two 8-byte slots into args.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, locks ? SECCOMP_RET_ERRNO | (ENOLCK & SECCOMP_RET_DATA) : SECCOMP_RET_ALLOW),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, count),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(bytes), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  // The byte order is tested first, so that on a big-endian machine no filter is installed at all.
  return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
  (void)bytes;
  (void)locks;
  return false;
#endif
}

bool file_locks_can_be_refused() {
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open("/dev/null", O_RDONLY);
    // _exit leaves without running the exit handlers or flushing the stream buffers copied from
    // the parent.
    _exit(refuse_file_locks() && flock(fd, LOCK_EX) != 0 && errno == ENOLCK ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Blocks until the lock is free. The lock belongs to the open file, so close-on-exec keeps a
// program started meanwhile from inheriting the descriptor and holding the lock on.
HeldLock::HeldLock(const std::filesystem::path& file) : fd_(open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
  held_ = fd_ >= 0 && flock(fd_, LOCK_EX) == 0;
}

HeldLock::~HeldLock() { release(); }

// Closing the descriptor drops the lock. Setting it to -1 makes a second call, or the destructor
// after an early release, do nothing.
void HeldLock::release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  held_ = false;
}

namespace {

// The lines of /proc/locks that wait for the lock of the file `inode` names.
int waiters(ino_t inode) {
  std::ifstream in("/proc/locks");
  // The colon and the blank enclose the whole inode field, so that 12 matches neither 112 nor 123.
  const std::string key = ":" + std::to_string(inode) + " ";
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(" -> FLOCK ") != std::string::npos && line.find(key) != std::string::npos) ++n;
  return n;
}

}  // namespace

bool lock_waiters_can_be_seen() { return static_cast<bool>(std::ifstream("/proc/locks")); }

bool wait_for_lock_waiters(const std::filesystem::path& file, int count) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0 || !lock_waiters_can_be_seen()) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  // More waiters than `count` also end the wait.
  while (waiters(st.st_ino) < count) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace zeltest
