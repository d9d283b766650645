#pragma once

#include <sys/types.h>

#include <string>

// The name of the user of number `uid` (from the system's list of users), as
// `user "<name>"`, or "user number <uid>" where the list does not give one.
std::string user_name(uid_t uid);
