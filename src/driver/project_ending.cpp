#include "driver/project_ending.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "core/run_folder.h"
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

// The project's files once closed and published.
struct ClosedFiles {
  std::string log_problem;  // why the log did not reach its file whole
  UnwrittenFile unwritten;  // the first result file that did not
  std::string private_folder;
  std::string publish_problem;
};

ClosedFiles close_and_publish(PrivateResultFolder& own_folder, Diagnostics& diagnostics) {
  ClosedFiles closed;
  closed.log_problem = message_log.close();
  closed.unwritten = diagnostics.take_unwritten_file();
  // A folder that is not published is removed: its files are no result files.
  if (own_folder.publishes()) closed.private_folder = own_folder.path();
  closed.publish_problem = own_folder.publish();
  return closed;
}

// Where the log lies: in the result folder, or where it stayed when the private folder
// could not be published (the program's later lines go there).
std::string log_place(const ClosedFiles& closed, const ProjectEnding& ending) {
  if (!closed.publish_problem.empty()) {
    const std::string kept_log = closed.private_folder + "Zelmoran_log.txt";
    if (const int fd = run_folder::open(kept_log, O_RDONLY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
      ::close(fd);
      return kept_log;
    }
  }
  return ending.result_folder + "Zelmoran_log.txt";
}

// The size of the log, through the call's folders; nothing where it cannot be had.
std::optional<off_t> log_size(const std::string& log) {
  const int fd = run_folder::open(log, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  const bool known = ::fstat(fd, &status) == 0;
  ::close(fd);
  return known ? std::optional<off_t>(status.st_size) : std::nullopt;
}

// Cuts the log back to `size` bytes, through the call's folders.
void cut_log(const std::string& log, off_t size) {
  const int fd = run_folder::open(log, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  (void)::ftruncate(fd, size);
  ::close(fd);
}

// What failed as the files were closed and published, the first cause only.
std::string failure_of_files(const ClosedFiles& closed, const ProjectEnding& ending, const std::string& log) {
  if (!closed.publish_problem.empty()) return closed.publish_problem;
  // Without a folder of its own the project writes no result file (warned about): only
  // its batch rows count.
  if (!closed.private_folder.empty() && !closed.unwritten.path.empty()) {
    // Appended piece by piece: a text literal added before a temporary string makes g++
    // 12 warn of an overlapping copy that cannot happen.
    std::string failure;
    return failure.append("\"")
        .append(published_place(closed.unwritten.path, closed.private_folder, ending.result_folder))
        .append("\" could not be written whole: ")
        .append(closed.unwritten.problem);
  }
  if (ending.no_log_reason.empty() && !closed.log_problem.empty()) return log_not_whole(log, closed.log_problem);
  return "";
}

// The log and what failed at the end, as the steps after closing the files find them.
struct EndOfProject {
  std::string log;
  std::string log_problem;  // why the log is not whole; empty when it is
  std::string failure;      // the first cause only
};

// The batch rows of a project that failed are dropped; those of one that succeeded so
// far are written now (a failure to write them is the project's). Whether they were.
bool settle_batch_rows(BatchSummaryStreams& batch, EndOfProject& end, const ProjectEnding& ending) {
  if (!end.failure.empty() || !ending.project_failure.empty()) {
    drop_batch_rows(batch);
    return false;
  }
  end.failure = write_batch_rows(batch);
  return true;
}

// The end of the call after a project that succeeded: the verdict goes into the log
// first, so that a log that cannot take it fails the call before its line is written,
// and is replaced by the failure where the end of the call fails. Whether the end of
// the call ran.
bool end_call_after_verdict(EndOfProject& end, const ProjectEnding& ending,
                            const std::function<std::string()>& end_of_call) {
  const std::optional<off_t> before = log_size(end.log);
  if (ending.run_ok) {
    end.log_problem = append_to_log(end.log, "Successful run of " + ending.project_path + "\n");
    if (!end.log_problem.empty()) end.failure = log_not_whole(end.log, end.log_problem);
  }
  bool called_end = false;
  if (end.failure.empty()) {
    called_end = true;
    end.failure = end_of_call();
  }
  if (!end.failure.empty() && end.log_problem.empty()) {
    // The line did not go out: neither does the verdict.
    if (ending.run_ok && before) cut_log(end.log, *before);
    const std::string verdict = ending.run_ok ? "Error during run of " + ending.project_path + "\n" : "";
    end.log_problem = append_to_log(end.log, "Error: " + end.failure + "\n" + verdict);
  }
  return called_end;
}

// The failure and the verdict of a project that ends no call, or that failed, into its
// log; a log that cannot take them fails a project that succeeded so far.
void append_verdict(EndOfProject& end, const ProjectEnding& ending, bool succeeded) {
  std::string lines;
  if (!end.failure.empty()) lines += "Error: " + end.failure + "\n";
  if (ending.run_ok)
    lines += (*ending.run_ok && succeeded ? "Successful run of " : "Error during run of ") + ending.project_path + "\n";
  if (lines.empty()) return;
  const std::string verdict_problem = append_to_log(end.log, lines);
  if (end.log_problem.empty()) end.log_problem = verdict_problem;
  if (end.failure.empty() && ending.project_failure.empty() && !verdict_problem.empty())
    end.failure = log_not_whole(end.log, verdict_problem);
}

// Where to read the log, to follow a failure: nothing more when the log itself is the
// failure.
std::string log_clause(const EndOfProject& end, const ProjectEnding& ending) {
  if (!ending.no_log_reason.empty()) return "; no log could be written: " + ending.no_log_reason;
  if (end.log_problem.empty()) return "; the log is " + end.log;
  if (end.failure != log_not_whole(end.log, end.log_problem))
    return "; the log \"" + end.log + "\" could not be written whole (" + end.log_problem + ")";
  return "";
}

}  // namespace

std::string finish_project(PrivateResultFolder& own_folder, Diagnostics& diagnostics, BatchSummaryStreams& batch,
                           const ProjectEnding& ending, const std::function<std::string()>& end_of_call) {
  const ClosedFiles closed = close_and_publish(own_folder, diagnostics);
  EndOfProject end;
  end.log = log_place(closed, ending);
  end.log_problem = closed.log_problem;
  end.failure = failure_of_files(closed, ending, end.log);
  // A stop signal that comes from here on waits until the project has ended: one that
  // comes before the line is written whole makes the line's write take it back, and the
  // rows go back with it.
  const StopSignalsHeld end_writes;
  const bool rows_written = settle_batch_rows(batch, end, ending);
  const bool succeeded = end.failure.empty() && ending.project_failure.empty();
  const bool has_log = ending.no_log_reason.empty();
  bool called_end = false;
  if (succeeded && end_of_call && has_log) {
    called_end = end_call_after_verdict(end, ending, end_of_call);
  } else if (succeeded && end_of_call) {
    called_end = true;
    end.failure = end_of_call();
  } else if (has_log) {
    append_verdict(end, ending, succeeded);
  }

  const std::string clause = log_clause(end, ending);
  if (!closed.publish_problem.empty()) diagnostics.note_publish_failure(closed.publish_problem + clause);
  const std::string& reason = ending.project_failure.empty() ? end.failure : ending.project_failure;
  if (reason.empty()) return "";
  // A failed end of the call appends the line of no project: every row of the call goes.
  const std::string kept =
      rows_written ? take_back_batch_rows(batch, called_end ? BatchRows::call : BatchRows::project) : std::string();
  return reason + (kept.empty() ? "" : "; " + kept) + clause;
}
