#pragma once

#include <string>

// Why the summary-statistics output file named on the command line must not be written:
// it is a project file (a ".zep" file, or text that begins with a [Profile] section) or
// one of the files a call reads from the working directory. Empty when it may be written.
std::string output_file_problem(const std::string& output_file);
