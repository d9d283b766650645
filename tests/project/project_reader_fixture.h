#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "driver/project.h"
#include "input/log_capture.h"
#include "input/profile_settings.h"
#include "input/source_line_numbers.h"

namespace zeltest {

inline std::filesystem::path input_data(const std::string& name) {
  return std::filesystem::path(ZEL_TEST_DATA_DIR) / "input" / name;
}

// Reads project files with a log of their own; the process-wide data type and
// separator start from their process-start values and are restored afterwards, and the
// line numbers of a project copy that an earlier run in this process read are dropped:
// these readers read the user's file, numbered one by one.
class ProjectReaderTest : public ::testing::Test {
 protected:
  ProjectReaderTest() {
    data_type_code = STANDARD;
    locus_separator = 0;
    project_copy_lines.clear();
  }
  ~ProjectReaderTest() override {
    data_type_code = saved_type_;
    locus_separator = saved_separator_;
  }

  // Reads the file at `path` into a fresh project.
  int read_path(const std::filesystem::path& path) {
    project = std::make_unique<Project>();
    project->www.current_project_path = path.string();
    return project->newOpen(project->www);
  }
  // Writes `text` as a project file in the test's folder and reads it.
  int read_text(const std::string& text, const std::string& name = "project.zep") {
    write_text(log.dir().path() / name, text);
    return read_path(log.dir().path() / name);
  }
  // The same with the keyword-table reader (Project::open), whose EXTERN names are
  // resolved beside the project of the run settings.
  int open_path(const std::filesystem::path& path) {
    project = std::make_unique<Project>();
    project->profile.run_settings = &project->www;
    project->www.current_project_path = path.string();
    return project->open_keyword_grammar(path.string());
  }
  int open_text(const std::string& text, const std::string& name = "keyword.zep") {
    write_text(log.dir().path() / name, text);
    return open_path(log.dir().path() / name);
  }
  std::string text() const { return log.text(); }
  bool logged(const std::string& piece) const { return text().find(piece) != std::string::npos; }

  LogCapture log;
  std::unique_ptr<Project> project;

 private:
  int saved_type_ = data_type_code;
  char saved_separator_ = locus_separator;
};

// The head of a project that passes the profile end checks, and one sample.
inline const char* const kProfile =
    "[Profile]\nNbSamples=1\nDataType=DNA\nGenotypicData=0\nLocusSeparator=NONE\nMissingData='?'\n";
inline const char* const kSamples = "[[Samples]]\nSampleName=\"s\"\nSampleSize=1\nSampleData={\ns1 1 1\n}\n";

}  // namespace zeltest
