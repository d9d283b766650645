#include "driver/project_ending.h"

#include <filesystem>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "core/stop_signals.h"
#include "driver/private_result_folder.h"
#include "output/batch_streams.h"

namespace {

// Appends lines to the log at `path`; why they did not all reach it, or an empty text.
std::string append_to_log(const std::string& path, const std::string& lines) {
  message_log.open(my_string(path), true);
  *log_stream << lines << std::flush;
  return message_log.close();
}

// Where a file written into the private folder lies once the folder is published.
std::string published_place(const std::string& file, const std::string& private_folder,
                            const std::string& result_folder) {
  if (private_folder.empty() || !file.starts_with(private_folder)) return file;
  return result_folder + file.substr(private_folder.size());
}

std::string log_not_whole(const std::string& log, const std::string& problem) {
  return "the log \"" + log + "\" could not be written whole: " + problem;
}

}  // namespace

std::string finish_project(PrivateResultFolder& own_folder, Diagnostics& diagnostics, const ProjectEnding& ending,
                           const std::function<std::string()>& end_of_call) {
  std::string log_problem = message_log.close();
  const UnwrittenFile unwritten = diagnostics.take_unwritten_file();
  const std::string private_folder = own_folder.path();
  const std::string publish_problem = own_folder.publish();
  // Without a folder of its own the project writes no result file (warned about): only
  // its batch rows count.
  const bool own_files = !private_folder.empty();
  const bool has_log = ending.no_log_reason.empty();
  std::string log = ending.result_folder + "Zelmoran_log.txt";
  if (!publish_problem.empty()) {
    // A log that did not move gets the program's later lines where it stayed.
    const std::string kept_log = private_folder + "Zelmoran_log.txt";
    std::error_code ec;
    if (std::filesystem::exists(kept_log, ec)) log = kept_log;
  }

  // What failed at the end, the first cause only.
  std::string failure = publish_problem;
  // Appended piece by piece: a text literal added before a temporary string makes g++ 12
  // warn of an overlapping copy that cannot happen.
  if (failure.empty() && own_files && !unwritten.path.empty())
    failure.append("\"")
        .append(published_place(unwritten.path, private_folder, ending.result_folder))
        .append("\" could not be written whole: ")
        .append(unwritten.problem);
  if (failure.empty() && has_log && !log_problem.empty()) failure = log_not_whole(log, log_problem);
  // The batch rows of a project that failed are dropped; those of one that succeeded so
  // far are written now, and taken back below where it, or the end of the call, fails.
  // A stop signal that comes from here on waits until the project has ended: one that
  // comes before the line is written whole makes the line's write take it back, and the
  // rows go back with it.
  const StopSignalsHeld end_writes;
  const bool rows_written = failure.empty() && ending.project_failure.empty();
  if (rows_written) {
    failure = write_batch_rows();
  } else {
    drop_batch_rows();
  }
  const bool succeeded = failure.empty() && ending.project_failure.empty();
  bool called_end = false;

  if (!has_log) {
    if (succeeded && end_of_call) {
      called_end = true;
      failure = end_of_call();
    }
  } else if (succeeded && end_of_call) {
    std::error_code ec;
    const auto before = std::filesystem::file_size(log, ec);
    if (ending.run_ok) {
      log_problem = append_to_log(log, "Successful run of " + ending.project_path + "\n");
      if (!log_problem.empty()) failure = log_not_whole(log, log_problem);
    }
    if (failure.empty()) {
      called_end = true;
      failure = end_of_call();
    }
    if (!failure.empty() && log_problem.empty()) {
      // The line did not go out: neither does the verdict.
      if (ending.run_ok && !ec) std::filesystem::resize_file(log, before, ec);
      log_problem = append_to_log(log, "Error: " + failure + "\n" +
                                           (ending.run_ok ? "Error during run of " + ending.project_path + "\n" : ""));
    }
  } else {
    std::string lines;
    if (!failure.empty()) lines += "Error: " + failure + "\n";
    if (ending.run_ok)
      lines += (*ending.run_ok && succeeded ? "Successful run of " : "Error during run of ") + ending.project_path + "\n";
    if (!lines.empty()) {
      const std::string verdict_problem = append_to_log(log, lines);
      if (log_problem.empty()) log_problem = verdict_problem;
      if (failure.empty() && ending.project_failure.empty() && !verdict_problem.empty())
        failure = log_not_whole(log, verdict_problem);
    }
  }

  // Where to read the log: nothing more when the log itself is the failure.
  std::string log_clause;
  if (!has_log)
    log_clause = "; no log could be written: " + ending.no_log_reason;
  else if (log_problem.empty())
    log_clause = "; the log is " + log;
  else if (failure != log_not_whole(log, log_problem))
    log_clause = "; the log \"" + log + "\" could not be written whole (" + log_problem + ")";
  if (!publish_problem.empty()) diagnostics.note_publish_failure(publish_problem + log_clause);
  const std::string& reason = ending.project_failure.empty() ? failure : ending.project_failure;
  if (reason.empty()) return "";
  // A failed end of the call appends the line of no project: every row of the call goes.
  const std::string kept =
      rows_written ? take_back_batch_rows(called_end ? BatchRows::call : BatchRows::project) : std::string();
  return reason + (kept.empty() ? "" : "; " + kept) + log_clause;
}
