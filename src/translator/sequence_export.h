#pragma once

#include <functional>

#include "core/my_string.h"

class Project;

// The sequences that the PHYLIP and MEGA writers write, sample after sample: every copy
// of every haplotype of haplotypic data; for genotypic data two dummy haplotypes per
// individual, its two raw data lines (suffixes "0" and "1").
class SequenceCopies {
 public:
  explicit SequenceCopies(Project& project) : project_(project) {}
  // The number of sequences written.
  long count() const;
  // Calls `write` per sequence with the haplotype or phenotype name, the copy or
  // individual number (from 0), the suffix ("" for haplotypic data) and the data.
  void each(const std::function<void(const my_string&, int, const char*, const my_string&)>& write) const;

 private:
  Project& project_;
};

// The notices of a merged or genotypic export to a sequence format, in the log: such a
// format holds one population of haplotypes.
void log_sequence_export_notices(Project& project, const char* format);
