// One conversion of the translator, run as a program of its own so that the tests can
// preload the library of injected faults into it (no command line of zelsumstat
// converts): translate <source format> <target format> <input> <output> [extra line]...
// Standard error gets the failures and warnings of the call; the status is the core
// driver's.
#include <iostream>
#include <string>

#include "core/diagnostics.h"
#include "driver/core_driver.h"
#include "driver/project.h"
#include "driver/run_file.h"
#include "output/sum_stats.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: translate <source format> <target format> <input> <output> [extra line]...\n";
    return 2;
  }
  std::string run_file = get_working_directory() + "\ntranslate\n";
  for (int i = 1; i < argc; ++i) run_file.append(argv[i]).append("\n");
  if (!write_run_file_text(run_file)) {
    std::cerr << "translate: the run file cannot be written\n";
    return 1;
  }
  Diagnostics diagnostics;
  SumStats summary_stats;
  const int status = run_core_routine("", diagnostics, summary_stats);
  for (const std::string& failure : diagnostics.failures()) std::cerr << "translate: " << failure << '\n';
  for (const std::string& warning : diagnostics.warning_lines("")) std::cerr << "translate: " << warning << '\n';
  remove_run_file();
  return status;
}
