/*
 * Writes the project back out as one text, in the order profile, haplotype list, distance matrix,
 * samples, structure. Without a backup request it returns 1 and touches no file.
 */
#include <fstream>
#include <sstream>

#include "core/message_log.h"
#include "core/written_file.h"
#include "input/settings.h"
#include "project/project_data.h"

int ProjectData::write(const settings& www) {
  if (!backup_requested) return 1;
  WrittenFile file(www.BackupFileName);
  if (!file) {
    message_log.report(ERROR, "Project::write()", MessageCode::unable_write_project_back_up_file);
    return 0;
  }
  if (data_type_code == DNA || data_type_code == RFLP) locus_separator = 0;
  // Composed in memory and written in one piece.
  std::ostringstream text;
  // The separator is settled before this line.
  text << profile << haplo_db << dist_mat;
  samples->write_samples_section(text);
  structure->write(text);
  file << text.str();
  *log_stream << "Back-up file with input data written in " << www.BackupFileName << std::endl;
  return 1;
}
