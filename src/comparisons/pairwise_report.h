#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "comparisons/pairwise_tables.h"
#include "core/my_string.h"

class SumStats;

// The batch rows of the pairwise comparisons; a null stream receives nothing.
struct PairwiseBatchRows {
  std::ostream* pairdist = nullptr;
  std::ostream* FSTdist = nullptr;
  std::ostream* VCompdist = nullptr;
  std::ostream* pairdiff = nullptr;
  std::ostream* tau_uneq = nullptr;
  std::ostream* coanst_c = nullptr;
  std::ostream* slatkin = nullptr;
  std::ostream* NM_value = nullptr;
};

// What the report shows, from the settings and the run of the comparisons.
struct PairwiseReportOptions {
  bool test_on = false;
  bool fst_computed = true;  // ComputePairwiseFST or PrintMissIntermatchs: the pairs' FST step ran
  std::uint64_t permutations = 0;  // run per pair
  int print_fst_values = 0;          // PrintFstVals
  int print_differences = 0;         // PrintMissIntermatchs
  int compute_delta_mu_square = 0;   // ComputeDeltaMuSqr
  int print_coancestry = 0;          // PrintConcestryCoeff
  int print_slatkin = 0;             // PrintSlatkinsDist
  int unequal_pop_size_div = 0;      // UnequalPopSizeDiv
  double significance_level = 0.05;  // FSTSignifLevel
  int conventional_fst = 0;          // ComputeConventionalFST
  int compute_distance_matrix = 0;   // ComputeDistanceMatrixAMOVA
  int distance_method = 0;           // DistanceMethodAMOVA
  int data_type = 0;
};

// Everything the report reads.
struct PairwiseReportInput {
  std::span<const my_string> labels;  // sample names in sample order
  PairwiseMatrices* matrices = nullptr;
  PairwiseReportOptions options;
  std::string project_path;
  PairwiseBatchRows batch;
};

// The whole report in its order: banner and labels, FST tables, pairwise differences,
// delta mu square, coancestry coefficients, Slatkin's distances and M values, with
// the batch rows and the summary-statistics vectors; the closing line goes to `log`.
void write_pairwise_report(std::ostream& out, std::ostream& log, const PairwiseReportInput& in,
                           SumStats& stats);

// Width base of the tables after the pairwise differences: 10 without them, 11 with
// the matrix alone, 13 with its P-value tables too.
int pairwise_width_base(const PairwiseReportOptions& options);

// The pieces, each writing what its table writes (the report writes the heads and ends
// of the batch rows around them).
void write_pairwise_banner(std::ostream& out, std::span<const my_string> labels);
void write_fst_matrix(std::ostream& out, const PairwiseReportInput& in, SumStats& stats);
// In place of the FST matrix when no FST was computed: the same head, a note, and no
// PAIRWISE_FST value.
void write_fst_not_computed(std::ostream& out, SumStats& stats);
void write_fst_p_values(std::ostream& out, const PairwiseReportInput& in);
void write_significance_matrix(std::ostream& out, const PairwiseReportInput& in);
void write_pairwise_differences(std::ostream& out, const PairwiseReportInput& in, SumStats& stats);
void write_delta_mu_square(std::ostream& out, const PairwiseReportInput& in, int width, SumStats& stats);
// The divergence times with their P values, the relative and the ancestral sizes (the
// matrices of the divergence model must be there).
void write_divergence_tables(std::ostream& out, const PairwiseReportInput& in, int width);
void write_coancestry(std::ostream& out, const PairwiseReportInput& in, int width);
void write_slatkin_and_m(std::ostream& out, const PairwiseReportInput& in, int width);
