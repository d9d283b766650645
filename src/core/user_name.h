#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

// The user of number `uid` as a message names it: `user "<name>"` from the system's list
// of users, or "user number <uid>" where the list does not give one.
std::string user_name(uid_t uid);

// Whether an entry of `entry_owner` in `folder` is one the caller cannot replace nor
// remove: the folder has the sticky bit, which leaves that to the entry's owner, the
// folder's and the superuser.
bool held_by_sticky_folder(uid_t entry_owner, const struct stat& folder);
