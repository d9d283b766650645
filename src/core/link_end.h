#pragma once

#include <string>

// Where a path leads: the end of its chain of symbolic links, whether or not a file is
// there yet (a file not made yet that a link names is made there, as open(2) without
// O_EXCL would make it), or the path itself when it is no link. A link relative to its
// own folder is read from there.
std::string link_end(const std::string& path);

// The folder that holds the file at `path`, as a path: "." for a bare name, "/" for a
// file of the root.
std::string folder_of(const std::string& path);
