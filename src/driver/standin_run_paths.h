#pragma once
// Stand-in for the run driver's process-wide path until the core driver provides it;
// replace this file by theirs.

#include <string>

// Path of the project file being read (the cleaned copy in the result folder during a run).
extern std::string current_project_path;
