#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "output/batch_file.h"

namespace zeltest {

// Writes what a batch file holds, as the end of a project that succeeded does, and
// closes it.
inline void write_and_close(std::unique_ptr<BatchFile>& file) {
  if (!file) return;
  EXPECT_EQ(file->write_held(1), "") << file->path();
  file.reset();
}

}  // namespace zeltest
