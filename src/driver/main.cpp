#include <iostream>
#include <string>
#include <vector>

#include "driver/large_pages.h"
#include "driver/program.h"

int main(int argc, char** argv) {
  back_heap_with_large_pages();
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return run_program(args, std::cout, std::cerr);
  } catch (...) {
    // Nothing may end the process unreported: a pipeline must see the failure.
    std::cerr << "zelsumstat: the run ended on an unexpected failure" << std::endl;
    return 1;
  }
}
