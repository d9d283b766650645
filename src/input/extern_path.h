#pragma once

#include <functional>
#include <istream>

#include "core/my_string.h"
#include "core/read_file.h"

class settings;
class ProfileSettings;

// Where a name given after EXTERN in a project file is read from: the cleaned copy
// that the input copier made in the result folder (named by the last component of the
// name, with copy_suffix, in its input_copies_folder) when there is one; otherwise the
// name itself when absolute, else the name in the project's directory: that of the run
// settings (also where it is empty in a run that reads copies: the working directory),
// else `fallback_dir`.
my_string resolve_extern_name(const my_string& name, const settings* run, const my_string& fallback_dir);
// The same with the directory of the run settings' `current_project_path` as the fallback
// (without run settings, the working directory).
my_string resolve_extern_name(const my_string& name, const settings* run);

// Whether the file an EXTERN `name` stands for (not its copy) lies in the project's folder
// or below it, both taken as their real paths (links followed): absolute names as they
// stand, others in the project's directory (as resolve_extern_name takes it; empty: the
// working directory). False where a real path cannot be had.
// A file elsewhere may be anyone's private text (a key, a password file), which no
// message quotes.
bool extern_file_in_project_folder(const my_string& name, const settings* run, const my_string& fallback_dir);

// A file name read as a bare value that still holds a double quote loses its first and
// last characters.
void strip_name_quotes(my_string& name);

// Opens `path` for reading when it names a regular file, once (core/read_file.h); true
// when it is open. An opened file is noted among the files read of the run settings
// (none without them), unless it is a copy in their result folder.
bool open_regular_file(ReadFile& file, const my_string& path, const settings* run);

// How the reading of a file named by EXTERN went.
enum class ExternOutcome { not_opened, read, not_read };

// The one way the project reader reads a file named by EXTERN: its copy, else the file
// itself (resolve_extern_name), opened once as a regular file only (core/read_file.h),
// noted among the files read. `opened` hears whether the file lies outside the project's
// folder (extern_file_in_project_folder) once it is open, where the log may still say
// so; `read` then reads it. The reading of a file outside that folder is not logged, as
// the file may be anyone's private text: the log says how it went instead, naming the
// file without its text (log_unquoted_reading). Nothing is called where the file does
// not open.
ExternOutcome read_extern(const my_string& name, const ProfileSettings& profile, const my_string& fallback_dir,
                          const std::function<void(bool outside)>& opened,
                          const std::function<bool(std::istream& file)>& read);
