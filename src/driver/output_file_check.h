#pragma once

#include <string>

// Why the summary-statistics output file named on the command line must not be written:
// it is a project file (a ".zep" file, or text that begins with a [Profile] section) or
// one of the files a call reads from the working directory. Empty when it may be written.
std::string output_file_problem(const std::string& output_file);

// Why the output file must not be written once the project has been read: it is one
// of the files the project read (files_read). Empty when it may be written.
std::string output_read_problem(const std::string& output_file);
