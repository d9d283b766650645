#pragma once

#include <ostream>

#include "core/my_string.h"

// Lines of the run's tree-menu script of the result browser. The tree itself is drawn
// by the program's own tree script (tree_menu_script.h); these lines only declare its
// folders and documents.
// Titles are written as they read (made safe for the script and the page), links
// URL-escaped.

// Settings of the tree and its root folder "<i>title</i>".
void write_tree_menu_header(std::ostream& out, const my_string& icon_dir, const my_string& title,
                            const my_string& root_link);

// Folder "aux<level>" (level >= 1) under the root (level 1) or under aux<level-1>.
void write_tree_folder(std::ostream& out, int level, const my_string& title,
                       const my_string& link);

// Document under the root (level 0) or under the latest folder aux<level>.
void write_tree_document(std::ostream& out, int level, const my_string& title,
                         const my_string& link);
