#include "driver/translate_mode.h"

#include <string>

#include "core/message_log.h"
#include "core/ran3.h"
#include "driver/core_driver.h"
#include "input/result_folder.h"

namespace {

// Import code of a format name; -1 for a name that is no format.
int import_code(const std::string& name) {
  if (name == "Zelmoran") return 7;
  if (name == "Genepop") return 1;
  if (name == "Phylip") return 2;
  if (name == "Mega") return 3;
  if (name == "Biosys") return 4;
  if (name == "Moravent") return 5;
  return -1;
}

// Export code of a format name; any other target is written as MEGA.
int export_code(const std::string& name) {
  const int code = import_code(name);
  return code < 0 ? 3 : code;
}

}  // namespace

int run_translate_mode(std::istream& run) {
  std::string source, target, input_file, output_file, extra;
  std::getline(run, source);
  std::getline(run, target);
  std::getline(run, input_file);
  std::getline(run, output_file);
  if (source == "Genepop") std::getline(run, extra);
  if (source == "Moravent") {
    std::getline(run, extra);
    std::getline(run, extra);
  }
  const std::string log_path = path_directory(input_file) + "Zelmoran_log.txt";
  message_log.open(my_string(log_path), false);
  *log_stream << "Log file path: " << log_path << "\n"
              << "Core Program Directory: " << core_dir << "\n";
  long seed = 1;
  initialize_ran3(&seed);
  int status = 0;
  if (import_code(source) != export_code(target)) {
    *log_stream << "Translation of \"" << input_file << "\" from " << source << " to " << target
                << " is not available in this version" << std::endl;
    status = 1;
  }
  message_log.close();
  return status;
}
