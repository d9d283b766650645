#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>

#include "core/my_string.h"

class ProjectData;

// The sequences that the PHYLIP and MEGA writers write, sample after sample: every copy
// of every haplotype of haplotypic data; for genotypic data two dummy haplotypes per
// individual, its two raw data lines (suffixes "0" and "1").
class SequenceCopies {
 public:
  explicit SequenceCopies(ProjectData& project) : project_(project) {}
  // The number of sequences written.
  long count() const;
  // Calls `write` per sequence with the haplotype or phenotype name, the copy or
  // individual number (from 0), the suffix ("" for haplotypic data) and the data.
  void each(const std::function<void(const my_string&, int, const char*, const my_string&)>& write) const;

 private:
  ProjectData& project_;
};

// The notices of a merged or genotypic export to a sequence format, in the log: such a
// format holds one population of haplotypes.
void log_sequence_export_notices(ProjectData& project, const char* format);

// The names of the sequences of one written file. A name is built from the haplotype or
// phenotype name and numbers, so two sequences may get the same one ("h1" copy 10 and
// "h11" copy 0 both give "h110"); read back, the two would be one. A built name that the
// file holds already is replaced by its first characters, '_' and the smallest number
// from 1 that gives a name not yet in the file, within `limit` characters (0: no limit);
// the log says so, calling it `what` ("Sequence name", "Individual name").
class SequenceNames {
 public:
  explicit SequenceNames(std::size_t limit, const char* what = "Sequence name") : limit_(limit), what_(what) {}
  std::string unique(const std::string& built);
  // A name written as it is (a later built name that equals it is replaced).
  const std::string& keep(const std::string& name) {
    used_.insert(name);
    return name;
  }

 private:
  std::size_t limit_;
  const char* what_;
  std::unordered_set<std::string> used_;
};
