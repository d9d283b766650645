/*
 * Hands the microsatellite sections to the shared allele driver as a table of callbacks and texts.
 * Tajima's and Fu's tests have only a refusal text, and the neutrality settings come from
 * microsat_neutrality.
 */
#include "datatypes/allele_driver.h"
#include "datatypes/popul_microsat.h"
#include "input/settings.h"
#include "output/references.h"

void PopulMicrosat::print_reference(const char* key, std::ostream& out) const { write_reference_line(out, key); }

void PopulMicrosat::test_methods(settings& www) {
  const AlleleDriver driver{
      [this](DriverCall& c) { return standard_diversity_section(c); },
      [this](DriverCall& c) { molecular_diversity_section(c); },
      [this](DriverCall& c) { return mismatch_section(c); },
      microsat_frequency_texts,
      [this](DriverCall& c) {
        // With ComputeConventionalFST the distance kind is not taken from the AMOVA setting and
        // keeps the value it had before this task.
        if (!c.www.ComputeConventionalFST) distance_kind = c.www.DistanceMethodAMOVA;
        return allele_distance_matrix_task(*this, c, "PopulMicrosat::test_methods()");
      },
      "\n\n Tajima's test is not possible for Microsatellite data\n\n",
      "\n\n Fu's Fs test is not possible for Microsatellite data\n\n",
      microsat_neutrality,
  };
  run_allele_driver(*this, www, driver);
}
