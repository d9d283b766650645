#pragma once

#include "datatypes/dna_driver_frame.h"

class PopGenetics;

// The haplotype-frequency, linkage-disequilibrium and Hardy-Weinberg sections that the
// four drivers share; each returns false when the stop flag ends the driver.

// The texts in which the drivers' sections differ.
struct FrequencySectionTexts {
  const char* frequency_status;  // known phase
  const char* frequency_log;
  const char* frequency_done;
  const char* ld_haplotypic_log;
  const char* ld_phenotypic_log;
  const char* ld_done;  // followed by a line end
  const char* hardy_weinberg_log;
  const char* hardy_weinberg_done;  // followed by a line end
  // Linkage disequilibrium of known haplotypes and the Hardy-Weinberg test end their
  // log with the processor time instead of their done texts.
  bool timed_endings;
};
extern const FrequencySectionTexts dna_frequency_texts;
extern const FrequencySectionTexts rflp_frequency_texts;
extern const FrequencySectionTexts microsat_frequency_texts;
extern const FrequencySectionTexts standard_frequency_texts;

bool haplotype_frequency_section(PopGenetics& sample, DriverCall& call, const FrequencySectionTexts& texts);
bool linkage_disequilibrium_section(PopGenetics& sample, DriverCall& call, const FrequencySectionTexts& texts);
bool hardy_weinberg_section(PopGenetics& sample, DriverCall& call, const FrequencySectionTexts& texts);
