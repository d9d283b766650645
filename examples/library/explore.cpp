// Explores the projects named on the command line with the core driver of libzelcore.a:
// their profiles, samples and groups go into their result folders. Standard error says
// why each project that could not be explored failed, then the warnings of the call (a
// value of a project that was refused and replaced, for instance); the status is 0 when
// every project was explored, 1 when one was not, 2 for a wrong command line.
#include <iostream>
#include <string>
#include <string_view>

#include "core/diagnostics.h"
#include "driver/core_driver.h"
#include "driver/project.h"
#include "driver/run_file.h"
#include "output/sum_stats.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: explore <project file>...\n";
    return 2;
  }
  // The run file: the core directory, the mode, then each project with its two integer
  // lines (the append flag of the text outputs and KeepNullDistrib), and "end".
  std::string run_file = get_working_directory() + "\nexplore\n";
  for (int i = 1; i < argc; ++i) {
    const std::string_view project = argv[i];
    if (project.find_first_of("\r\n") != std::string_view::npos) {
      std::cerr << "explore: a project path holds a line break\n";
      return 2;
    }
    run_file.append(project).append("\n0\n0\n");
  }
  run_file += "end\n";
  if (!write_run_file_text(run_file)) {
    std::cerr << "explore: the run file cannot be written in the working directory\n";
    remove_run_file();
    return 1;
  }
  Diagnostics diagnostics;  // what the call has to say
  SumStats summary_stats;   // the call's summary line (exploring composes none)
  const int status = run_core_routine("", diagnostics, summary_stats);
  for (const std::string& failure : diagnostics.failures()) std::cerr << "explore: " << failure << '\n';
  for (const std::string& warning : diagnostics.warning_lines("")) std::cerr << "explore: " << warning << '\n';
  remove_run_file();
  return status;
}
