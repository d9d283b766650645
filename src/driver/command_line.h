#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the command line asks for. Positions count from 1 after the program name and
// skip the silent switch, so that "run_silent" may stand anywhere.
struct CommandLine {
  std::string project_path;  // position 1
  std::string output_file;   // position 2, empty when absent
  int append = 1;            // position 3: 0 truncates the output file, 1 appends
  int header_mode = 0;       // position 4: 0 values, 1 header and values, 2 header
  // Why position 3 or 4 cannot be used; empty when both can. A value read as some
  // other number would truncate lines the user meant to keep, or write nothing.
  std::string refused;
};

// Reads positions 1 to 4 (the arguments without the program name; at least one),
// the silent switches set aside. The append value must be an integer (0 truncates,
// any other appends), the header mode 0, 1 or 2.
CommandLine parse_command_line(const std::vector<std::string>& args);

// True for the silent switch itself: "run_silent" in any case, with or without leading
// dashes. Other arguments that merely contain the text switch silent mode on too but
// keep their position (a project path may hold it).
bool is_silent_switch(std::string_view argument);

// True for the arguments "-help", "--help", "-h" and "help", in any case; a path that
// merely holds the text is none.
bool is_help_switch(std::string_view argument);

// Drops every "." path component ("dir/./file" becomes "dir/file"); a leading "./"
// and ".." components stay.
std::string clean_project_path(std::string_view path);

// True when the argument, upper-cased, contains the text.
bool argument_contains(std::string_view argument, std::string_view upper_text);
