#pragma once

// Gives the file open at `to` the extended attributes of the file open at `from`, its
// POSIX access ACL among them (which the system keeps as one): whether every one was
// given. True where the file has none, or the system keeps none.
bool copy_extended_attributes(int from, int to);
