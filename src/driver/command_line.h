#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the command line asks for. Positions count from 1 after the program name;
// "run_silent" switches silent mode on without shifting them.
struct CommandLine {
  std::string project_path;  // position 1
  std::string output_file;   // position 2, empty when absent
  int append = 1;            // position 3: 0 truncates the output file
  int header_mode = 0;       // position 4: 0 values, 1 header and values, 2 header
};

// Reads positions 1 to 4 (the arguments without the program name; at least one).
CommandLine parse_command_line(const std::vector<std::string>& args);

// A number argument: decimal text to double, truncated to int ("2.7" gives 2, text
// that is no number gives 0, values beyond the int range the nearest int).
int command_line_number(const std::string& text);

// Drops every "." path component ("dir/./file" becomes "dir/file"); a leading "./"
// and ".." components stay.
std::string clean_project_path(std::string_view path);

// True when the argument, upper-cased, contains the text.
bool argument_contains(std::string_view argument, std::string_view upper_text);
