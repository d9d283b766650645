#include "driver/run_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "core/file_beside.h"
#include "core/whole_text_write.h"

namespace {

std::string chosen_run_file_name;  // set once the run file exists
bool run_file_created = false;
std::string run_text;         // what the run file was written with
bool run_text_whole = false;  // whether it reached the file whole

// The run file's name for a stop signal's handler, which may only call functions that
// are safe in a signal handler; 1 while the file is this process's.
char stop_run_file_name[64];
volatile sig_atomic_t stop_removes_run_file = 0;
// The working folder the run file was made in, and the device and inode of the file
// made: another user may rename a file of theirs onto the name meanwhile, and only the
// file made is removed.
int run_folder_fd = -1;
dev_t run_file_device = 0;
ino_t run_file_inode = 0;

// Removes the run file, if its name in the working folder still holds the file made.
// Plain system calls only: a stop signal's handler runs it.
void unlink_run_file_if_ours(const char* name) { unlink_if_holds(run_folder_fd, name, run_file_device, run_file_inode); }

// A stop signal (SIGTERM, SIGINT, SIGHUP) removes the run file, then stops the process
// as the signal's default action would.
void remove_run_file_and_stop(int signal_number) {
  if (stop_removes_run_file) unlink_run_file_if_ours(stop_run_file_name);
  ::raise(signal_number);
}

// The stop signals that would end the process remove the run file first; one the caller
// ignores (nohup) stays ignored.
void remove_run_file_on_stop(const std::string& name) {
  if (name.size() >= sizeof stop_run_file_name) return;
  name.copy(stop_run_file_name, name.size());
  stop_run_file_name[name.size()] = '\0';
  stop_removes_run_file = 1;
  for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction before {};
    if (::sigaction(s, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) continue;
    struct sigaction stop {};
    stop.sa_handler = remove_run_file_and_stop;
    sigemptyset(&stop.sa_mask);
    // Reset to the default action on entry, and not held back while the handler runs, so
    // that raising the signal again stops the process.
    stop.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(s, &stop, nullptr);
  }
}

std::string run_file_candidate(int attempt) {
  const std::string pid = std::to_string(static_cast<long>(::getpid()));
  return attempt == 0 ? "zel_run_" + pid + ".txt" : "zel_run_" + pid + "_" + std::to_string(attempt) + ".txt";
}

}  // namespace

std::string Public::get_run_file_name() {
  return chosen_run_file_name.empty() ? run_file_candidate(0) : chosen_run_file_name;
}

std::string get_working_directory() {
  std::error_code ec;
  std::string dir = std::filesystem::current_path(ec).string();
  if (ec) return std::string();
  std::replace(dir.begin(), dir.end(), '\\', '/');
  return dir;
}

std::string run_file_text(std::string_view working_directory, std::string_view project_path) {
  std::string text(working_directory);
  text += "\nuse_interf_settings\n";
  text += project_path;
  text += "\n0\n0\nend\n";
  return text;
}

int write_run_file_text(std::string_view text) {
  // A file of the same name that is not ours (left by an earlier process with the
  // same id) is neither overwritten nor later removed.
  run_text_whole = false;
  // The folder is opened anew for each run file: the working directory may have changed.
  const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return 0;
  stop_removes_run_file = 0;
  if (run_folder_fd >= 0) ::close(run_folder_fd);
  run_folder_fd = folder;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = run_file_candidate(attempt);
    const int fd = ::openat(run_folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return 0;
    }
    struct stat made;
    if (::fstat(fd, &made) != 0) {
      // Without its identity the empty file could not be told later from one put in
      // its place: it stays, and the call fails.
      ::close(fd);
      return 0;
    }
    chosen_run_file_name = name;
    run_file_device = made.st_dev;
    run_file_inode = made.st_ino;
    run_file_created = true;
    remove_run_file_on_stop(name);
    int error = 0;
    write_all(fd, text, error);
    run_text_whole = ::close(fd) == 0 && error == 0;
    if (run_text_whole) run_text = text;
    return run_text_whole ? 1 : 0;
  }
  return 0;
}

const std::string* written_run_text() { return run_file_created && run_text_whole ? &run_text : nullptr; }

int write_run_file(std::string_view project_path) {
  return write_run_file_text(run_file_text(get_working_directory(), project_path));
}

void remove_run_file() {
  run_text_whole = false;
  run_text.clear();
  if (!run_file_created) return;
  stop_removes_run_file = 0;
  unlink_run_file_if_ours(chosen_run_file_name.c_str());
  run_file_created = false;
}
