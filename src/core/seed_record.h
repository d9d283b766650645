#pragma once

#include <string>

// The name of the seed record, in the current directory.
inline constexpr const char* seed_record_name = "randseed.txt";

// Replaces the seed record with `line`. It is not flushed to the disk: a record that a
// power loss left empty or cut holds no seed, and the call's log holds it too. Why it
// could not be written (the system's reason; where another user's file at the name
// stands in the way, whose it is and what to do), or an empty text.
std::string write_seed_record(const std::string& line);
