/*
 * Formats spectra that are already counted as tab-separated text on a stream the caller has
 * opened. The cells arrive as one flat array with the last sample varying fastest, and each writer
 * lays them out as a line or as rows. The note about discarded sites is appended to a header line,
 * so it brings its own leading tab or is empty.
 */
#include "samples/sfs_files.h"

#include <cmath>
#include <iomanip>

namespace {

void write_cell(std::ostream& os, double v, bool whole) {
  // The cast avoids the stream's default six significant digits, which would turn 1234567 into
  // 1.23457e+06.
  if (whole)
    os << static_cast<long long>(v);
  else
    os << v;
}

}  // namespace

std::string multiallelic_note(int discarded) {
  if (discarded == 0) return {};
  return "\t(" + std::to_string(discarded) + " sites with multiple mutations were discarded)";
}

void write_sample_spectrum(std::ostream& os, int p, std::span<const double> cells, bool whole,
                           const std::string& note) {
  os << "1 observation\n";
  for (std::size_t k = 0; k < cells.size(); ++k) os << (k ? "\t" : "") << "d" << p << "_" << k;
  os << note << "\n";
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (k) os << "\t";
    write_cell(os, cells[k], whole);
  }
  os << "\n";
}

void write_joint_spectrum(std::ostream& os, int p1, int p2, std::size_t columns, std::span<const double> cells,
                          bool whole, const std::string& note) {
  os << "1 observation\n";
  // Each name is preceded by a tab, which leaves an empty corner above the row labels.
  for (std::size_t k = 0; k < columns; ++k) os << "\td" << p2 << "_" << k;
  os << note << "\n";
  // The row count follows from the array: 55 cells in 5 columns make 11 rows. Zero columns give no
  // rows instead of a division by zero.
  const std::size_t rows = columns ? cells.size() / columns : 0;
  for (std::size_t r = 0; r < rows; ++r) {
    os << "d" << p1 << "_" << r;
    for (std::size_t k = 0; k < columns; ++k) {
      os << "\t";
      write_cell(os, cells[r * columns + k], whole);
    }
    os << "\n";
  }
}

void write_multi_spectrum(std::ostream& os, std::span<const double> sizes, std::span<const double> cells, bool halves,
                          const std::string& note) {
  os << "1 observation. No. of demes and sample sizes are on next line" << note << "\n" << sizes.size();
  for (double n : sizes) os << "\t" << n;
  os << "\n" << std::fixed;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const double v = cells[k];
    // The precision is set anew for each cell because it stays on the stream. With `halves`, 2.5
    // prints as 2.5 and 3 as 3.
    os << (k ? "\t" : "") << std::setprecision(halves && v != std::floor(v) ? 1 : 0) << v;
  }
  os << "\n";
}

void write_polymorphic_sites(std::ostream& os, long sites, long polymorphic) {
  os << " 1 observation  (tot num. simulated sites and num. polym. sites on next line)\n"
     << sites << "\t" << polymorphic << "\n";
}
