#pragma once

#include <initializer_list>
#include <span>
#include <string>

class settings;

struct NamedIndex {
  const char* name;  // "FST", ...
  double value;
};

// A WARNING (in the log and on standard error) naming the indices of `analysis` that were
// not computed, since the variance components of their denominators sum to 0 or less;
// nothing when every index was computed, nor in the detection of loci under selection,
// whose analyses run on simulated data.
void warn_indices_not_computed(const settings& www, const char* analysis, std::span<const NamedIndex> indices);
inline void warn_indices_not_computed(const settings& www, const char* analysis,
                                      std::initializer_list<NamedIndex> indices) {
  warn_indices_not_computed(www, analysis, std::span<const NamedIndex>(indices.begin(), indices.size()));
}

// The same for the observed table of an AMOVA, whose sums of squares `sums` (named by
// their source, "among populations", ...) come first: where one came out negative (not
// a number, see difference_ssd), the WARNING names those sums, says that the distances
// are not Euclidean and names the indices left not computed.
void warn_amova_not_computed(const settings& www, std::initializer_list<NamedIndex> sums,
                             std::initializer_list<NamedIndex> indices);

// The same for the AMOVA averaged over loci, where the loci `loci_not_euclidean` (numbered
// from 1) have a sum of squares that came out negative.
void warn_average_not_computed(const settings& www, std::span<const int> loci_not_euclidean,
                               std::span<const NamedIndex> indices);

// An AMOVA design that cannot be estimated at all: the summary line writes each index
// the design gives as N.A. (when GLOBAL_FSTAT is selected), and a WARNING (log and
// standard error) names them and `reason`; the warning is left out in the detection of
// loci under selection.
void report_design_not_estimable(const settings& www, int design, const std::string& reason);
