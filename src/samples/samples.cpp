#include "samples/samples.h"

#include "core/message_log.h"
#include "input/project_line_functions.h"

namespace {

const char* const location = "Samples::NewRead()";

// Skips an inline data block up to the line that closes it.
void skip_data_block(std::ifstream& is, my_string& line, int& counter) {
  while (!line.contains('}') && !is.fail()) {
    ++counter;
    line.getline(is);
    line.strip_comment();
  }
}

}  // namespace

int Samples::NewRead(std::ifstream& is, ProfileSettings& project_profile, Haplo_DB&, int& counter,
                     my_string& line, bool& sample_name_seen, bool& sample_size_seen, bool& sample_data_seen) {
  population_count_ = 0;
  profile = project_profile;
  int names_read = 0;
  bool name_pending = false;
  while (!is.fail() && !is.bad()) {
    line.getline(is);
    ++counter;
    my_string upper = line;
    upper.to_upper();
    if (upper.is_empty()) continue;
    if (upper.contains("[STRUCTURE]") || upper.contains("[MANTEL]")) {
      if (names_read != profile.NbSamples) {
        message_log.report(WARNING, location, MessageCode::invalid_value_nbsamples);
        *log_stream << "Warning: " << names_read << " samples are actually listed in project file, while "
                    << profile.NbSamples << " are defined in the [[Profile]] section\n"
                    << std::endl;
      } else if (data_type_code == DNA) {
        locus_separator = 0;
      }
      return 1;
    }
    if (upper.contains("SAMPLENAME")) {
      sample_name_seen = true;
      if (!checkForPresenceOfEqualSign(line, "SampleName", counter)) continue;
      my_string name;
      if (readStringContent(line, name, "SampleName", counter)) {
        ++names_read;
        name_pending = true;
      } else {
        is.close();
        message_log.report(WARNING, location, MessageCode::invalid_value_assigned_samplename);
      }
    } else if (upper.contains("SAMPLESIZE")) {
      sample_size_seen = true;
    } else if (upper.contains("SAMPLEDATA")) {
      if (!name_pending) {
        message_log.report(WARNING, location, MessageCode::samplename_keyword_not_found);
        *log_stream << "Warning: Keyword \"SampleName\" not found while data is defined for population #"
                    << names_read + 1 << std::endl;
        return 0;
      }
      sample_data_seen = true;
      if (!line.contains("EXTERN")) {
        line.strip_comment();
        skip_data_block(is, line, counter);
      }
      ++population_count_;
      name_pending = false;
    }
  }
  if (data_type_code == DNA) locus_separator = 0;
  if (names_read != profile.NbSamples) {
    message_log.report(WARNING, location, MessageCode::invalid_value_nbsamples);
    *log_stream << "Warning: " << names_read << " samples are actually listed in project file, while \n"
                << profile.NbSamples << " are defined in the [[Profile]] section. Adjusting no. of samples...\n"
                << std::endl;
    profile.NbSamples = names_read;
  }
  return 1;
}
