/*
 * Splits project paths into directory, name and stem, and builds from them the result folder and
 * the names of the files in it. make_result_dir_name needs the project file already opened, as
 * project_file_problem does; it then creates the folder and checks who owns it. A project that is
 * not open leads to the failure marker instead.
 */
#include "input/result_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/diagnostics.h"
#include "core/read_file.h"
#include "core/whole_file.h"
#include "input/settings.h"
#include "output/xml_tag.h"

std::string path_directory(std::string_view path) {
  // The slash stays on the directory, so directory and file name joined give the path back.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string path_file_name(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool is_plain_file_name(std::string_view name) {
  // The length 3 is needed to include the null character, at which the literal would otherwise
  // end. Two dots are refused anywhere, so "a..b" fails too.
  return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

std::string file_name_stem(std::string_view file_name) {
  // Only the last extension goes: "a.b.txt" gives "a.b". Without a dot the whole name is kept.
  return std::string(file_name.substr(0, file_name.find_last_of('.')));
}

std::string result_folder_name(std::string_view project_path) {
  return path_directory(project_path) + file_name_stem(path_file_name(project_path)) + ".res/";
}

std::string write_profile_error_marker(const my_string& directory) {
  // A new file renamed into place: a link of that name is replaced, never followed. A
  // pipeline that reads the marker would read an earlier call's text without a word.
  const std::string unwritten = replace_file_whole(directory.str() + "zel_pro.txt", "error\n");
  if (unwritten.empty()) return "";
  return "the failure marker \"zel_pro.txt\" could not be written: " + unwritten + "; it was left as it was";
}

void mark_profile_error(Diagnostics& diagnostics, const my_string& directory) {
  if (const std::string unwritten = write_profile_error_marker(directory); !unwritten.empty())
    diagnostics.warn_user(unwritten);
}

std::string project_file_problem(const std::string& project_path, ReadFile& file) {
  file.close();
  if (project_path.empty()) return "the path is empty";
  // A device reads without end and a pipe waits for ever: neither is opened to be read.
  if (file.open(project_path)) return "";
  // A folder is not a regular file either, but it falls through to the system's own error text.
  if (file.not_regular() && !file.folder()) return std::string(not_regular_file_text);
  return std::strerror(file.error());
}

int make_result_dir_name(const my_string& directory, const my_string& project_path, const ReadFile& project,
                         my_string& result_folder, std::string& folder_problem) {
  // Only a project that is not open gives 0, with folder_problem then telling of the marker. A
  // folder failure still returns 1, so callers must look at folder_problem as well.
  if (!project.is_open()) {
    folder_problem = write_profile_error_marker(directory);
    return 0;
  }
  result_folder = my_string(result_folder_name(project_path.str()));
  folder_problem.clear();
  // An existing name is no failure here, since an earlier run may have made the folder; the check
  // below decides whether it can be used.
  if (::mkdir(result_folder.c_str(), 0755) != 0 && errno != EEXIST) {
    folder_problem = std::strerror(errno);
    return 1;
  }
  folder_problem = result_folder_refusal(result_folder.str());
  return 1;
}

std::string result_folder_refusal(const std::string& folder) {
  // With a trailing slash lstat would follow a link and report its target, so "d/p.res/" is
  // checked as "d/p.res". A lone "/" is kept.
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat status{};
  if (::lstat(path.c_str(), &status) != 0) return std::strerror(errno);
  return result_folder_refusal(status);
}

std::string result_folder_refusal(const struct stat& status) {
  // A link or another user's folder would let that user choose where the files go.
  if (S_ISLNK(status.st_mode)) return "a symbolic link takes its name";
  if (!S_ISDIR(status.st_mode)) return std::strerror(EEXIST);
  if (status.st_uid != ::geteuid()) return "another user's folder takes its name";
  return "";
}

void settings::make_result_file_names(const my_string& project_path) {
  const std::string& path = project_path.str();
  const std::string folder = result_folder_name(path);
  const std::string stem = file_name_stem(path_file_name(path));
  // This path joins the result folder and the project's file name, while ProjectDir keeps the
  // directory of the project itself.
  current_project_path = folder + path_file_name(path);
  ResultDir = folder;
  ProjectDir = path_directory(path);
  ResultFileName = folder + stem + (xml_output ? ".xml" : ".htm");
  ResultFileNameAlt = ResultFileName;
  TreeFileName = folder + stem + "_tree.htm";
  TreeScriptFileName = folder + stem + ".js";
  MainFileName = folder + stem + "_main.htm";
  GraphicsDir = folder + "Graphics/";
}

void settings::make_null_distrib_file_names() {
  // Builds on ResultFileName, which must be set first: "/d/p.res/p.xml" gives "/d/p.res/p.va" and
  // its siblings.
  const std::string directory = path_directory(ResultFileName);
  const std::string stem = directory + file_name_stem(path_file_name(ResultFileName));
  NullDistribFileVa = stem + ".va";
  NullDistribFileVb = stem + ".vb";
  NullDistribFileVc = stem + ".vc";
  NullDistribFileVd = stem + ".vd";
}
