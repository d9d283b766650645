/*
 * Turns the name given after EXTERN into a path, opens the file and runs a caller's reader on it.
 * read_extern joins the steps: it resolves the name, opens the result, then judges from the
 * original name whether the file lies outside the project's folder, which decides how the reading
 * is logged. Resolving and judging share project_folder, so both start a relative name from the
 * same place.
 */
#include "input/extern_path.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "core/log_silenced.h"
#include "core/path_within.h"
#include "input/profile_settings.h"
#include "input/read_problem.h"
#include "input/result_folder.h"
#include "input/settings.h"

namespace {

// The project's own folder: that of the run settings, where the run reads copies also
// when it is empty (the working directory); else `fallback_dir`.
std::string project_folder(const settings* run, const my_string& fallback_dir) {
  return run && (!run->ProjectDir.empty() || !run->ResultDir.empty()) ? run->ProjectDir : fallback_dir.str();
}

// With an error code, a path that cannot be examined gives false instead of an exception.
bool is_regular_file(const my_string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path.str(), ec);
}

}  // namespace

my_string resolve_extern_name(const my_string& name, const settings* run, const my_string& fallback_dir) {
  if (run && !run->ResultDir.empty()) {
    my_string base = name;
    base.keep_file_name();
    const my_string copy(input_copy_path(run->ResultDir, base.view()));
    if (!base.is_empty() && is_regular_file(copy)) return copy;
  }
  if (name.is_absolute_path()) return name;
  // The folder is joined as plain text, so it must end with its separator: "proj/" and "m.dis"
  // give "proj/m.dis". An empty folder leaves the name relative to the working directory.
  return my_string(project_folder(run, fallback_dir)) + name;
}

bool extern_file_in_project_folder(const my_string& name, const settings* run, const my_string& fallback_dir) {
  namespace fs = std::filesystem;
  const std::string dir = project_folder(run, fallback_dir);
  std::error_code ec;
  // canonical fails on an empty path, so the working directory is spelled out.
  const fs::path folder = fs::canonical(dir.empty() ? fs::path(".") : fs::path(dir), ec);
  if (ec) return false;
  const fs::path file = fs::canonical(name.is_absolute_path() ? fs::path(name.str()) : fs::path(dir) / name.str(), ec);
  if (ec) return false;
  return resolved_path_within(folder, file);
}

my_string resolve_extern_name(const my_string& name, const settings* run) {
  my_string project_dir(run ? run->current_project_path : std::string());
  project_dir.keep_directory();
  return resolve_extern_name(name, run, project_dir);
}

void strip_name_quotes(my_string& name) {
  if (!name.contains('"')) return;
  const int n = name.length();
  name = n > 2 ? my_string(name.str().substr(1, static_cast<std::size_t>(n - 2))) : my_string();
}

bool open_regular_file(ReadFile& file, const my_string& path, const settings* run) {
  if (!file.open(path.str())) return false;
  // A copy in the result folder stands for its original, which the copier noted.
  const bool copy = run && !run->ResultDir.empty() && path.str().starts_with(run->ResultDir);
  if (run && !copy) run->files_read().note(path.str());
  return true;
}

ExternOutcome read_extern(const my_string& name, const ProfileSettings& profile, const my_string& fallback_dir,
                          const std::function<void(bool outside)>& opened,
                          const std::function<bool(std::istream& file)>& read) {
  const settings* run = profile.run_settings;
  const my_string path = resolve_extern_name(name, run, fallback_dir);
  ReadFile file;
  if (!open_regular_file(file, path, run)) return ExternOutcome::not_opened;
  // Judged by the name rather than the path, since a copy in the result folder would not tell
  // where its original lies.
  const bool outside = !extern_file_in_project_folder(name, run, fallback_dir);
  opened(outside);
  bool ok = false;
  {
    // The silence has to end with this block, because the line logged after it must still be
    // written.
    const LogSilenced silenced(outside);
    ok = read(file);
  }
  if (outside) log_unquoted_reading(profile, name.str(), ok);
  return ok ? ExternOutcome::read : ExternOutcome::not_read;
}
