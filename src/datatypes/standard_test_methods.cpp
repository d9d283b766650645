/*
 * Describes the analyses of standard data as a set of steps and hands them to the shared allele
 * driver, which calls back into this sample's sections. Tajima's and Fu's tests are given as plain
 * refusal texts instead of steps.
 */
#include <ctime>

#include "datatypes/allele_data_steps.h"
#include "datatypes/allele_driver.h"
#include "datatypes/popul_standard.h"
#include "datatypes/sequence_sections.h"
#include "input/profile_settings.h"
#include "input/settings.h"

void PopulStandard::test_methods(settings& www) {
  const AlleleDriver driver{
      [this](DriverCall& c) { return standard_diversity_section(c); },
      [this](DriverCall& c) { molecular_diversity_section(c); },
      [this](DriverCall& c) { return mismatch_section(c); },
      standard_frequency_texts,
      [this](DriverCall& c) { return allele_distance_matrix_task(*this, c, "PopulStandard::test_methods()"); },
      "\n\nTajima's test is not possible for standard data type\n\n",
      "\n Fu's Fs test is not possible for standard data type\n\n",
      standard_neutrality,
  };
  // The steps capture `this` and `driver` is a local, so neither may be kept beyond this call.
  run_allele_driver(*this, www, driver);
}

bool PopulStandard::mismatch_section(DriverCall& call) {
  // Allele frequencies alone give no pairs of gene copies to compare.
  const char* refusal = data_type_code == FREQUENCY
                            ? "Mismatch distribution cannot be computed \nin case of FREQUENCY data type."
                            : nullptr;
  const SectionStart start = start_mismatch_section(*this, call, refusal);
  // A skipped section still counts as done and gives true; only a stop gives false.
  if (start != SectionStart::go) return start == SectionStart::skip;
  const std::clock_t clock_start = std::clock();
  compute_distance_matrix(nullptr, call.www, 0);
  // Counts the classes from the distance matrix, which must therefore be computed just before.
  compute_mismatch_counts(*this);
  write_mismatch_estimates(*this, call.out);
  call.out << std::endl;
  log_done(clock_start);
  return true;
}
