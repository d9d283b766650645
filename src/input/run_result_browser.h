#pragma once

#include <string>

#include "core/my_string.h"
#include "core/written_file.h"
#include "input/settings.h"

// The run's result browser, written from its settings: its pages and scripts here, and
// the links that the settings' sections add to its tree menu (settings::add_result_link
// and the like) in the source file.

// The frameset page, the tree-frame page and the tree-menu scripts of the run's result
// browser, all in the folder of the tree-frame page, and in XML mode the result file's
// style sheet. The tree script is `AuxPath5`. A file that is not whole is noted in the
// run's diagnostics.
void write_result_browser(const settings& www, const my_string& project_path);

// Opens the run's tree-menu script `path` into `menu`, watched as UTF-8: new, or where
// the settings append, continued; whether it holds an earlier run's menu that this run
// goes on with (`continuing`: the result file is continued).
bool open_tree_script(WrittenFile& menu, const std::string& path, bool append, bool continuing);

// Once the run's tree-menu script `menu` is complete: closes it, a failure noted, and
// the tree-frame page, written declaring the script UTF-8, is written anew declaring
// ISO-8859-1 when the script's bytes are not UTF-8, known from their way out.
void finish_tree_script(const settings& www, WrittenFile& menu);
