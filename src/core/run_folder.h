#pragma once

#include <sys/types.h>

#include <string>

// The folders a call made (or checked) for its files, known by open descriptors: a path
// that lies in one is opened, made, moved and removed relative to its descriptor, each
// folder below it opened without following a link, never by the path's text. Another
// user who renames a folder on the path, or puts a link in its place, while the call
// runs redirects nothing: the descriptor still names the folder the call made.
//
// Paths outside every held folder go to the system as they stand. Process-wide, as the
// file names of a run are: one project runs at a time, and its private folder holds the
// folders from its making to its end (see driver/private_result_folder.h).
namespace run_folder {

// Paths that begin with `prefix` (a folder's path with its trailing separator) are taken
// relative to `fd`, which stays open while held; the longest prefix held wins.
void hold(const std::string& prefix, int fd);
// Forgets the folder held under that descriptor.
void release(int fd);

// As open(2), openat(2) relative to a held folder for a path in it: -1 and errno on a
// failure. A path in a held folder with a ".." component is refused (EINVAL).
int open(const std::string& path, int flags, mode_t mode = 0);
// As mkdir(2), never through a link on the way.
int make_folder(const std::string& path, mode_t mode);
// As unlink(2), never through a link on the way.
int remove_file(const std::string& path);
// As rmdir(2) of an empty folder, never through a link on the way.
int remove_folder(const std::string& path);

}  // namespace run_folder
