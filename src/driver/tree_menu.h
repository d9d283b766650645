#pragma once

#include <ostream>
#include <string_view>

// Lines of the tree-menu script of the result browser. The tree itself is drawn by
// an outside script library; these calls only declare its folders and documents.
// Titles are written as they read (made safe for the script and the page), links
// URL-escaped.

// Settings of the tree and its root folder "<i>title</i>".
void write_tree_menu_header(std::ostream& out, std::string_view icon_dir, std::string_view title,
                            std::string_view root_link);

// Folder "aux<level>" (level >= 1) under the root (level 1) or under aux<level-1>.
void write_tree_folder(std::ostream& out, int level, std::string_view title,
                       std::string_view link);

// Document under the root (level 0) or under the latest folder aux<level>.
void write_tree_document(std::ostream& out, int level, std::string_view title,
                         std::string_view link);
