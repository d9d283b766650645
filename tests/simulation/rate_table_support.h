#pragma once

#include <filesystem>
#include <fstream>

#include "simulation/rate_tables.h"

namespace ratetest {

// The table in the H-file form: rows - 1 and columns, then each row followed
// by a '*' line.
inline void write_h_file(const std::filesystem::path& path, const h_table& t) {
  std::ofstream out(path);
  out << t.rows() - 1 << " " << t.cols() << "\n";
  out.precision(17);
  for (int i = 0; i < t.rows(); ++i) {
    for (int k = 0; k < t.cols(); ++k) out << t(i, k) << " ";
    out << "\n********\n";
  }
}

}  // namespace ratetest
