/*
 * Defines the process-wide path string, which starts out empty.
 */
#include "driver/standin_run_paths.h"

std::string current_project_path;
