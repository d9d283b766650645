#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "driver/core_driver.h"
#include "driver/project.h"
#include "driver/run_file.h"
#include "input/profile_settings.h"
#include "output/sum_stats.h"
#include "support/run_binary.h"

namespace zeltest {

inline std::filesystem::path translator_data(const std::string& name) {
  return std::filesystem::path(ZEL_TEST_DATA_DIR) / "translator" / name;
}

// The text from the first occurrence of `start` on; empty when it does not occur.
inline std::string text_from(const std::string& text, const std::string& start) {
  const std::size_t at = text.find(start);
  return at == std::string::npos ? std::string() : text.substr(at);
}

// Runs conversions through the core driver in this process: each test has a folder of
// its own, which is also the working directory meanwhile. The process-wide data type and
// locus separator that a conversion sets are put back afterwards.
class TranslatorTest : public ::testing::Test {
 protected:
  TranslatorTest()
      : saved_cwd_(std::filesystem::current_path()), saved_type_(data_type_code), saved_separator_(locus_separator) {
    std::filesystem::current_path(dir.path());
  }
  ~TranslatorTest() override {
    message_log.close();
    message_log.open((dir.path() / "missing" / "x.txt").string().c_str(), false);
    data_type_code = saved_type_;
    locus_separator = saved_separator_;
    std::filesystem::current_path(saved_cwd_);
  }

  std::filesystem::path at(const std::string& name) const { return dir.path() / name; }
  std::string path(const std::string& name) const { return at(name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(at(name), std::ios::binary) << text;
  }
  std::string read(const std::string& name) const { return read_file(at(name)); }
  // Copies a file of tests/data/translator into the test's folder (the log of a
  // conversion goes beside its input).
  void copy_data(const std::string& name) const {
    std::filesystem::copy_file(translator_data(name), at(name), std::filesystem::copy_options::overwrite_existing);
  }
  std::string log() const { return read_file(at("Zelmoran_log.txt")); }
  bool logged(const std::string& piece) const { return log().find(piece) != std::string::npos; }

  // Runs the run file "translate" lines after the mode line; the driver's status. What
  // the call keeps for its caller is in `diagnostics`.
  int translate(const std::string& source, const std::string& target, const std::string& input,
                const std::string& output, const std::string& extra = "") {
    std::ofstream(at(Public::get_run_file_name()), std::ios::binary)
        << dir.path().string() << "\ntranslate\n"
        << source << "\n" << target << "\n" << input << "\n" << output << "\n" << extra;
    diagnostics = Diagnostics();
    return run_core_routine(dir.path().string() + "/", diagnostics, summary_stats);
  }
  // The same with input and output files of the test's folder.
  int convert(const std::string& source, const std::string& target, const std::string& input,
              const std::string& output, const std::string& extra = "") {
    return translate(source, target, path(input), path(output), extra);
  }

  TempDir dir;
  Diagnostics diagnostics;
  SumStats summary_stats;

 private:
  std::filesystem::path saved_cwd_;
  int saved_type_;
  char saved_separator_;
};

}  // namespace zeltest
