/*
 * Derives names beside the project file: "/d/a.b.txt" gives "/d/a.b.htm", "/d/a.b.bac" and the
 * directory "/d/".
 */
#include "input/result_file_names.h"

#include <string>

#include "input/result_folder.h"

void set_result_file_names(settings& www, const my_string& project_path) {
  const std::string& path = project_path.str();
  const std::string stem = path_directory(path) + file_name_stem(path_file_name(path));
  www.ResultFileName = stem + ".htm";
  www.BackupFileName = stem + ".bac";
  www.ProjectDir = path_directory(www.ResultFileName);
}
