#pragma once

#include <string>

// Path of the project being run (during a run, its cleaned copy in the result folder).
// Batch-summary rows and side files name the project by it.
inline std::string current_project_path;
