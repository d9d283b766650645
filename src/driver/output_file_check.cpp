#include "driver/output_file_check.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "core/link_end.h"
#include "core/path_within.h"
#include "core/public_utils.h"
#include "core/utf8.h"
#include "input/result_folder.h"
#include "output/batch_streams.h"

namespace fs = std::filesystem;

namespace {

// Whether the file's first text, after blanks, empty lines and '#' comments, opens a
// [Profile] section.
bool begins_with_profile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<char, 4096> buffer{};
  in.read(buffer.data(), buffer.size());
  std::string_view text =
      without_byte_order_mark(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
  while (!text.empty()) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return false;
    text.remove_prefix(start);
    if (text.front() != '#') break;
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    text.remove_prefix(end + 1);
  }
  return Public::lower_case(text.substr(0, 9)) == "[profile]";
}

bool is_project_file(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  return Public::lower_case(fs::path(path).extension().string()) == ".zep" || begins_with_profile(path);
}

// The path made absolute (a relative path that does not exist would stay relative under
// weakly_canonical alone), with every symbolic link of its existing part followed, and a
// link to a file not made yet followed to where it leads; empty when that fails.
fs::path resolved(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(link_end(path), ec);
  if (ec) return {};
  fs::path canonical = fs::weakly_canonical(absolute, ec);
  return ec ? fs::path() : canonical;
}

// Whether a file is at the path (its links followed): 1 for one, 0 for none, -1 where
// that cannot be told.
int file_there(const std::string& path, struct stat& status) {
  if (::stat(path.c_str(), &status) == 0) return 1;
  return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
}

// Whether both paths name one place, whether or not a file is there yet: a summary line
// written where a settings file is missing would become the next call's settings. Two
// files that are there are one where they are one file; a file that is there and a name
// where none is are two places; only two names where no file is are resolved.
bool same_place(const std::string& a, const std::string& b) {
  struct stat x {};
  struct stat y {};
  const int a_there = file_there(a, x);
  const int b_there = file_there(b, y);
  if (a_there == 1 && b_there == 1) return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
  if (a_there + b_there == 1) return false;
  if (Public::same_file(a, b)) return true;
  const fs::path resolved_a = resolved(a);
  return !resolved_a.empty() && resolved_a == resolved(b);
}

}  // namespace

std::string output_file_problem(const std::string& output_file) {
  const std::string named = "the output file \"" + output_file + "\" ";
  if (is_project_file(output_file)) return named + "is a project file; nothing was run";
  for (const char* read : {"ssdefs.txt", "zel_run.zes", "glbstreams.txt"})
    if (same_place(output_file, read))
      return named + "is the file \"" + read + "\" that the call reads; nothing was run";
  // The call's own record of its seed and of a failure would replace the summary text,
  // or the summary text a batch file's rows.
  for (const char* written : {"randseed.txt", "zel_pro.txt"})
    if (same_place(output_file, written))
      return named + "is the file \"" + written + "\" that the call writes; nothing was run";
  BatchSummaryStreams batch;
  read_global_stream_switches(batch, "");
  for (const std::string& written : batch_file_names(batch.switches))
    if (same_place(output_file, written))
      return named + "is the batch file \"" + written + "\" that the call writes; nothing was run";
  return "";
}

std::string output_result_folder_problem(const std::string& output_file, const std::string& project_path) {
  const std::string folder = result_folder_name(project_path);
  const fs::path output = resolved(output_file);
  const fs::path result = resolved(folder.substr(0, folder.size() - 1));  // without its separator
  if (output.empty() || result.empty()) return "";
  if (!resolved_path_within(result, output)) return "";
  return "the output file \"" + output_file + "\" is inside the result folder \"" + folder +
         "\" of the project; nothing was run";
}

std::string output_read_problem(const std::string& output_file, const FilesRead& files_read) {
  for (const std::string& read : files_read.paths())
    if (Public::same_file(output_file, read))
      return "the output file \"" + output_file + "\" is the file \"" + read +
             "\" that the project reads; it was left as it was";
  return "";
}
