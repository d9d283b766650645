/*
 * Builds the first field of a batch row from the settings' project path, marking group-pass rows,
 * with or without surrounding quotes.
 */
#include "input/batch_row_project.h"

#include "input/settings.h"
#include "output/batch_streams.h"

std::string batch_row_project(const settings& www) {
  const std::string& path = www.current_project_path;
  return www.batch().group_pass ? path + " (group pass)" : path;
}

std::string quoted_batch_row_project(const settings& www) {
  std::string text(1, '"');
  text += batch_row_project(www);
  text += '"';
  return text;
}
