/*
 * Reads a project file in one pass over a single stream: the profile settings first, then the
 * subsections of the data section in the order the file gives them. Each subsection goes to the
 * object that keeps it, which reads on from where the header search left the stream. The order in
 * the file matters: the samples are read against the haplotype list as filled so far, and the
 * structure and Mantel subsections need populations already read. A result of 0 is a failure and 1
 * a complete reading; what earlier subsections stored is not undone here on failure.
 */
#include <ctime>
#include <fstream>

#include "core/message_log.h"
#include "input/keyword_table.h"
#include "project/project_data.h"
#include "project/project_file_reader.h"

namespace {

// The place the log names, as it always has.
const char* const open_location = "Project::open()";

// Returns the failure value of its caller, so that logging and giving up fit in one return
// statement.
int fails(MessageCode code) {
  message_log.report(ERROR, open_location, code);
  return 0;
}

}  // namespace

int ProjectData::open_keyword_grammar(const std::string& path) {
  usable_loci_done = 0;
  std::ifstream ifs(path);
  if (!ifs) {
    message_log.report(WARNING, open_location, MessageCode::unable_open_project_file);
    return 0;
  }
  *log_stream << "Reading general settings in input file ..." << std::endl;
  const std::clock_t profile_start = std::clock();
  if (!profile.get_profile_settings(ifs)) return fails(MessageCode::unable_read_profile_settings);
  *log_stream << "done ! (" << elapsed_ms(profile_start) << " ms)" << std::endl;

  *log_stream << "Reading data section in input file ..." << std::endl;
  const std::clock_t data_start = std::clock();
  position_after_section(ifs, "data");
  // An ignored distance matrix counts in `taken` too, since `continue` still runs the increment.
  for (int taken = 0;; ++taken) {
    skip_comments(ifs);
    my_string name;
    const int subsection = get_next_subsection(ifs, name);
    const std::clock_t start = std::clock();
    // Finding nothing is an error on the first pass only; later it is the normal end. It is tested
    // before the limit, so a file with exactly five subsections ends well.
    if (subsection == NO_SUBSECTION) {
      if (taken == 0) return fails(MessageCode::no_subsections_found);
      *log_stream << "done ! (" << elapsed_ms(data_start) << " ms)" << std::endl;
      return 1;
    }
    // One subsection of each kind at most: a sixth is one too many.
    if (taken == static_cast<int>(project_subsections.size()))
      return fails(MessageCode::too_many_sub_sections_found_max);
    switch (subsection) {
      case DISTANCE_MATRIX_SUBSECTION:
        if (profile.GivenDistMat == 0) {
          message_log.report(WARNING, open_location, MessageCode::distance_matrix_project_file_ignored);
          continue;
        }
        *log_stream << "\tReading distance matrix ..." << std::endl;
        // get_settings is handed the stream alone, so the profile has to be in place before the
        // call.
        dist_mat.profile = profile;
        if (!dist_mat.get_settings(ifs)) return 0;
        break;
      case HAPLOTYPE_DEFINITION_SUBSECTION:
        *log_stream << "\tReading haplotype list ..." << std::endl;
        if (!haplo_db.ReadHaplotypeList(ifs, profile)) return 0;
        break;
      case SAMPLES_SUBSECTION:
        *log_stream << "\tReading sample data ..." << std::endl;
        if (!samples->Read(ifs, profile, haplo_db)) {
          *log_stream << "\n\tUnable to read the specified number of populations.\n" << std::endl;
          return 0;
        }
        // Only a warning: the samples are already read, and the loop goes on to the next
        // subsection.
        if (!(profile.UsedHaplList == "NONE") && haplo_db.haplotypes.count() == 0)
          message_log.report(WARNING, open_location, MessageCode::specified_haplotype_list_was_found_empty);
        break;
      case STRUCTURE_SUBSECTION:
        if (samples->population_count() == 0) return fails(MessageCode::unable_read_structure_section_no_samples);
        *log_stream << "\tReading genetic structure ..." << std::endl;
        if (!structure->open(ifs, profile, *samples)) return 0;
        break;
      default:  // MANTEL_SUBSECTION
        if (samples->population_count() == 0) return fails(MessageCode::unable_read_structure_section_no_samples);
        *log_stream << "\tReading mantel section ..." << std::endl;
        mantel.profile = profile;
        if (!mantel.get_settings(ifs)) return 0;
        break;
    }
    *log_stream << "\tdone ! (" << elapsed_ms(start) << " ms)" << std::endl;
  }
}
