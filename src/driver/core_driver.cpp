#include "driver/core_driver.h"

#include <exception>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "core/public_utils.h"
#include "core/read_file.h"
#include "core/ran3.h"
#include "driver/call_state.h"
#include "driver/keyword_grammar_probe.h"
#include "driver/private_result_folder.h"
#include "driver/project.h"
#include "driver/project_ending.h"
#include "driver/run_file.h"
#include "driver/translate_mode.h"
#include "input/result_file_names.h"
#include "input/result_folder.h"
#include "input/settings_file.h"
#include "input/unknown_keys.h"
#include "output/batch_streams.h"
#include "output/sum_stats.h"


namespace {

// Reads one run-file line; false at the end of the file or on a read error.
bool read_run_line(std::istream& run, std::string& line) {
  return static_cast<bool>(std::getline(run, line));
}

void remove_line_ends(std::string& text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
}

// The result stream and the log mirror must never outlive a run that ended abruptly.
void forget_run_streams(settings& www) {
  message_log.set_mirror(nullptr);
  www.ResultStream = nullptr;
}

// A project whose run ran out of memory (reported, or thrown): it ends, saying why.
void stop_for_memory(Project& project) {
  forget_run_streams(project.www);
  *log_stream << "Out of memory while running the project" << std::endl;
  project.www.diagnostics().stop_reason = "the run stopped: not enough memory";
}

// Runs (or explores) one project with the log already open; true when it succeeded.
// An out-of-memory report or any other exception ends this project only. Exploring
// writes its summary files, or the failure marker, into `result_folder`: the call's
// own folder, whose files take their place in the project's result folder.
bool run_one_project(Project& project, const std::string& mode, const std::string& path_line,
                     const my_string& result_folder, ReadFile& project_file) {
  std::string& stop_reason = project.www.diagnostics().stop_reason;
  stop_reason.clear();
  try {
    if (mode == "explore") {
      *log_stream << "Exploring  " << path_line << " ..." << std::endl;
      const int explored = project.explore(project.www, result_folder, [&project](const std::string& problem) {
        return reads_in_keyword_grammar(project.www.current_project_path, problem);
      });
      if (!explored) mark_profile_error(project.www.diagnostics(), result_folder);
      *log_stream << "done!" << std::endl;
      return explored != 0;
    }
    project.valid = 1;
    *log_stream << "Opening next project..." << std::endl << path_line << std::endl;
    return project.run(project_file) != 0;
  } catch (ExceptionType) {
    stop_for_memory(project);
  } catch (const std::bad_alloc&) {
    stop_for_memory(project);
  } catch (const std::exception& e) {
    forget_run_streams(project.www);
    *log_stream << "Unexpected failure while running the project: " << e.what() << std::endl;
  } catch (...) {
    forget_run_streams(project.www);
    *log_stream << "Unexpected failure while running the project" << std::endl;
  }
  if (stop_reason.empty()) stop_reason = "the run ended on an unexpected failure";
  if (mode == "explore") mark_profile_error(project.www.diagnostics(), result_folder);
  return false;
}

// Why a project's result files have nowhere to go: the result folder could not be made
// (`folder_problem`), or no folder in it (`own_problem`).
std::string no_result_folder_text(const std::string& folder, const std::string& folder_problem,
                                  const std::string& own_problem) {
  if (folder_problem.empty())
    return "no folder can be made in the result folder \"" + folder + "\" (" + own_problem + ")";
  return "the result folder \"" + folder + "\" cannot be made (" + folder_problem + ")";
}

bool is_end_line(const std::string& line) { return line == "end" || line == "END"; }

// The value of the next run-file line as an integer; none at the end of the file.
std::optional<int> read_run_integer(std::istream& run) {
  std::string line;
  if (!run || !read_run_line(run, line)) return std::nullopt;
  return static_cast<int>(Public::my_atoi(line.c_str()));
}

// A project of the run file: its path line, the two integer lines after it (missing
// after the last path, the settings file's values stay) and whether no path follows.
struct ListedProject {
  std::string path;
  std::optional<int> append_outputs;
  std::optional<int> keep_null_distrib;
  bool last = false;
};

// What every project of a run file is run with.
struct RunContext {
  Project& project;
  Diagnostics& diagnostics;
  const std::string& mode;
  // The settings file; in "use_ass_settings" each project's own.
  std::string& settings_path;
  // The end of the call, for the last project to run once it has ended well.
  const std::function<std::string()>& end_call;
  // The caller's opening of a project, or none.
  OpenedProject* opened_project;
};

// The file of a listed project, opened once: the caller's opening where it opened that
// path and no project took it yet.
std::unique_ptr<ReadFile> open_listed_project(const RunContext& context, const std::string& path) {
  OpenedProject* opened = context.opened_project;
  if (opened && opened->file && opened->path == path) return std::move(opened->file);
  return std::make_unique<ReadFile>(path);
}

// Opens the project's log in its own result folder, or, where none can be made, in the
// result folder; the ending of a project without a folder of its own says why.
ProjectEnding open_project_log(const RunContext& context, const std::string& path, const std::string& folder,
                               const std::string& folder_problem, const PrivateResultFolder& own_folder) {
  Project& project = context.project;
  project.private_result_folder = own_folder.path();
  project.private_folder_published = own_folder.publishes();
  ProjectEnding ending{path, folder, "", "", std::nullopt};
  if (own_folder.publishes()) {
    message_log.open(my_string(own_folder.path() + "Zelmoran_log.txt"), false);
  } else {
    // Nothing goes into a result folder without a folder of the call's own in it, the
    // log neither: another user could have put a link there under any name.
    const std::string nowhere = no_result_folder_text(folder, folder_problem, own_folder.problem());
    context.diagnostics.note_result_folder_warning("WARNING: " + nowhere + "; no result files were written");
    ending.no_log_reason = nowhere;
  }
  *log_stream << "Log file path: " << folder << "Zelmoran_log.txt" << "\n"
              << "Core Program Directory: " << project.core_dir << "\n";
  return ending;
}

// Why the project cannot run for want of its settings file (in "use_ass_settings" its
// own, beside it), or an empty text; exploring goes on without one.
std::string missing_settings_refusal(const RunContext& context, const std::string& path) {
  const std::string& mode = context.mode;
  std::string& settings_path = context.settings_path;
  if (mode == "use_ass_settings") {
    settings_path = path_directory(path) + file_name_stem(path_file_name(path)) + ".zes";
    context.project.www.SettingsFileName = settings_path;
  }
  if (std::ifstream(settings_path) || mode == "explore") return {};
  *log_stream << (mode == "use_ass_settings" ? "The Core Routine did not find the associated settings:\n"
                                             : "Core Routine did not find its settings in:\n")
              << "    " << settings_path << std::endl;
  return "the settings file \"" + settings_path + "\" cannot be opened; nothing was run";
}

// Seeds the random numbers; why the project cannot run when the seed record could not
// be written (the guide tells users to keep that file as the record of a call's seed),
// or an empty text.
std::string seed_record_refusal() {
  long seed = 1;
  const std::string unwritten = initialize_ran3(&seed);
  if (unwritten.empty()) return {};
  *log_stream << "ERROR: the seed record randseed.txt could not be written: " << unwritten << "; nothing was run"
              << std::endl;
  return "the seed record \"randseed.txt\" could not be written: " + unwritten + "; nothing was run";
}

// A number of EM starts below 1 leaves the EM no estimate (a log-likelihood of
// -3.4e+38, every frequency 0, a chi-square of 6.8e+38): one start is made instead, and
// a WARNING names the key.
void start_the_em_at_least_once(Diagnostics& diagnostics, int& starts, const char* key) {
  if (starts >= 1) return;
  diagnostics.warn_user(std::string(key) + "=" + std::to_string(starts) +
                        " asks for no EM start: the EM is started once (" + key + "=1)");
  starts = 1;
}

// Reads the settings file into the project's settings: why the project must not run on
// what was read, or an empty text. Unknown keys, unread lines and missing keys are said,
// and the project runs.
std::string read_project_settings(const RunContext& context) {
  settings& www = context.project.www;
  const std::string& settings_path = context.settings_path;
  *log_stream << "Reading project profile section..." << std::endl << "done !" << std::endl;
  const settings::ReadReport report = www.read(my_string(settings_path));
  if (context.mode != "explore") {
    // A file cut short by a read error, or one that gives no key (an empty file, one being
    // rewritten while calls run), would run other analyses than asked for, or none.
    std::string unusable;
    if (!report.read_problem.empty())
      unusable = "could not be read: " + report.read_problem;
    else if (report.no_key)
      unusable = "gives no key (it is empty, or being written)";
    if (!unusable.empty()) {
      *log_stream << "ERROR: the settings file " << settings_path << " " << unusable << "; nothing was run"
                  << std::endl;
      return "the settings file \"" + settings_path + "\" " + unusable + "; nothing was run";
    }
  }
  log_unknown_keys(context.diagnostics, www.sum_stats(), settings_path, report.unknown_keys);
  if (report.lines_unread) {
    const std::string limit = std::to_string(ProfileFileLines::max_lines);
    context.diagnostics.warn_user("the settings file \"" + settings_path + "\" has more than " + limit +
                                  " lines; the lines after line " + limit + " were not read");
  }
  const std::vector<std::string>& bad_values = report.refused_values;
  if (!bad_values.empty()) {
    // A value read as some other number would run other analyses than asked for.
    for (const std::string& bad : bad_values)
      *log_stream << "ERROR: the value of " << bad << " of the settings file " << settings_path
                  << " is not a number of the key's kind; nothing was run" << std::endl;
    return "the settings file \"" + settings_path + "\" has a value that is not a number (" + bad_values.front() +
           "); nothing was run";
  }
  if (!report.missing_keys.empty()) {
    *log_stream << "Keys missing from the settings file " << settings_path << ", their default values are used:";
    for (const std::string& key : report.missing_keys) *log_stream << ' ' << key;
    *log_stream << std::endl;
  }
  start_the_em_at_least_once(context.diagnostics, www.InitialConditionsEM, "InitialConditionsEM");
  start_the_em_at_least_once(context.diagnostics, www.InitialCondEMLD, "InitialCondEMLD");
  return {};
}

// Runs (or explores) one project of the run file, from its result folder to its end:
// why it failed (or, where it ended the call, why the end of the call failed), or an
// empty text.
std::string run_listed_project(const RunContext& context, const ListedProject& listed) {
  Project& project = context.project;
  settings& www = project.www;
  const std::string& path = listed.path;
  context.diagnostics.set_project(path);
  www.current_project_path = path;
  set_result_file_names(www, my_string(path));
  my_string folder;
  std::string folder_problem;
  // The file checked here is the one the run reads.
  const std::unique_ptr<ReadFile> project_file = open_listed_project(context, path);
  if (!make_result_dir_name(my_string(project.core_dir), my_string(path), *project_file, folder, folder_problem))
    return "the project file \"" + path + "\" cannot be opened" + (folder_problem.empty() ? "" : "; " + folder_problem);
  PrivateResultFolder own_folder(folder.str(), folder_problem);
  if (own_folder.path().empty())
    return no_result_folder_text(folder.str(), folder_problem, own_folder.problem()) +
           "; no folder can be made in the temporary directory either; nothing was run";
  ProjectEnding ending = open_project_log(context, path, folder.str(), folder_problem, own_folder);
  // The log and the result files take their place when the project is done; its
  // verdict line comes after (see finish_project). A stop asked for ends the list.
  const auto end_project = [&] {
    const bool last = listed.last || www.StopFlag;
    const std::string failure = finish_project(own_folder, context.diagnostics, www.batch(), ending,
                                               last ? context.end_call : std::function<std::string()>());
    project.private_result_folder.clear();
    project.private_folder_published = false;
    return failure;
  };
  std::string refusal = missing_settings_refusal(context, path);
  if (refusal.empty()) refusal = seed_record_refusal();
  if (refusal.empty()) refusal = read_project_settings(context);
  if (!refusal.empty()) {
    // A project that ends before its run names its reason and its log.
    ending.project_failure = refusal;
    ending.run_ok = false;
    return end_project();
  }
  if (listed.append_outputs) www.AppendTextOutputs = *listed.append_outputs;
  if (listed.keep_null_distrib) www.KeepNullDistrib = *listed.keep_null_distrib;
  www.current_project_path = path;
  set_result_file_names(www, my_string(path));

  // Exploring writes into the call's own folder too, published with the log.
  const bool ok = run_one_project(project, context.mode, path, my_string(own_folder.path()), *project_file);
  if (!ok) {
    const std::string& stop_reason = context.diagnostics.stop_reason;
    ending.project_failure = stop_reason.empty() ? "the run of \"" + path + "\" failed" : stop_reason;
  }
  if (context.mode != "explore") ending.run_ok = ok;
  return end_project();
}

// The lines of the run file after the core folder and the mode: the settings file (its
// own line in "use_spe_settings", else zel_run.zes of the core folder) and the first
// project's path line, each without its line end.
struct RunFileHead {
  std::string settings_path;
  std::string path_line;
  bool readable = false;  // whether a path line was read
};

RunFileHead read_run_file_head(std::istream& run, const std::string& mode, std::string& core_dir) {
  RunFileHead head;
  if (mode == "use_spe_settings") {
    read_run_line(run, head.settings_path);
  } else {
    head.settings_path = core_dir + "zel_run.zes";
  }
  head.readable = read_run_line(run, head.path_line);
  remove_line_ends(head.path_line);
  remove_line_ends(core_dir);
  remove_line_ends(head.settings_path);
  return head;
}

// What the projects of a run file came to: the call's status so far and whether any
// project succeeded.
struct ListOutcome {
  int status = 0;
  bool any_succeeded = false;
};

// Runs every listed project from `path_line` on (none where no path line was `readable`),
// also after one that failed: a project that fails takes its summary values back and
// says why. `call_failure` is set once the last project has ended the call.
ListOutcome run_listed_projects(std::istream& run, const RunContext& context, std::string path_line, bool readable,
                                SumStats& summary_stats, const std::optional<std::string>& call_failure) {
  ListOutcome outcome;
  while (readable && !is_end_line(path_line)) {
    ListedProject listed;
    listed.path = path_line;
    listed.append_outputs = read_run_integer(run);
    listed.keep_null_distrib = read_run_integer(run);
    // The next path line is read first: the last project ends the call.
    readable = read_run_line(run, path_line);
    listed.last = !readable || is_end_line(path_line);
    const SumStats::LineMarks marks = summary_stats.line_marks();
    const std::string failure = run_listed_project(context, listed);
    if (context.project.www.StopFlag) path_line = "end";
    ++context.project.projects_processed;
    if (failure.empty()) {
      outcome.any_succeeded = true;
      continue;
    }
    summary_stats.take_back(marks);
    outcome.status = 1;
    if (call_failure && !call_failure->empty()) {
      context.diagnostics.note_run_failure(failure);
    } else {
      context.diagnostics.note_project_failure(listed.path, failure);
    }
  }
  return outcome;
}

// The call on its project (see run_core_routine).
int run_call(Project& project, const std::string& core_directory, Diagnostics& diagnostics,
             SumStats& summary_stats, const CallEnd& end_of_call, OpenedProject* opened_project) {
  settings& www = project.www;
  std::string& core_dir = project.core_dir;
  www.attach_diagnostics(diagnostics);
  FilesRead files_read;
  www.attach_files_read(files_read);
  www.attach_sum_stats(summary_stats);
  // The call's batch files, closed when it returns.
  BatchSummaryStreams batch;
  www.attach_batch(batch);
  // A project kept after the call reaches none of them.
  struct CallFilesEnd {
    settings& www;
    ~CallFilesEnd() { www.detach_call_files(); }
  } call_files_end{www};
  const auto note_failure = [&diagnostics](const std::string& text) { diagnostics.note_run_failure(text); };

  core_dir = core_directory;
  const std::string switches_problem = read_global_stream_switches(batch, core_dir);
  if (!switches_problem.empty()) {
    // Batch rows asked for would be missing without a word.
    note_failure("the switch file \"" + core_dir + "glbstreams.txt\" " + switches_problem + "; nothing was run");
    return 1;
  }
  initialize_zelmoran_global_objects(batch);
  for (const std::string& refused : batch.refused_files) diagnostics.warn_on_standard_error(refused);

  // The run file this process wrote in the working directory is read from the text it
  // was written with: another user of the folder could have put a file of their own at
  // its name meanwhile. A run file of another writer is read from the folder.
  std::istringstream written;
  std::ifstream named;
  const std::string* written_text = core_directory.empty() ? written_run_text() : nullptr;
  if (written_text) {
    written.str(*written_text);
  } else {
    named.open(core_dir + Public::get_run_file_name());
    if (!named) {
      note_failure("the run file " + core_dir + Public::get_run_file_name() + " cannot be read; nothing was run");
      return 1;
    }
  }
  std::istream& run = written_text ? static_cast<std::istream&>(written) : named;
  read_run_line(run, core_dir);
  if (!core_dir.empty() && core_dir.back() != '/' && core_dir.back() != '\\') core_dir += '/';
  project.projects_processed = 0;
  std::string mode;
  read_run_line(run, mode);
  if (mode == "translate") {
    return run_translate_mode(run, project);
  }
  RunFileHead head = read_run_file_head(run, mode, core_dir);
  std::string& settings_path = head.settings_path;
  if (mode != "use_spe_settings") www.SettingsFileName = settings_path;

  // The end of the call writes what the projects that succeeded composed.
  std::optional<std::string> call_failure;  // once the call has ended
  std::function<std::string()> end_call;
  if (end_of_call) end_call = [&] {
    call_failure = end_of_call(files_read);
    return *call_failure;
  };
  const RunContext context{project, diagnostics, mode, settings_path, end_call, opened_project};
  const ListOutcome outcome =
      run_listed_projects(run, context, head.path_line, head.readable, summary_stats, call_failure);
  int status = outcome.status;
  // The last project ended the call, unless it failed; then the end of the call comes
  // after it, and the rows of the projects before go back when it fails.
  if (outcome.any_succeeded && !call_failure && end_call) {
    std::string failure = end_call();
    if (!failure.empty()) {
      const std::string kept = take_back_batch_rows(batch, BatchRows::call);
      if (!kept.empty()) failure += "; " + kept;
      note_failure(failure);
      status = 1;
    }
  }
  return status;
}

}  // namespace

int run_core_routine(const std::string& core_directory, Diagnostics& diagnostics, SumStats& summary_stats,
                     const CallEnd& end_of_call, std::unique_ptr<Project>* keep_project,
                     OpenedProject* opened_project) {
  start_call_state();
  auto project = std::make_unique<Project>();
  const int status = run_call(*project, core_directory, diagnostics, summary_stats, end_of_call, opened_project);
  if (keep_project) *keep_project = std::move(project);
  return status;
}
