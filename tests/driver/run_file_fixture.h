#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "driver/core_driver.h"
#include "driver/project.h"
#include "driver/run_file.h"
#include "input/profile_settings.h"
#include "output/sum_stats.h"
#include "output/xml_tag.h"
#include "support/run_binary.h"

namespace zeltest {

// Runs the core driver in this process on a run file that the test writes into its
// own folder, which is also the working directory meanwhile (the process-wide log is
// reset afterwards; the data type, locus separator, run date and
// result form a run sets are put back).
class RunFileTest : public ::testing::Test {
 protected:
  RunFileTest() : saved_cwd_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
    summary_stats.active = 1;
    summary_stats.set(SumStats::POP_LEVEL);
    write("zel_run.zes", "TaskNumber=0\nXMLOutput=0\n");
  }
  ~RunFileTest() override {
    message_log.close();
    message_log.open((dir.path() / "missing" / "x.txt").string().c_str(), false);
    locus_separator = saved_separator_;
    data_type_code = saved_data_type_;
    run_time_tag = saved_run_time_tag_;
    xml_output = saved_xml_output_;
    std::filesystem::current_path(saved_cwd_);
  }

  std::filesystem::path at(const std::string& name) const { return dir.path() / name; }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(at(name), std::ios::binary) << text;
  }
  // Copies a file of tests/data into the test's folder; its path there.
  std::string copy_data(const std::string& relative, const std::string& name) const {
    std::filesystem::copy_file(std::filesystem::path(ZEL_TEST_DATA_DIR) / relative, at(name),
                               std::filesystem::copy_options::overwrite_existing);
    return at(name).string();
  }

  // A run file of the test's folder (line 1) and then the given lines; runs it.
  int run_lines(const std::vector<std::string>& lines, const CallEnd& end_of_call = {}) {
    std::string text = dir.path().string() + "\n";
    for (const std::string& line : lines) text += line + "\n";
    write(Public::get_run_file_name(), text);
    return run_core_routine(dir.path().string() + "/", diagnostics, summary_stats, end_of_call, &project_after);
  }
  // A run file in `mode` listing the projects (each followed by the two integer lines).
  int run_mode(const std::string& mode, const std::vector<std::string>& projects, const CallEnd& end_of_call = {}) {
    std::vector<std::string> lines{mode};
    for (const std::string& p : projects) lines.insert(lines.end(), {p, "0", "0"});
    lines.push_back("end");
    return run_lines(lines, end_of_call);
  }
  // A file of the result folder of the project `stem` (its name without ".zep").
  std::string result_file(const std::string& stem, const std::string& name) const {
    return read_file(at(stem + ".res") / name);
  }

  TempDir dir;
  // The findings of the runs for standard error.
  Diagnostics diagnostics;
  // The summary line the runs compose.
  SumStats summary_stats;
  std::unique_ptr<Project> project_after;  // what the last call ran on

 private:
  std::filesystem::path saved_cwd_;
  char saved_separator_ = locus_separator;
  int saved_data_type_ = data_type_code;
  my_string saved_run_time_tag_ = run_time_tag;
  bool saved_xml_output_ = xml_output;
};

}  // namespace zeltest
