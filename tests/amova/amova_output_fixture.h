#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "amova/amova_fixture.h"
#include "output/batch_file.h"
#include "output/batch_streams.h"
#include "output/sum_stats.h"
#include "support/batch_rows.h"

namespace zeltest {

// An AMOVA fixture whose run writes a result file ("result.htm", which also names the
// null-distribution files) and, when opened, the AMOVA batch file of a project "p.zep",
// in the test's folder.
class AmovaOutputFixture : public AmovaFixture {
 protected:
  void SetUp() override {
    AmovaFixture::SetUp();
    www.ResultFileName = (dir.path() / "result.htm").string();
    www.current_project_path = "\"p.zep\"";
  }

  void open_result_file() {
    result_file_.open((dir.path() / "result.htm").string(), std::ios::out | std::ios::trunc);
    www.ResultStream = &result_file_;
  }
  std::string result_text() {
    result_file_.close();
    www.ResultStream = nullptr;
    return read_file(dir.path() / "result.htm");
  }
  void open_batch_file() {
    www.batch().switches.amova_res = 1;
    www.batch().amovares =
        std::make_unique<BatchFile>((dir.path() / "amovares.sum").string(), BatchFile::Mode::truncate);
  }
  std::string batch_text() {
    zeltest::write_and_close(www.batch().amovares);
    return read_file(dir.path() / "amovares.sum");
  }
  std::string logged() {
    log_stream->flush();
    return log();
  }

  std::fstream result_file_;
};

}  // namespace zeltest
