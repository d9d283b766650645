#include "driver/core_driver.h"

#include <exception>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "core/public_utils.h"
#include "core/ran3.h"
#include "driver/private_result_folder.h"
#include "driver/project.h"
#include "driver/project_ending.h"
#include "driver/run_file.h"
#include "driver/translate_mode.h"
#include "input/result_folder.h"
#include "input/settings_file.h"
#include "input/unknown_keys.h"
#include "output/batch_streams.h"
#include "output/run_result_files.h"
#include "popdata/allele_db.h"

std::unique_ptr<Project> global_project;

namespace {

// Reads one run-file line; false at the end of the file or on a read error.
bool read_run_line(std::ifstream& run, std::string& line) {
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

// Runs (or explores) one project with the log already open; true when it succeeded.
// An out-of-memory report or any other exception ends this project only. Exploring
// writes its summary files, or the failure marker, into the project's result folder.
bool run_one_project(Project& project, const std::string& mode, const std::string& path_line,
                     const my_string& result_folder) {
  std::string& stop_reason = project.www.diagnostics().stop_reason;
  stop_reason.clear();
  try {
    if (mode == "explore") {
      *log_stream << "Exploring  " << path_line << " ..." << std::endl;
      const int explored = project.explore(result_folder);
      if (!explored) write_profile_error_marker(result_folder);
      *log_stream << "done!" << std::endl;
      return explored != 0;
    }
    project.valid = 1;
    *log_stream << "Opening next project..." << std::endl << path_line << std::endl;
    return project.run() != 0;
  } catch (ExceptionType) {
    forget_run_streams(project.www);
    *log_stream << "Out of memory while running the project" << std::endl;
  } catch (const std::bad_alloc&) {
    forget_run_streams(project.www);
    *log_stream << "Out of memory while running the project" << std::endl;
  } catch (const std::exception& e) {
    forget_run_streams(project.www);
    *log_stream << "Unexpected failure while running the project: " << e.what() << std::endl;
  } catch (...) {
    forget_run_streams(project.www);
    *log_stream << "Unexpected failure while running the project" << std::endl;
  }
  stop_reason = "the run ended on an unexpected failure";
  if (mode == "explore") write_profile_error_marker(result_folder);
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

}  // namespace

int run_core_routine(const std::string& core_directory, Diagnostics& diagnostics, const CallEnd& end_of_call) {
  global_project = std::make_unique<Project>();
  Project& project = *global_project;
  settings& www = project.www;
  www.attach_diagnostics(diagnostics);
  FilesRead files_read;
  www.attach_files_read(files_read);
  const auto note_failure = [&diagnostics](const std::string& text) { diagnostics.note_run_failure(text); };
  global_allele_db.clear();

  core_dir = core_directory;
  read_global_stream_switches(core_dir);
  initialize_zelmoran_global_objects();

  std::ifstream run(core_dir + Public::get_run_file_name());
  if (!run) {
    note_failure("the run file " + core_dir + Public::get_run_file_name() + " cannot be read; nothing was run");
    delete_global_objects();
    return 1;
  }
  read_run_line(run, core_dir);
  if (!core_dir.empty() && core_dir.back() != '/' && core_dir.back() != '\\') core_dir += '/';
  projects_processed = 0;
  std::string mode;
  read_run_line(run, mode);
  if (mode == "translate") {
    const int status = run_translate_mode(run);
    delete_global_objects();
    return status;
  }
  std::string settings_path;
  if (mode == "use_spe_settings") {
    read_run_line(run, settings_path);
  } else {
    settings_path = core_dir + "zel_run.zes";
  }
  std::string path_line;
  bool readable = read_run_line(run, path_line);
  remove_line_ends(path_line);
  remove_line_ends(core_dir);
  remove_line_ends(settings_path);
  if (mode != "use_spe_settings") www.SettingsFileName = settings_path;

  int status = 0;
  while (readable && path_line != "end" && path_line != "END") {
    // The verdict line of the project is written once the next run-file line is read.
    const std::string project_path = path_line;
    current_project_path = path_line;
    set_result_file_names(www, my_string(path_line));
    my_string folder;
    std::string folder_problem;
    if (!make_result_dir_name(my_string(core_dir), my_string(path_line), folder, folder_problem)) {
      note_failure("the project file \"" + path_line + "\" cannot be opened");
      status = 1;
      break;
    }
    const std::string log_path = folder.str() + "Zelmoran_log.txt";
    PrivateResultFolder own_folder(folder.str());
    private_result_folder = own_folder.path();
    message_log.open(my_string((own_folder.path().empty() ? folder.str() : own_folder.path()) + "Zelmoran_log.txt"),
                     false);
    ProjectEnding ending{project_path, folder.str(), "", "", std::nullopt};
    if (own_folder.path().empty()) {
      const std::string nowhere = no_result_folder_text(folder.str(), folder_problem, own_folder.problem());
      diagnostics.note_result_folder_warning("WARNING: " + nowhere + "; no result files were written");
      if (!message_log.enabled()) ending.no_log_reason = nowhere;
    }
    // The log and the result files take their place when the project is done; its
    // verdict line comes after (see finish_project).
    const auto end_project = [&](bool last) {
      std::function<std::string()> end_call;
      if (last && status == 0 && end_of_call) end_call = [&] { return end_of_call(files_read); };
      const std::string failure = finish_project(own_folder, diagnostics, ending, last, end_call);
      private_result_folder.clear();
      if (!failure.empty()) {
        note_failure(failure);
        status = 1;
      }
    };
    // A project that ends before its run names its reason and its log.
    const auto refuse_project = [&](const std::string& reason) {
      ending.project_failure = reason;
      ending.run_ok = false;
      end_project(true);
    };
    *log_stream << "Log file path: " << log_path << "\n"
                << "Core Program Directory: " << core_dir << "\n";
    if (mode == "use_ass_settings") {
      settings_path = path_directory(path_line) + file_name_stem(path_file_name(path_line)) + ".zes";
      www.SettingsFileName = settings_path;
    }
    if (!std::ifstream(settings_path) && mode != "explore") {
      *log_stream << (mode == "use_ass_settings" ? "The Core Routine did not find the associated settings:\n"
                                                 : "Core Routine did not find its settings in:\n")
                  << "    " << settings_path << std::endl;
      refuse_project("the settings file \"" + settings_path + "\" cannot be opened; nothing was run");
      break;
    }
    long seed = 1;
    initialize_ran3(&seed);
    *log_stream << "Reading project profile section..." << std::endl << "done !" << std::endl;
    const settings::ReadReport settings_report = www.read(my_string(settings_path));
    const std::vector<std::string>& missing_keys = settings_report.missing_keys;
    log_unknown_keys(diagnostics, settings_path, settings_report.unknown_keys);
    if (settings_report.lines_unread) {
      const std::string limit = std::to_string(ProfileFileLines::max_lines);
      diagnostics.warn_user("the settings file \"" + settings_path + "\" has more than " + limit +
                            " lines; the lines after line " + limit + " were not read");
    }
    const std::vector<std::string>& bad_values = settings_report.refused_values;
    if (!bad_values.empty()) {
      // A value read as some other number would run other analyses than asked for.
      for (const std::string& bad : bad_values)
        *log_stream << "ERROR: the value of " << bad << " of the settings file " << settings_path
                    << " is not a number of the key's kind; nothing was run" << std::endl;
      refuse_project("the settings file \"" + settings_path + "\" has a value that is not a number (" +
                     bad_values.front() + "); nothing was run");
      break;
    }
    if (!missing_keys.empty()) {
      *log_stream << "Keys missing from the settings file " << settings_path << ", their default values are used:";
      for (const std::string& key : missing_keys) *log_stream << ' ' << key;
      *log_stream << std::endl;
    }
    std::string number;
    if (run && read_run_line(run, number)) www.AppendTextOutputs = static_cast<int>(Public::my_atoi(number.c_str()));
    if (run && read_run_line(run, number)) www.KeepNullDistrib = static_cast<int>(Public::my_atoi(number.c_str()));
    current_project_path = path_line;
    set_result_file_names(www, my_string(path_line));

    const bool ok = run_one_project(project, mode, path_line, folder);
    if (!ok) {
      const std::string& stop_reason = diagnostics.stop_reason;
      ending.project_failure = stop_reason.empty() ? "the run of \"" + path_line + "\" failed" : stop_reason;
    }
    if (mode != "explore") ending.run_ok = ok;
    readable = read_run_line(run, path_line);
    if (www.StopFlag) path_line = "end";
    end_project(!readable || path_line == "end" || path_line == "END");
    ++projects_processed;
  }
  delete_global_objects();
  return status;
}
