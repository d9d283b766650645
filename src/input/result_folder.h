#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "core/my_string.h"

class Diagnostics;

class ReadFile;

// Directory part of a path, up to and including its last '/' or '\'; empty when none.
std::string path_directory(std::string_view path);
// The part of a path after its last '/' or '\'.
std::string path_file_name(std::string_view path);
// A file name that names a file of its own folder only: not empty, without '/', '\',
// ".." or a NUL character.
bool is_plain_file_name(std::string_view name);
// A file name without its extension (from its last '.'); unchanged when it has none.
std::string file_name_stem(std::string_view file_name);
// The result folder of a project: its directory, its file name without extension, ".res/".
std::string result_folder_name(std::string_view project_path);

// The sub-folder of a run's folder that holds the cleaned copies of the project and of
// the files it names (input/input_file_copier.h): the run writes no file of that name,
// so that no copy is read or removed in place of a result file.
inline constexpr std::string_view input_copies_folder = "input_copies/";
// What the name of every copy ends with, after the name of the file copied: no name a
// project has ("*.zep"), so that a search for projects never takes a copy for one.
inline constexpr std::string_view copy_suffix = ".copy";
// The path of the copy of a file named `file_name` in the run's folder `folder` (which
// ends with its separator).
inline std::string input_copy_path(std::string_view folder, std::string_view file_name) {
  std::string path(folder);
  return path.append(input_copies_folder).append(file_name).append(copy_suffix);
}

// Writes "error" into "<directory>zel_pro.txt" for whoever started the run, as a new
// file that takes the name's place. Where it cannot be written, gives the warning that
// says so (the file keeps what it held: an earlier call's text); otherwise an empty text.
[[nodiscard]] std::string write_profile_error_marker(const my_string& directory);
// The same, the warning given to the user where the marker cannot be written.
void mark_profile_error(Diagnostics& diagnostics, const my_string& directory);

// Opens `file` at the project's path for reading, and gives why it could not be opened
// ("No such file or directory", "Is a directory", not_regular_file_text for a device or
// a pipe, ...); empty when it is open. The opening never waits.
std::string project_file_problem(const std::string& project_path, ReadFile& file);

// Why the call must not write into `folder` (a result folder, with or without its
// trailing separator): it is not there, not a folder, a symbolic link ("a symbolic link
// takes its name"), or another user's ("another user's folder takes its name"); empty
// when it is the caller's own folder.
std::string result_folder_refusal(const std::string& folder);
// The same for what stands there, as lstat(2) or fstat(2) of its open folder tells it.
std::string result_folder_refusal(const struct stat& status);

// Checks that the project file is open (`project`, opened at `project_path`), then
// derives its result folder and creates it (mode 0755); `folder_problem` says why the
// folder is not there or not to be written ("Permission denied", "File exists" for a
// file of its name, a link's or another user's folder: see result_folder_refusal),
// empty when it is. Gives 1, or 0 after writing the failure marker into `directory`;
// `result_folder` is then left unchanged and `folder_problem` says why the marker could
// not be written (empty when it was).
int make_result_dir_name(const my_string& directory, const my_string& project_path, const ReadFile& project,
                         my_string& result_folder, std::string& folder_problem);
