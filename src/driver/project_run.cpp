#include <fstream>
#include <string>

#include "core/message_log.h"
#include "driver/core_driver.h"
#include "driver/project.h"
#include "driver/result_file.h"
#include "driver/sum_stats.h"
#include "driver/xml_tag.h"
#include "input/input_file_copier.h"
#include "input/result_folder.h"
#include "input/profile_settings.h"

namespace {

// Keeps the result stream registered for the length of a run and withdraws it on
// every way out, so that neither the log nor an analysis writes to a closed stream.
class ResultStreamRegistration {
 public:
  ResultStreamRegistration(settings& www, std::fstream& stream) : www_(www) {
    www_.ResultStream = &stream;
    message_log.set_mirror(&stream);
  }
  ~ResultStreamRegistration() {
    message_log.set_mirror(nullptr);
    www_.ResultStream = nullptr;
  }
  ResultStreamRegistration(const ResultStreamRegistration&) = delete;
  ResultStreamRegistration& operator=(const ResultStreamRegistration&) = delete;

 private:
  settings& www_;
};

// Ends one analysis pass: its column names (first project of the process only) and
// its values go to the summary-statistics line.
void hand_pass_to_summary_stats() {
  if (projects_processed == 0) summary_stats.compose_header(data_type_code);
  summary_stats.compose_values(data_type_code);
}

}  // namespace

int Project::run() {
  xml_output = www.XMLOutput != 0;
  if (!valid) {
    *log_stream << "\n No valid project is opened...." << std::endl;
    return 0;
  }
  InputFileCopier copier;
  if (!std::ifstream(current_project_path)) {
    message_log.report(ERROR, "Project::explore()", MessageCode::unable_open_project_file);
    return 0;
  }
  if (copier.add_and_copy(my_string(current_project_path))) {
    current_project_path = copier.first_file();
    www.ResultDir = copier.result_dir();
    www.LdDistFileName = www.ResultDir + "ld_dis.xl";
    www.ResultFileName = path_directory(current_project_path) +
                         file_name_stem(path_file_name(current_project_path)) + (xml_output ? ".xml" : ".htm");
  } else {
    *log_stream << "\nAn error has occurred while cleaning-up the project...\n" << std::endl;
  }
  run_start_clock = std::clock();
  std::fstream result(www.ResultFileName, std::ios::out | std::ios::trunc);
  ++run_number;
  ResultStreamRegistration registration(www, result);
  haplo_list_decoded = 0;
  haplo_defs_built = 0;
  prep_flag3 = 0;
  www.AuxPath4 = core_dir + "ftie4style.css";
  write_result_head(result, xml_output, my_string(www.AuxPath4));
  profile.set_defaults();
  profile.run_settings = &www;
  global_allele_db.clear();
  if (!newOpen()) {
    *log_stream << "Error opening project... " << current_project_path << std::endl;
    write_profile_error_marker(my_string(core_dir));
    write_result_tail(result, xml_output);
    return 0;
  }

  // Passes: with the summary line active, "ssdefs.txt" chooses them.
  const bool group_pass = summary_stats.active ? summary_stats.is_set(SumStats::GROUP_LEVEL)
                                               : www.ComputeSumStatsWithinGroups != 0;
  const bool population_pass = summary_stats.active ? summary_stats.is_set(SumStats::POP_LEVEL) : true;
  if (group_pass) {
    summary_stats.set(SumStats::GROUP_PASS);
    hand_pass_to_summary_stats();
  }
  if (population_pass) {
    summary_stats.set(SumStats::GROUP_PASS, false);
    hand_pass_to_summary_stats();
  }

  copier.remove_copies();
  run_time_ms = static_cast<long long>(static_cast<double>(std::clock() - run_start_clock) / CLOCKS_PER_SEC * 1000.0);
  write_result_tail(result, xml_output);
  return 1;
}

int Project::explore(const my_string&) {
  *log_stream << "\tExploring projects is not available in this version" << std::endl;
  return 0;
}
