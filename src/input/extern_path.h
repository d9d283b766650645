#pragma once

#include <fstream>

#include "core/my_string.h"

class settings;

// Where a name given after EXTERN in a project file is read from: the cleaned copy
// that the input copier made in the result folder (named by the last component of
// the name) when there is one; otherwise the name itself when absolute, else the
// name in the project's directory (that of the run settings, else `fallback_dir`).
my_string resolve_extern_name(const my_string& name, const settings* run, const my_string& fallback_dir);
// The same with the directory of the run settings' `current_project_path` as the fallback
// (without run settings, the working directory).
my_string resolve_extern_name(const my_string& name, const settings* run);

// Whether the file an EXTERN `name` stands for (not its copy) lies in the project's folder
// or below it, both taken as their real paths (links followed): absolute names as they
// stand, others in the project's directory (that of the run settings, else
// `fallback_dir`; empty: the working directory). False where a real path cannot be had.
// A file elsewhere may be anyone's private text (a key, a password file), which no
// message quotes.
bool extern_file_in_project_folder(const my_string& name, const settings* run, const my_string& fallback_dir);

// A file name read as a bare value that still holds a double quote loses its first and
// last characters.
void strip_name_quotes(my_string& name);

// Opens `path` for reading when it names a regular file; true when it is open. An
// opened file is noted among the files read of the run settings (none without them),
// unless it is a copy in their result folder.
bool open_regular_file(std::ifstream& file, const my_string& path, const settings* run);
