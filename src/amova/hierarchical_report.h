#pragma once

#include <ostream>

struct HierarchicalAmova;
struct NullHistogram;

// Result-file and batch text of the analysis of populations of gene copies in groups.

// The table of variation and the fixation indices; `indices_fst_first` prints FST,
// FSC, FCT instead of FSC, FST, FCT.
void write_hierarchical_table(std::ostream& os, const HierarchicalAmova& r, bool indices_fst_first);

// The histograms of the null distributions of Va, Vb and Vc side by side, then the
// observed values.
void write_hierarchical_histogram(std::ostream& os, const NullHistogram& va_histogram,
                                  const NullHistogram& vb_histogram, const NullHistogram& vc_histogram,
                                  const HierarchicalAmova& r);

// The observed values of the amovares.sum line (no line end).
void write_hierarchical_batch_values(std::ostream& os, const HierarchicalAmova& r);

// The end of the amovares.sum line: the permutations run and the P-values of the tests
// of Va, Vb and Vc.
void write_hierarchical_batch_tests(std::ostream& os, long long permutations, double p_va, double p_vb,
                                    double p_vc);
