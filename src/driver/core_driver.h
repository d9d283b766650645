#pragma once

#include <functional>
#include <memory>
#include <string>

class Diagnostics;
class FilesRead;
class Project;
class ReadFile;
class SumStats;

// The project file of the run file this process wrote, opened and checked by the caller
// before the call: the listed project of that path is read from this opening, so that
// a call opens its project once.
struct OpenedProject {
  std::string path;
  std::unique_ptr<ReadFile> file;
};

// What a call does once its projects ran and their files took their place (the
// summary line), given the files they read: gives why it failed, or an empty text.
using CallEnd = std::function<std::string(const FilesRead& files_read)>;

// Runs every project of the run file named by `Public::get_run_file_name` in
// `core_directory` (empty: the working directory; there the text of the run file this
// process wrote with write_run_file_text, as written), also those after a project that
// failed, keeping what standard error says in the call's `diagnostics` (every failure,
// each project's with its path) and the files its projects read in a list of the call's
// own. Then `end_of_call` runs once, when at least one project succeeded, after the last
// one (whose log, when that project succeeded, it ends as the failure of its run when
// it fails). The analyses hand their values to `summary_stats`, the call's summary line;
// a project that failed leaves nothing of its own in its lines. Returns 0 when every
// listed project ran and the end of the call succeeded, 1 when the run file could not
// be read, a project could not be opened, read or run, or its files did not all take
// their place, or the end of the call failed. The call makes its own project object and
// runs every listed project on it; where `keep_project` is given, that object is handed
// to it when the call ends (what the last project read, for a caller to look at), else
// it is freed then. Where `opened_project` is given, the first listed project of its
// path takes its opening.
int run_core_routine(const std::string& core_directory, Diagnostics& diagnostics, SumStats& summary_stats,
                     const CallEnd& end_of_call = {}, std::unique_ptr<Project>* keep_project = nullptr,
                     OpenedProject* opened_project = nullptr);
