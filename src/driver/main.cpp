#include <iostream>

#include "driver/usage.h"

int main(int argc, char** argv) {
  (void)argv;
  if (argc < 2) print_usage(std::cout);
  return 0;
}
