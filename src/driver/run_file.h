#pragma once

#include <string>
#include <string_view>

namespace Public {
// Name of this process's run file: "zel_run_<process id>.txt", or a numbered variant
// of it when a file of that name already existed when the run file was created.
std::string get_run_file_name();
}  // namespace Public

// The current working directory with every '\' made '/'; empty when it cannot be read.
std::string get_working_directory();

// The six lines of a run file for one project in the default mode.
std::string run_file_text(std::string_view working_directory, std::string_view project_path);

// Creates the run file in the working directory under a name no other file has,
// holding `text`. 1, or 0 when it cannot be created or written whole. The process keeps
// the text: the core driver of this process takes it from memory (written_run_text),
// never from the file, which another user of the folder could replace meanwhile.
int write_run_file_text(std::string_view text);

// The text of the run file this process wrote and has not removed; null when there is
// none.
const std::string* written_run_text();

// The run file of `write_run_file_text` holding the six lines for the project.
int write_run_file(std::string_view project_path);

// Removes the run file, only when this process created it, and forgets its text.
void remove_run_file();
