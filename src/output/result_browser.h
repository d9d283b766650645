#pragma once

#include <ostream>
#include <string>

#include "core/my_string.h"

// The HTML result browser beside the result file: a frameset page with the tree on
// the left and the result file on the right, and the tree-frame page that loads the
// program's tree script and this run's tree-menu script, each by its file name in the
// page's own folder. Both pages are created anew. Each declares the charset of its bytes
// (UTF-8, or ISO-8859-1 where they are not UTF-8), and the tree-frame page that of the
// tree-menu script, which the run writes after the page: `menu_utf8` false declares it
// ISO-8859-1. Each writer gives why its file is not whole ("No space left on device",
// ...), or an empty text.

std::string write_frameset_page(const my_string& main_frame_file, const my_string& project_path,
                                const my_string& tree_frame_file, const my_string& result_file);

std::string write_tree_frame_page(const my_string& tree_frame_file, const my_string& tree_script_file,
                                  const my_string& tree_menu_file, bool menu_utf8 = true);

// Registers a result section: an anchor built from the run stamp and `key` in the
// result stream (none when the stream is null), and in the tree-menu script `menu` a
// document entry, or a folder entry, titled `title` that links to it.
void add_result_entry(std::ostream* result_stream, std::ostream& menu, const my_string& run_time_stamp,
                      const my_string& result_file, int level, const my_string& key, const my_string& title,
                      bool folder);

// Tree entry of the log file in `menu`, linked by its file name only.
void add_log_file_entry(std::ostream& menu, const my_string& log_file);
