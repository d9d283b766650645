#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "datatypes/dna_driver_frame.h"

class PopGenetics;

// The neutrality tests that the DNA and RFLP drivers share: Tajima's and Fu's tests with
// their coalescent simulations, the Ewens-Watterson and Chakraborty tests. Each section
// returns false when the stop flag ends the driver.

// What differs between the two drivers.
struct NeutralityFlavour {
  int mutation_model;                      // of the simulated samples
  const char* tajima_log;                  // log line opening Tajima's test
  bool stop_before_each_tajima_replicate;
  long tajima_columns_from;                // fewest replicates that give tajima.sum its simulation columns
  const char* tajima_sd_location;          // reports a variance that is not positive; null: silent
  const char* ewens_refusal;               // first line for unknown phase
  const char* ewens_no_table;              // log line when the Stirling table cannot be built
  bool ewens_stop_test;                    // the stop flag is tested after the status text
  const char* chakraborty_no_table;        // log line when the Stirling table cannot be built
  const char* chakraborty_notice;          // the test is not possible for the data type; null: it runs
  bool chakraborty_single_warning;         // the distance branch warns of a single haplotype
  bool report_simulated_fs;                // simulated samples report why they have no Fs
  bool fu_logs_end_after_single_allele;
  const char* fu_sd_location;              // as tajima_sd_location
  const char* location;                    // of the driver's MEMORY reports
};
extern const NeutralityFlavour dna_neutrality;
extern const NeutralityFlavour rflp_neutrality;
// Microsatellites and standard data have the Ewens-Watterson and Chakraborty tests
// only: the fields of Tajima's and Fu's tests are not read.
extern const NeutralityFlavour microsat_neutrality;
extern const NeutralityFlavour standard_neutrality;

// What the observed sample of Tajima's test gives: its size, its S for theta(S) and the
// batch row, its own pi, and its D (left in the sample with its P-value).
struct TajimaObserved {
  std::int64_t n = 0;
  int S = 0;
  double d = 0.0;
  double pi = 0.0;
};

// The steps that depend on the data type.
struct NeutralitySteps {
  // Distance settings, matrix, molecular diversity and D with its result lines; none
  // when there is no pi (the failure reported): the section then ends.
  std::function<std::optional<TajimaObserved>(DriverCall&)> tajima_observed;
  // Haplotypes, distance settings, matrix and molecular diversity of Fu's test, and the
  // pi they give; none when there is no pi (reported): the sample then has no Fs.
  std::function<std::optional<double>(DriverCall&)> fu_diversity;
};

bool tajima_section(PopGenetics& sample, DriverCall& call, const NeutralityFlavour& flavour,
                    const NeutralitySteps& steps);
// The Ewens-Watterson and Chakraborty tests count the haplotypes of the sample's own
// list, as K and H do.
bool ewens_watterson_section(PopGenetics& sample, DriverCall& call, const NeutralityFlavour& flavour);
bool chakraborty_section(PopGenetics& sample, DriverCall& call, const NeutralityFlavour& flavour);
bool fu_section(PopGenetics& sample, DriverCall& call, const NeutralityFlavour& flavour, const NeutralitySteps& steps);

// Tajima's and Fu's tests of a data type that has no sequences, each selected by the
// task mask: banner, references and the notice that the test is not possible.
void write_refused_tajima_and_fu(const PopGenetics& sample, DriverCall& call, const char* tajima_notice,
                                 const char* fu_notice);
