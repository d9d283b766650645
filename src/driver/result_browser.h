#pragma once

#include <ostream>
#include <string>
#include <string_view>

// The HTML result browser beside the result file: a frameset page with the tree on
// the left and the result file on the right, and the tree-frame page that loads the
// outside tree script and this run's tree-menu script. Both are created anew; a page
// that cannot be written is skipped silently.

void write_frameset_page(const std::string& main_frame_file, std::string_view project_path,
                         std::string_view tree_frame_file, std::string_view result_file);

void write_tree_frame_page(const std::string& tree_frame_file, std::string_view tree_script_file,
                           std::string_view tree_menu_file);

// Registers a result section: an anchor built from the run stamp and `key` in the
// result stream (none when the stream is null), and in the tree-menu script a
// document entry, or a folder entry, titled `title` that links to it.
void add_result_entry(std::ostream* result_stream, const std::string& tree_menu_file,
                      std::string_view run_time_stamp, std::string_view result_file, int level,
                      std::string_view key, std::string_view title, bool folder);

// Tree entry of the log file, linked by its file name only.
void add_log_file_entry(const std::string& tree_menu_file, std::string_view log_file);
