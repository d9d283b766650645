#pragma once

#include "core/my_string.h"
#include "input/settings.h"

// The run's result browser, written from its settings: its pages and scripts here, and
// the links that the settings' sections add to its tree menu (settings::add_result_link
// and the like) in the source file.

// The frameset page, the tree-frame page and the tree-menu scripts of the run's result
// browser, all in the folder of the tree-frame page, and in XML mode the result file's
// style sheet. The tree script is `AuxPath5`. A file that is not whole is noted in the
// run's diagnostics.
void write_result_browser(const settings& www, const my_string& project_path);

// Once the run's tree-menu script is complete: the tree-frame page, written declaring
// the script UTF-8, is written anew declaring ISO-8859-1 when the script's bytes are
// not UTF-8.
void declare_tree_menu_charset(const settings& www);
