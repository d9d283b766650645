#pragma once

#include <functional>

#include "datatypes/dna_driver_frame.h"
#include "datatypes/frequency_sections.h"
#include "datatypes/neutrality_sections.h"

class PopGenetics;
class settings;

// The analysis driver of the samples whose haplotypes are one allele per locus
// (microsatellites and standard data), with the steps that depend on the data type.
struct AlleleDriver {
  std::function<bool(DriverCall&)> standard_diversity;
  std::function<void(DriverCall&)> molecular_diversity;
  std::function<bool(DriverCall&)> mismatch;
  const FrequencySectionTexts& frequency_texts;
  std::function<bool(DriverCall&)> distance_matrix;
  const char* tajima_notice;  // Tajima's and Fu's tests are not possible for the data type
  const char* fu_notice;
  const NeutralityFlavour& neutrality;
};

// Runs the analyses that the task mask of `www` selects, in the order 1, 2, 4, 8, 16,
// 32, 2048, 64, 16384, 128, 256, after the sample banner; then, for the AMOVA
// permutation set-up alone, enters the alleles in the shared database. A stop request
// ends it at once. Tajima's D and Fu's Fs are left as they are.
void run_allele_driver(PopGenetics& sample, settings& www, const AlleleDriver& driver);

// The distance-matrix task: the haplotypes when not yet identified, then the matrix of
// the sample's current distance settings, or with ComputeConventionalFST the matrix of
// conventional F-statistics and its file; `location` names the driver in the log. False
// on a stop request.
bool allele_distance_matrix_task(PopGenetics& sample, DriverCall& call, const char* location);
