#pragma once

#include <string>

// The file open on the descriptor `written` (one the call made and writes, open for
// writing only), opened again for reading: the very file written, never another that
// took its name meanwhile. Through /proc/self/fd where the system has it, which reads
// the file whatever is at its name now; else by `name` in the open folder `folder`
// (a link there not followed), taken only while that name still holds the file. The new
// descriptor, or -1 with errno: ESTALE where the name holds another file now.
int open_written_again(int written, int folder, const std::string& name);
