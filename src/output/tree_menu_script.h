#pragma once

#include <string>

#include "core/written_file.h"

// The tree-menu script of the result browser is this program's own: the tree-frame page
// loads it from the result folder, by these names, before the run's tree-menu script.
inline constexpr const char* tree_script_name = "ftiens4.js";
// Browser detection: the tree needs none, so the file only says so.
inline constexpr const char* browser_detection_name = "ua.js";

// Writes both scripts into `folder` (a directory path ending with '/', or empty for
// the working directory); the first that is not whole, and why, or none.
UnwrittenFile write_tree_menu_scripts(const std::string& folder);
