#pragma once

#include "comparisons/pairwise_tables.h"

class DistMat;
class Mantel;
class Samples;
class settings;
struct LocusAlleleTable;

// The population table of the comparisons could not be allocated (after its MEMORY
// report); the AMOVA that called them gives up.
struct PairwiseTableFailure {};

// Compares every pair of the samples over the AMOVA's distances: FST with its
// permutation test, the pairwise differences and delta mu square, then the report, the
// batch rows and the summary-statistics values, and the hand-over to the Mantel test.
// With `allele_table` (not owned) the sums of each pair, and of each permutation, come
// from the two samples' allele counts (the table's rows are the haplotype indices) and
// `distances` is not read. Without bit 1024 the Mantel test gets its FSTs alone: no
// test, report, row or value. 1 after a complete run (also after the refusal for
// recessive data); 0 when the stop flag ends it, when a pair has no degrees of freedom,
// or when a work table cannot be had (a sample too large for the int-indexed pair vector
// included).
int compare_sample_pairs(settings& www, Samples& samples, DistMat& distances, Mantel& mantel,
                         const LocusAlleleTable* allele_table = nullptr);

// The tables of a run that something reads: the report's tables and batch rows (what the
// settings show, the P values with the permutation test on), the divergence fits (the
// pairwise differences) and the Mantel test (the FSTs, also with the task bit alone).
PairTablesKept pair_tables_kept(const settings& www, bool comparisons_asked, bool fst_for_mantel, bool test_on);
