#include "driver/run_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "core/whole_text_write.h"

namespace {

std::string chosen_run_file_name;  // set once the run file exists
bool run_file_created = false;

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
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = run_file_candidate(attempt);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return 0;
    }
    chosen_run_file_name = name;
    run_file_created = true;
    int error = 0;
    write_all(fd, text, error);
    return (::close(fd) == 0 && error == 0) ? 1 : 0;
  }
  return 0;
}

int write_run_file(std::string_view project_path) {
  return write_run_file_text(run_file_text(get_working_directory(), project_path));
}

void remove_run_file() {
  if (!run_file_created) return;
  ::unlink(chosen_run_file_name.c_str());
  run_file_created = false;
}
