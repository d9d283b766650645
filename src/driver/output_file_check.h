#pragma once

#include <string>

#include "input/files_read.h"

// Why the summary-statistics output file named on the command line must not be written:
// it is a project file (a ".zep" file, or text that begins with a [Profile] section), one
// of the files a call reads from the working directory, or one it writes there
// ("randseed.txt", "zel_pro.txt", a batch file that "glbstreams.txt" asks for). Empty when
// it may be written.
std::string output_file_problem(const std::string& output_file);

// Why the output file must not be written for this project: it lies in the project's
// result folder (or is that folder), among the files the run writes there, the log and
// the result browser's. Empty when it may be written.
std::string output_result_folder_problem(const std::string& output_file, const std::string& project_path);

// Why the output file must not be written once the projects have been read: it is one
// of the files they read. Empty when it may be written.
std::string output_read_problem(const std::string& output_file, const FilesRead& files_read);
