#pragma once

#include <cstddef>
#include <filesystem>

namespace zeltest {

// Makes every flock() of this process, and of the programs it starts, fail with ENOLCK
// from now on, as on a file system mounted without lock support: for a child process
// only. False where that cannot be done (no seccomp filters).
bool refuse_file_locks();

// Whether refuse_file_locks works here (tried in a child process).
bool file_locks_can_be_refused();

// As refuse_file_locks, where `locks` is true, and besides makes every write(2) of
// exactly `bytes` bytes fail with EIO: a test sees so whether a text went in writes of
// that size. For a child process only; false where that cannot be done.
bool refuse_writes_of(std::size_t bytes, bool locks);

// An exclusive lock on a file (as flock(1) takes it), held while it lives.
class HeldLock {
 public:
  explicit HeldLock(const std::filesystem::path& file);
  ~HeldLock();
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool held() const { return held_; }
  // Lets the lock go.
  void release();

 private:
  int fd_ = -1;
  bool held_ = false;
};

// Waits until `count` processes wait for the lock on `file` (/proc/locks lists them);
// false after a minute, or where /proc/locks cannot be read.
bool wait_for_lock_waiters(const std::filesystem::path& file, int count);

// Whether /proc/locks shows who waits for a lock.
bool lock_waiters_can_be_seen();

}  // namespace zeltest
