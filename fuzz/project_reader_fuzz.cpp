// libFuzzer harness of the project-file reader: each input is written as a project file
// and read into a fresh project. A crash, a hang or a sanitizer report is a fault; log
// messages and failed reads are the expected outcome of malformed input. README.md says
// how to build and run it; every build of the tests compiles it (see CMakeLists.txt).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/message_log.h"
#include "driver/project.h"
#include "input/profile_settings.h"

namespace {

// The folder of the process's inputs and log, made at the first input and removed with
// all it holds when the process ends (a fuzzing session starts many processes).
class WorkDir {
 public:
  WorkDir() : path_(std::filesystem::temp_directory_path() / ("zep_fuzz_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
    message_log.open(my_string((path_ / "Zelmoran_log.txt").string()), false);
  }
  ~WorkDir() {
    (void)message_log.close();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& work_dir() {
  static const WorkDir dir;
  return dir.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path project_file = work_dir() / "fuzz.zep";
  {
    std::ofstream out(project_file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // Keep the log from growing without bound over millions of runs.
  message_log.open(my_string((work_dir() / "Zelmoran_log.txt").string()), false);
  data_type_code = STANDARD;
  locus_separator = 0;
  Project project;
  project.www.current_project_path = project_file.string();
  try {
    project.newOpen(project.www);
  } catch (ExceptionType) {
    // A MEMORY report ends the call chain; the run driver catches it the same way.
  }
  return 0;
}
