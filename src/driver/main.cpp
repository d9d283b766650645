#include <csignal>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "driver/large_pages.h"
#include "driver/program.h"

int main(int argc, char** argv) {
  // A write beyond a file-size limit (ulimit -f, a scheduler's limit) fails with EFBIG, which
  // every writer says and takes back as on a full disk; the signal would end the call
  // without a word, with a line cut at the limit.
  std::signal(SIGXFSZ, SIG_IGN);
  back_heap_with_large_pages();
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return run_program(args, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    // Where a limit on the process's memory (ulimit -v, a scheduler's) is too low to start.
    std::cerr << "zelsumstat: " << out_of_memory << "\n" << std::flush;
    return 1;
  } catch (...) {
    // Nothing may end the process unreported: a pipeline must see the failure.
    std::cerr << "zelsumstat: the run ended on an unexpected failure\n" << std::flush;
    return 1;
  }
}
