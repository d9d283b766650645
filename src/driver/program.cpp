#include "core/phase_clock.h"
#include "driver/program.h"

#include <exception>
#include <new>
#include <optional>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "core/opened_output_folder.h"
#include "core/progress.h"
#include "core/public_utils.h"
#include "core/read_file.h"
#include "driver/command_line.h"
#include "driver/core_driver.h"
#include "driver/output_file_check.h"
#include "driver/run_file.h"
#include "driver/usage.h"
#include "input/result_folder.h"
#include "output/sum_stats.h"

namespace {

// Adds a line to the log of the last project (its log is closed by then), so that a
// failure after the runs is found where the runs' own lines are.
void log_after_runs(const std::string& text) {
  const my_string log_file = message_log.file_name();
  if (log_file.is_empty()) return;
  message_log.open(log_file, true);
  *log_stream << text << std::endl;
  message_log.close();
}

// "; the log is <path>" for the last log written, or nothing before any log.
std::string log_to_read() {
  const my_string log_file = message_log.file_name();
  if (log_file.is_empty()) return "";
  return message_log.enabled() ? "; the log is " + log_file.str() : "; no log could be written";
}

// Ends the call on a failure that left the run: the log of the last project and the
// failure line say why; a failed status.
int ended_by(const std::string& why, const std::string& project_path, Diagnostics& diagnostics) {
  message_log.set_mirror(nullptr);
  log_after_runs("Error during run of " + project_path);
  diagnostics.replace_run_failure(why + log_to_read());
  return 1;
}

// The core driver with every failure turned into a failed status.
int run_projects(OpenedProject& project, SumStats& summary_stats, Diagnostics& diagnostics,
                 const CallEnd& end_of_call) {
  const std::string& project_path = project.path;
  try {
    summary_stats.read_definitions("ssdefs.txt");
    if (!summary_stats.definitions_problem.empty()) {
      // Without its definitions a call writes no line: a pipeline must not read that as
      // success.
      diagnostics.note_run_failure("the definitions file \"ssdefs.txt\" " + summary_stats.definitions_problem +
                                   "; nothing was run");
      return 1;
    }
    summary_stats.active = 1;
    return run_core_routine("", diagnostics, summary_stats, end_of_call, nullptr, &project);
  } catch (const std::bad_alloc&) {
    return ended_by(out_of_memory, project_path, diagnostics);
  } catch (ExceptionType) {
    return ended_by(out_of_memory, project_path, diagnostics);
  } catch (const std::exception&) {
  } catch (...) {
  }
  return ended_by("the run ended on an unexpected failure", project_path, diagnostics);
}

// Writes `text` and its line end to `err` in one piece: calls that share standard error
// (a pipeline's log) write whole lines between each other's, never inside them.
void write_line(std::ostream& err, const std::string& text) {
  const std::string line = text + "\n";
  err.write(line.data(), static_cast<std::streamsize>(line.size()));
  err.flush();
}

// The line on standard error of a run that failed: why, when the run said so.
std::string failure_line(const Diagnostics& diagnostics) {
  if (!diagnostics.run_failure().empty()) return "zelsumstat: " + diagnostics.run_failure();
  return "zelsumstat: the run failed" + log_to_read();
}

// Removes the run file on every way out of the program.
class ProgramCleanup {
 public:
  ProgramCleanup() = default;
  ProgramCleanup(const ProgramCleanup&) = delete;
  ProgramCleanup& operator=(const ProgramCleanup&) = delete;
  ~ProgramCleanup() { remove_run_file(); }
};

// Writes the summary-statistics output file.
WholeWrite write_summary_output(const SumStats& summary_stats, int header_mode, const OutputFolder& folder) {
  const PhaseScope phase(Phase::result_writing);
  try {
    return summary_stats.write(header_mode, folder);
  } catch (const std::bad_alloc&) {
    return {"not enough memory; it was left as it was", "", {}};
  }
}

// The end of a call whose project ran and whose files took their place: its summary
// text goes to the output file, unless that is a file the project read. Why it was not
// written, or an empty text; what the writing did to another call's line is a warning.
std::string append_summary_text(const CommandLine& command_line, const SumStats& summary_stats,
                                const FilesRead& files_read, Diagnostics& diagnostics, const OutputFolder* folder) {
  if (!folder) return "";
  const std::string refused = output_read_problem(command_line.output_file, files_read);
  if (!refused.empty()) return refused;
  const WholeWrite written = write_summary_output(summary_stats, command_line.header_mode, *folder);
  const std::string file = "the summary statistics output file " + command_line.output_file;
  if (!written.notice.empty()) diagnostics.warn_on_standard_error(file + " " + written.notice);
  if (written.problem.empty()) return "";
  return "Unable to write " + file + ": " + written.problem;
}

// Why the call must not run the project its command line names, or an empty text: a
// line break in its path, a backslash, or the output file being the project itself.
std::string project_path_refusal(const CommandLine& command_line) {
  const std::string& path = command_line.project_path;
  if (path.find_first_of("\r\n") != std::string::npos) return "the project path contains a line break";
  // A legal character of a file name, which the result folder's and the copies' names
  // would turn into a folder separator: the project would be read and written elsewhere.
  if (path.find('\\') != std::string::npos)
    return "the project path \"" + path +
           "\" holds a backslash, which the names of its result folder and its copies would take as a folder "
           "separator";
  if (Public::same_file(path, command_line.output_file))
    return "the output file \"" + command_line.output_file + "\" is the project file";
  return "";
}

}  // namespace

int run_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    print_usage(out);
    return 0;
  }
  for (const std::string& arg : args) {
    if (argument_contains(arg, "RUN_SILENT")) {
      silent_mode = 1;
      out << "Running zelsumstat in silent mode ..." << std::endl;
    } else if (is_help_switch(arg)) {
      print_usage(out);
      return 0;
    }
  }
  // The summary line of this call.
  SumStats summary_stats;
  summary_stats.definitions_file_name = "ssdefs.txt";
  const CommandLine command_line = parse_command_line(args);
  if (!command_line.refused.empty()) {
    write_line(err, "zelsumstat: " + command_line.refused + "; nothing was run");
    print_usage(err);
    return 1;
  }
  if (const std::string refusal = project_path_refusal(command_line); !refusal.empty()) {
    write_line(err, "zelsumstat: " + refusal + "; nothing was run");
    return 1;
  }
  std::string output_problem;
  if (!command_line.output_file.empty()) {
    output_problem = output_file_problem(command_line.output_file);
    if (output_problem.empty())
      output_problem = output_result_folder_problem(command_line.output_file, command_line.project_path);
  }
  if (!output_problem.empty()) {
    write_line(err, "zelsumstat: " + output_problem);
    return 1;
  }
  // A project that does not open is noted only in "zel_pro.txt": no result folder, and
  // with it no log, is made for it. Nothing runs, also where a later open would succeed
  // (a transient error): the reason said is the reason the call failed. The file opened
  // here is the one the run reads.
  OpenedProject project{command_line.project_path, std::make_unique<ReadFile>()};
  const std::string open_problem = project_file_problem(project.path, *project.file);
  if (!open_problem.empty()) {
    write_line(err, "zelsumstat: cannot open the project file \"" + command_line.project_path + "\": " + open_problem);
    if (const std::string unwritten = write_profile_error_marker(my_string("")); !unwritten.empty())
      write_line(err, "zelsumstat: WARNING: " + unwritten);
    return 1;
  }

  // The output's folder is opened now, once: a folder of its path that another user
  // swaps for a link while the project runs leads the text nowhere else.
  std::optional<OutputFolder> output_folder;
  if (!command_line.output_file.empty()) output_folder.emplace(command_line.output_file);
  summary_stats.output_file_name = command_line.output_file;
  summary_stats.append = command_line.append != 0 ? 1 : 0;
  // What standard error says at the end of this call; it outlives the project, which
  // points to it.
  Diagnostics diagnostics;
  const ProgramCleanup cleanup;
  int status = 0;
  if (write_run_file(command_line.project_path)) {
    // Its name is known only once it is made.
    if (Public::same_file(command_line.output_file, Public::get_run_file_name())) {
      write_line(err, "zelsumstat: the output file \"" + command_line.output_file +
                          "\" is the run file of this call; nothing was run");
      return 1;
    }
    // The output file is opened only here, once the call has succeeded: a call that fails
    // leaves it as it was, also where it names a file that only the reading shows the
    // project reads.
    status = run_projects(project, summary_stats, diagnostics, [&](const FilesRead& files_read) {
      return append_summary_text(command_line, summary_stats, files_read, diagnostics,
                                 output_folder ? &*output_folder : nullptr);
    });
    if (status != 0) {
      for (const std::string& line : diagnostics.unknown_keys_lines()) write_line(err, "zelsumstat: " + line);
      write_line(err, failure_line(diagnostics));
    }
    for (const std::string& line : diagnostics.warning_lines(summary_stats.no_selection_warning(), status != 0))
      write_line(err, "zelsumstat: " + line);
  } else {
    write_line(err, "zelsumstat: the run file cannot be created in the working directory; nothing was run");
    status = 1;
  }
  return status;
}
