// Gametic phases of a genotypic sample of unknown phase by the pseudo-Gibbs sampler.
#include <memory>
#include <new>
#include <string>

#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "phase/genot_sample.h"
#include "popdata/individual_records_bound.h"
#include "stats/pop_genetics.h"

void GenotSampleDelete::operator()(TGenotSample* sample) const { std::default_delete<TGenotSample>()(sample); }

int PopGenetics::comp_gam_phase_Gibbs(settings& www) {
  if (www.GibbsNumSamples > kvd_max_samples)
    *log_stream << "\tGibbsNumSamples=" << www.GibbsNumSamples << " is more than the " << kvd_max_samples
                << " samples the phase estimation keeps: " << kvd_max_samples << " are kept" << std::endl;
  gibbs_sample.reset();
  if (!allele_db) return 1;
  // The sampler holds one record per individual: a sample past the bound is refused.
  if (refused_past_records_bound(www, phen_db.individual_count(), "Gametic phase by the Gibbs sampler not estimated",
                                 "sampler", kvd_num_samples(www) != 0 ? www.ResultStream : nullptr))
    return 1;
  try {
    // One phenotype per individual; the copy is only needed to build the sample.
    TPhenDB individuals;
    individuals = phen_db;
    individuals.explode_base();
    gibbs_sample.reset(
        std::make_unique<TGenotSample>(individuals, *allele_db, profile.MissingData, data_type_code).release());
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "TGenotSample::TGenotSample()", MessageCode::not_enough_memory);
    return 1;
  }
  try {
    if (!gibbs_sample->performGibbs(www)) return 0;
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "TGenotSample::performGibbs()", MessageCode::not_enough_memory);
    return 1;
  }
  if (kvd_num_samples(www) != 0 && www.ResultStream) gibbs_sample->writeResults(www, *www.ResultStream);
  return 1;
}
