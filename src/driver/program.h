#pragma once

#include <ostream>
#include <string>
#include <vector>

// The whole program for one command line (the arguments without the program name):
// usage and silent-mode lines on `out`; refusals, a project file that does not open and
// a definitions file that selects no level on `err`. Returns the exit status: 0 when
// every project ran and the summary text was appended (or for the usage text), 1 when
// a project could not be opened, read or run, when its files did not all take their
// place, when the output file is the project file or a file the call reads, or when
// the summary-statistics output could not be written; a call that fails appends no
// summary text.
int run_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Why a call ended where memory ran out outside a project's run (which says "the run
// stopped: not enough memory" itself).
inline constexpr const char* out_of_memory = "the run ended: not enough memory";
