// A library preloaded into the program by the tests (LD_PRELOAD) that makes chosen file
// operations fail, as a network file system or a failing disk makes them fail. It is
// driven by the environment; each variable holds "<part of a path>:<errno number>" (a
// part that ends in '$' matches the end of a path only):
//   ZEL_FAULT_OPEN   the first open of a file whose path holds the part fails;
//   ZEL_FAULT_READ   every read of such a file fails;
//   ZEL_FAULT_WRITE  every write into such a file fails;
//   ZEL_FAULT_CLOSE  the first close of such a file opened for writing closes it and
//                    reports the error (a network file system that could not store
//                    what was written);
//   ZEL_FAULT_FLOCK  "<errno number>": every flock fails, as without lock support;
//   ZEL_FAULT_REPLACE "<part of a path>:<file>": after the first write into such a
//                    file, <file> is renamed onto it, as another program replacing it;
//   ZEL_FAULT_APPEND "<part of a path>:<text>": after the first pread of such a file,
//                    <text> and a line end are appended to it, as by another program
//                    appending meanwhile;
//   ZEL_FAULT_KILL   "<part of a path>:<n>": right after its n-th change of such a file
//                    (a write, ftruncate, rename, renameat2, link or unlink), counted from 1, the
//                    process is killed (SIGKILL), as by a scheduler at that moment;
//   ZEL_FAULT_RECORD "<part of a path>:<record file>": every change of such a file (as
//                    above) and every fsync of it (a file or a folder) adds a line
//                    "<call> <path>" to <record file>, in the order of the calls;
//   ZEL_FAULT_RECORD_OPENS "<part of a path>:<record file>": every open of such a file
//                    that succeeds adds a line "open <path>" to <record file>;
//   ZEL_FAULT_RECORD_RESOLVES "<part of a path>:<record file>": every readlink or
//                    realpath of such a path adds a line "<call> <path>" to <record file>
//                    (a path the program resolves, link by link);
//   ZEL_FAULT_REPLACE_AT_LOCK "<part of a path>:<file>": at the first flock of such a
//                    file, <file> is renamed onto it before the lock is taken, as
//                    another program replacing it before the call's turn.
//   ZEL_FAULT_LINK   "<part of a path>:<errno number>": every link to such a path fails
//                    so, as on a file system without hard links (EPERM: FAT, many FUSE
//                    and SMB mounts);
//   ZEL_FAULT_NOREPLACE "<part of a path>:<errno number>": every renameat2 to such a path
//                    fails so, as on a file system that cannot rename without replacing;
//   ZEL_FAULT_MADE_AT_LINK "<part of a path>:<file>": at the first link or renameat2 to
//                    such a path, <file> is renamed onto it first, as another call making
//                    that file the moment before;
//   ZEL_FAULT_PLANT_AT_OPEN "<part of a path>:<file>": at the first open of a path that
//                    holds the part, <file> is renamed onto it first, as another program
//                    putting something at that name the moment before;
//   ZEL_FAULT_PLANT_AT_CLOSE "<part of a path>:<file>": right after the first close (or
//                    fclose) of a file opened for writing whose path holds the part,
//                    <file> is renamed onto that path, as another program putting
//                    something at the name the moment the call let go of the file;
//   ZEL_FAULT_SIGNAL "<part of a path>:<n>": right after its n-th change or flush (fsync)
//                    of such a file, counted from 1, the process raises SIGTERM, as a
//                    scheduler's time limit at that moment;
//   ZEL_FAULT_STOP   "<part of a path>:<n>": right after its n-th change of such a file
//                    (as for ZEL_FAULT_KILL), the process stops (SIGSTOP) until it is
//                    continued, as a process that the machine does not run for a while;
//   ZEL_FAULT_SWAP_FOLDER "<part of a path>:<target>": after the first write into
//                    such a file, the folder that holds it (with ZEL_FAULT_SWAP_UP=<n>,
//                    the folder <n> levels up) is renamed to its name with ".moved"
//                    appended and a symbolic link to <target> takes its name, as another
//                    user swapping a folder of the call while it runs;
//   ZEL_FAULT_FCHMOD "<part of a path>:<errno number>": every fchmod of such a file fails
//                    so, as on a mount that sets no file's mode (EPERM);
//   ZEL_FAULT_ARGS   "<bytes>": an execve whose arguments take more than <bytes> bytes
//                    (each with its ending NUL) fails with E2BIG, as one past the
//                    system's limit on the size of a command line does (a shell that
//                    runs a command with a long list of files, preloaded with this).
//   ZEL_FAULT_EXECS  "<file>": every execve adds a line "<program>" to <file>, as a count
//                    of the processes a shell starts.
// A file's path is what /proc/self/fd names for its descriptor; a path relative to a
// folder's descriptor (openat, linkat, renameat, unlinkat) is taken with that folder's
// path before it, and the *at forms count, record and fail as link, rename and unlink
// do. Only the C library's functions are used: the library runs inside the program's own
// calls.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The rule of a variable: whether it is set, the part of a path it matches and what
// follows the ':'.
struct Rule {
  bool set = false;
  char part[1024] = {};
  const char* value = "";

  // Whether a path holds the part; a part that ends in '$' only at the path's end.
  bool matches(const char* path) const {
    const size_t length = strlen(part);
    if (length == 0 || part[length - 1] != '$') return strstr(path, part) != nullptr;
    const size_t path_length = strlen(path);
    return path_length >= length - 1 && memcmp(path + path_length - (length - 1), part, length - 1) == 0;
  }
};

Rule rule_of(const char* variable) {
  Rule rule;
  const char* text = getenv(variable);
  if (!text) return rule;
  const char* colon = strrchr(text, ':');
  const size_t length = colon ? static_cast<size_t>(colon - text) : 0;
  if (length >= sizeof rule.part) return rule;
  memcpy(rule.part, text, length);
  rule.part[length] = '\0';
  rule.value = colon ? colon + 1 : text;
  rule.set = true;
  return rule;
}

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The path of an open file descriptor; false when it cannot be told.
bool path_of(int fd, char* path, size_t size) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = next<ssize_t (*)(const char*, char*, size_t)>("readlink")(link, path, size - 1);
  if (n < 0) return false;
  path[n] = '\0';
  return true;
}

// The path of `path` taken relative to the folder open at `dir` (AT_FDCWD for the
// working directory), into `full`; the path itself where that cannot be told.
const char* at_path(int dir, const char* path, char* full, size_t size) {
  if (!path || path[0] == '/' || dir == AT_FDCWD) return path;
  char folder[4096];
  if (!path_of(dir, folder, sizeof folder)) return path;
  snprintf(full, size, "%s/%s", folder, path);
  return full;
}

// The errno a rule gives for a path, or 0 when it does not apply.
int fault_for_path(const char* variable, const char* path) {
  const Rule rule = rule_of(variable);
  if (!rule.set || !path || !rule.matches(path)) return 0;
  return atoi(rule.value);
}

int fault_for_fd(const char* variable, int fd) {
  if (!getenv(variable)) return 0;
  char path[4096];
  return path_of(fd, path, sizeof path) ? fault_for_path(variable, path) : 0;
}

// Whether the first open of a matching path is still to fail.
bool open_fault_spent = false;

int open_fault(const char* path) {
  if (open_fault_spent) return 0;
  const int error = fault_for_path("ZEL_FAULT_OPEN", path);
  if (error != 0) open_fault_spent = true;
  return error;
}

bool replace_after_write_done = false;
bool replace_at_lock_done = false;

// The file of the rule of `variable` takes the place of a matching path, once.
void rename_onto_once(const char* variable, bool& done, const char* path) {
  if (done || !path || !getenv(variable)) return;
  const Rule rule = rule_of(variable);
  if (!rule.set || !rule.matches(path)) return;
  done = true;
  const int saved = errno;
  next<int (*)(const char*, const char*)>("rename")(rule.value, path);
  errno = saved;
}

// The file of the rule of `variable` takes the place of a matching file, once.
void replace_once(const char* variable, bool& done, int fd) {
  char path[4096];
  if (!done && getenv(variable) && path_of(fd, path, sizeof path)) rename_onto_once(variable, done, path);
}

bool swap_done = false;

// The folder of a matching file (or one further up) gives its name to a link, once.
void swap_folder_once(int fd) {
  if (swap_done || !getenv("ZEL_FAULT_SWAP_FOLDER")) return;
  const Rule rule = rule_of("ZEL_FAULT_SWAP_FOLDER");
  char path[4096];
  if (!rule.set || !path_of(fd, path, sizeof path) || !rule.matches(path)) return;
  swap_done = true;
  const char* up = getenv("ZEL_FAULT_SWAP_UP");
  for (int level = up ? atoi(up) : 1; level > 0; --level)
    if (char* slash = strrchr(path, '/')) *slash = '\0';
  char moved[4200];
  snprintf(moved, sizeof moved, "%s.moved", path);
  const int saved = errno;
  if (next<int (*)(const char*, const char*)>("rename")(path, moved) == 0) symlink(rule.value, path);
  errno = saved;
}

bool append_done = false;

// After a read of a matching file, the rule's text is appended to it once.
void append_after_read(int fd) {
  if (append_done || !getenv("ZEL_FAULT_APPEND")) return;
  const Rule rule = rule_of("ZEL_FAULT_APPEND");
  char path[4096];
  if (!rule.set || !path_of(fd, path, sizeof path) || !rule.matches(path)) return;
  append_done = true;
  const int saved = errno;
  const int other = next<int (*)(const char*, int, ...)>("open")(path, O_WRONLY | O_APPEND | O_CLOEXEC, 0);
  if (other >= 0) {
    const auto write_real = next<ssize_t (*)(int, const void*, size_t)>("write");
    write_real(other, rule.value, strlen(rule.value));
    write_real(other, "\n", 1);
    next<int (*)(int)>("close")(other);
  }
  errno = saved;
}

// A call on a file that the rule of `variable` records.
void record_by(const char* variable, const char* call, const char* path) {
  if (!getenv(variable)) return;
  const Rule rule = rule_of(variable);
  if (!rule.set || !path || !rule.matches(path)) return;
  const int saved = errno;
  const int out = next<int (*)(const char*, int, ...)>("open")(rule.value, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                                                              0644);
  if (out >= 0) {
    char line[4200];
    const int n = snprintf(line, sizeof line, "%s %s\n", call, path);
    if (n > 0) next<ssize_t (*)(int, const void*, size_t)>("write")(out, line, static_cast<size_t>(n));
    next<int (*)(int)>("close")(out);
  }
  errno = saved;
}

// A call on a file that the rule of ZEL_FAULT_RECORD records.
void record(const char* call, const char* path) { record_by("ZEL_FAULT_RECORD", call, path); }

// A descriptor just opened, recorded where ZEL_FAULT_RECORD_OPENS asks for its file.
int opened(int fd) {
  char path[4096];
  if (fd >= 0 && getenv("ZEL_FAULT_RECORD_OPENS") && path_of(fd, path, sizeof path))
    record_by("ZEL_FAULT_RECORD_OPENS", "open", path);
  return fd;
}

FILE* opened(FILE* file) {
  if (file) opened(fileno(file));
  return file;
}

void record_of(const char* call, int fd) {
  char path[4096];
  if (getenv("ZEL_FAULT_RECORD") && path_of(fd, path, sizeof path)) record(call, path);
}

int changes_counted = 0;
int changes_before_stop = 0;

// A change of a file at `path`: the process is killed after the rule's n-th such change,
// or stopped after the n-th of ZEL_FAULT_STOP. Whether the path is one the rule of
// ZEL_FAULT_KILL counts.
bool count_change(const char* path) {
  if (const Rule stop = rule_of("ZEL_FAULT_STOP");
      stop.set && path && stop.matches(path) && ++changes_before_stop == atoi(stop.value))
    raise(SIGSTOP);
  const Rule rule = rule_of("ZEL_FAULT_KILL");
  if (!rule.set || !path || !rule.matches(path)) return false;
  if (++changes_counted == atoi(rule.value)) raise(SIGKILL);
  return true;
}

void count_change_of(int fd) {
  char path[4096];
  if ((getenv("ZEL_FAULT_KILL") || getenv("ZEL_FAULT_STOP")) && path_of(fd, path, sizeof path)) count_change(path);
}

mode_t mode_argument(int flags, va_list arguments) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

bool plant_at_open_done = false;
bool made_at_link_done = false;

// The file of ZEL_FAULT_PLANT_AT_OPEN takes the place of a matching path, once, before
// the path is opened.
void plant_before_open(const char* path) { rename_onto_once("ZEL_FAULT_PLANT_AT_OPEN", plant_at_open_done, path); }

// The file of ZEL_FAULT_MADE_AT_LINK takes a matching name, once, before a link or a
// rename to it.
void make_before_link(const char* path) { rename_onto_once("ZEL_FAULT_MADE_AT_LINK", made_at_link_done, path); }

int changes_signalled = 0;

// A change or flush of a file at `path`: SIGTERM is raised after the rule's n-th one.
void count_for_signal(const char* path) {
  if (!path || !getenv("ZEL_FAULT_SIGNAL")) return;
  const Rule rule = rule_of("ZEL_FAULT_SIGNAL");
  if (rule.set && rule.matches(path) && ++changes_signalled == atoi(rule.value)) raise(SIGTERM);
}

void count_for_signal_of(int fd) {
  char path[4096];
  if (getenv("ZEL_FAULT_SIGNAL") && path_of(fd, path, sizeof path)) count_for_signal(path);
}

// The C library's `name` (open or open64), unless the open is to fail.
int open_or_fault(const char* name, const char* path, int flags, mode_t mode) {
  plant_before_open(path);
  if (const int error = open_fault(path)) {
    errno = error;
    return -1;
  }
  return opened(next<int (*)(const char*, int, ...)>(name)(path, flags, mode));
}

// The path of a file opened for writing that ZEL_FAULT_PLANT_AT_CLOSE may plant at once
// it is closed; false when there is none.
bool plant_at_close_done = false;
bool path_to_plant_at(int fd, char* path, size_t size) {
  if (plant_at_close_done || !getenv("ZEL_FAULT_PLANT_AT_CLOSE")) return false;
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && path_of(fd, path, size);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return open_or_fault("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return open_or_fault("open64", path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  char full[8200];
  const char* named = at_path(dir, path, full, sizeof full);
  plant_before_open(named);
  if (const int error = open_fault(named)) {
    errno = error;
    return -1;
  }
  return opened(next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode));
}

FILE* fopen(const char* path, const char* mode) {
  if (const int error = open_fault(path)) {
    errno = error;
    return nullptr;
  }
  return opened(next<FILE* (*)(const char*, const char*)>("fopen")(path, mode));
}

FILE* fopen64(const char* path, const char* mode) {
  if (const int error = open_fault(path)) {
    errno = error;
    return nullptr;
  }
  return opened(next<FILE* (*)(const char*, const char*)>("fopen64")(path, mode));
}

ssize_t readlink(const char* path, char* target, size_t size) {
  record_by("ZEL_FAULT_RECORD_RESOLVES", "readlink", path);
  return next<ssize_t (*)(const char*, char*, size_t)>("readlink")(path, target, size);
}

char* realpath(const char* path, char* resolved) {
  record_by("ZEL_FAULT_RECORD_RESOLVES", "realpath", path);
  return next<char* (*)(const char*, char*)>("realpath")(path, resolved);
}

ssize_t read(int fd, void* buffer, size_t size) {
  if (const int error = fault_for_fd("ZEL_FAULT_READ", fd)) {
    errno = error;
    return -1;
  }
  return next<ssize_t (*)(int, void*, size_t)>("read")(fd, buffer, size);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
  if (const int error = fault_for_fd("ZEL_FAULT_READ", fd)) {
    errno = error;
    return -1;
  }
  const ssize_t n = next<ssize_t (*)(int, void*, size_t, off_t)>("pread")(fd, buffer, size, offset);
  if (n > 0) append_after_read(fd);
  return n;
}

ssize_t write(int fd, const void* buffer, size_t size) {
  if (const int error = fault_for_fd("ZEL_FAULT_WRITE", fd)) {
    errno = error;
    return -1;
  }
  const ssize_t written = next<ssize_t (*)(int, const void*, size_t)>("write")(fd, buffer, size);
  if (written > 0) replace_once("ZEL_FAULT_REPLACE", replace_after_write_done, fd);
  if (written > 0) swap_folder_once(fd);
  if (written > 0) record_of("write", fd);
  if (written > 0) count_change_of(fd);
  if (written > 0) count_for_signal_of(fd);
  return written;
}

int fsync(int fd) {
  const int done = next<int (*)(int)>("fsync")(fd);
  if (done == 0) record_of("fsync", fd);
  if (done == 0) count_for_signal_of(fd);
  return done;
}

int ftruncate(int fd, off_t length) {
  const int done = next<int (*)(int, off_t)>("ftruncate")(fd, length);
  if (done == 0) record_of("ftruncate", fd);
  if (done == 0) count_change_of(fd);
  if (done == 0) count_for_signal_of(fd);
  return done;
}

int rename(const char* from, const char* to) {
  const int done = next<int (*)(const char*, const char*)>("rename")(from, to);
  if (done == 0) record("rename", to);
  if (done == 0 && !count_change(to)) count_change(from);
  return done;
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) {
  char full_from[8200], full_to[8200];
  const char* named_from = at_path(from_dir, from, full_from, sizeof full_from);
  const char* named_to = at_path(to_dir, to, full_to, sizeof full_to);
  make_before_link(named_to);
  if (const int error = fault_for_path("ZEL_FAULT_NOREPLACE", named_to)) {
    errno = error;
    return -1;
  }
  const int done =
      next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(from_dir, from, to_dir, to, flags);
  if (done == 0) record("renameat2", named_to);
  if (done == 0 && !count_change(named_to)) count_change(named_from);
  return done;
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  char full_from[8200], full_to[8200];
  const char* named_from = at_path(from_dir, from, full_from, sizeof full_from);
  const char* named_to = at_path(to_dir, to, full_to, sizeof full_to);
  const int done = next<int (*)(int, const char*, int, const char*)>("renameat")(from_dir, from, to_dir, to);
  if (done == 0) record("rename", named_to);
  if (done == 0 && !count_change(named_to)) count_change(named_from);
  return done;
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  char full_from[8200], full_to[8200];
  const char* named_from = at_path(from_dir, from, full_from, sizeof full_from);
  const char* named_to = at_path(to_dir, to, full_to, sizeof full_to);
  make_before_link(named_to);
  if (const int error = fault_for_path("ZEL_FAULT_LINK", named_to)) {
    errno = error;
    return -1;
  }
  const int done = next<int (*)(int, const char*, int, const char*, int)>("linkat")(from_dir, from, to_dir, to, flags);
  if (done == 0) record("link", named_to);
  if (done == 0 && !count_change(named_to)) count_change(named_from);
  return done;
}

int unlinkat(int dir, const char* path, int flags) {
  char full[8200];
  const char* named = at_path(dir, path, full, sizeof full);
  const int done = next<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
  if (done == 0) record("unlink", named);
  if (done == 0) count_change(named);
  return done;
}

int fchmod(int fd, mode_t mode) {
  if (const int error = fault_for_fd("ZEL_FAULT_FCHMOD", fd)) {
    errno = error;
    return -1;
  }
  return next<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

int link(const char* from, const char* to) {
  make_before_link(to);
  if (const int error = fault_for_path("ZEL_FAULT_LINK", to)) {
    errno = error;
    return -1;
  }
  const int done = next<int (*)(const char*, const char*)>("link")(from, to);
  if (done == 0) record("link", to);
  if (done == 0 && !count_change(to)) count_change(from);
  return done;
}

int unlink(const char* path) {
  const int done = next<int (*)(const char*)>("unlink")(path);
  if (done == 0) record("unlink", path);
  if (done == 0) count_change(path);
  return done;
}

int fclose(FILE* stream) {
  char path[4096];
  const bool plant = stream && path_to_plant_at(fileno(stream), path, sizeof path);
  const int closed = next<int (*)(FILE*)>("fclose")(stream);
  if (plant) rename_onto_once("ZEL_FAULT_PLANT_AT_CLOSE", plant_at_close_done, path);
  return closed;
}

int close(int fd) {
  char path[4096];
  const bool plant = path_to_plant_at(fd, path, sizeof path);
  static bool close_fault_spent = false;
  int error = 0;
  if (!close_fault_spent && getenv("ZEL_FAULT_CLOSE") && (fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY)
    error = fault_for_fd("ZEL_FAULT_CLOSE", fd);
  if (error != 0) close_fault_spent = true;
  const int closed = next<int (*)(int)>("close")(fd);
  if (plant) rename_onto_once("ZEL_FAULT_PLANT_AT_CLOSE", plant_at_close_done, path);
  if (error == 0) return closed;
  errno = error;
  return -1;
}

int execve(const char* path, char* const argv[], char* const envp[]) {
  if (const char* note = getenv("ZEL_FAULT_EXECS")) {
    const int saved = errno;
    const int out = next<int (*)(const char*, int, ...)>("open")(note, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (out >= 0) {
      char line[4200];
      const int n = snprintf(line, sizeof line, "%s\n", path);
      if (n > 0) next<ssize_t (*)(int, const void*, size_t)>("write")(out, line, static_cast<size_t>(n));
      next<int (*)(int)>("close")(out);
    }
    errno = saved;
  }
  if (const char* limit = getenv("ZEL_FAULT_ARGS")) {
    size_t bytes = 0;
    for (char* const* arg = argv; *arg; ++arg) bytes += strlen(*arg) + 1;
    if (bytes > static_cast<size_t>(atol(limit))) {
      errno = E2BIG;
      return -1;
    }
  }
  return next<int (*)(const char*, char* const[], char* const[])>("execve")(path, argv, envp);
}

// The function has the name of the record of fcntl(2)'s locks, which it hides.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
int flock(int fd, int operation) {
  replace_once("ZEL_FAULT_REPLACE_AT_LOCK", replace_at_lock_done, fd);
  if (const char* error = getenv("ZEL_FAULT_FLOCK")) {
    errno = atoi(error);
    return -1;
  }
  return next<int (*)(int, int)>("flock")(fd, operation);
}
#pragma GCC diagnostic pop

}  // extern "C"
