#pragma once

#include <sys/types.h>

#include <string>

// The user of number `uid` as a message names it: `user "<name>"` from the system's list
// of users, or "user number <uid>" where the list does not give one.
std::string user_name(uid_t uid);
