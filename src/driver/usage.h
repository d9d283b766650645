#pragma once

#include <ostream>

// Writes the usage text of the command line.
void print_usage(std::ostream& out);
