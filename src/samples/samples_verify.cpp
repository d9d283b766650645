/*
 * Checks the samples before analysis and removes entries that hold only missing data. verify_data
 * makes two passes. The first sends each sample to the genotypic or the haplotypic check, which
 * refuses an empty sample or unequal locus counts and then lowers the sample's size for what it
 * removes. The second compares the locus count of each sample with that of the first, and relies
 * on the first pass having refused samples with no entries. Removals made before a failure are not
 * undone.
 */
#include <string>
#include <vector>

#include "alleles/allele.h"
#include "core/message_log.h"
#include "input/haplo_def.h"
#include "input/read_problem.h"
#include "popdata/sample_block.h"
#include "samples/samples.h"

namespace {

const char* const samples_verify_location = "Samples::verify_data()";

bool is_missing(const TAllele* a, char missing) {
  const AlleleName& name = allele_name_or_empty(a);
  return name.length() == 1 && name[0] == missing;
}

// Gives 0 for a null phenotype or one without its first haplotype, so callers can pass any entry
// of the list.
int phenotype_loci(const TPhenotype* p) {
  return p && p->pseudo_hapl1 ? static_cast<int>(p->pseudo_hapl1->num_loci()) : 0;
}

int entry_loci(const HaploFreq* h) { return h && h->def ? static_cast<int>(h->def->alleles.size()) : 0; }

bool phenotype_all_missing(const TPhenotype* p, char missing) {
  const int loci = phenotype_loci(p);
  // Without this test a phenotype with no loci would pass through the loop unchecked, count as all
  // missing and be removed.
  if (loci == 0) return false;
  const TPopHaplotype* second = p->pseudo_hapl2.get();
  for (int k = 0; k < loci; ++k) {
    if (!is_missing(p->pseudo_hapl1->allele(k), missing)) return false;
    // The locus count comes from the first haplotype, and the second may be absent; a null allele
    // is then tested in its place.
    if (!is_missing(second ? second->allele(k) : nullptr, missing)) return false;
  }
  return true;
}

bool entry_all_missing(const HaploFreq* h, char missing) {
  // Also covers a null entry or definition, which count 0 loci, so h->def can be followed below.
  if (entry_loci(h) == 0) return false;
  for (const TAllele* a : h->def->alleles) {
    if (!is_missing(a, missing)) return false;
  }
  return true;
}

void lower_size(Population& pop, double copies) {
  pop.sample_size -= copies;
  // The inverse has to follow the size. At 0 it keeps its last value, which avoids a division by
  // zero; a sample left with no entries is refused in verify_data.
  if (pop.sample_size > 0.0) pop.inv_sample_size = 1.0 / pop.sample_size;
}

// The entries of a sample left out, said: the sample has fewer gene copies than listed.
void warn_left_out(const Population& pop, const char* kind, const std::vector<std::string>& names, long long copies) {
  if (names.empty()) return;
  std::string listed;
  for (const std::string& name : names) listed += (listed.empty() ? "\"" : ", \"") + name + "\"";
  const bool one = names.size() == 1;
  warn_user(pop.profile, "sample \"" + pop.name.str() + "\": " + (one ? kind : kind + std::string("s")) + " " +
                             listed + (one ? " holds" : " hold") + " only missing data and " +
                             (one ? "is" : "are") + " left out (" + std::to_string(copies) +
                             (copies == 1 ? " gene copy" : " gene copies") + "); the sample has " +
                             std::to_string(sample_block::truncated(pop.sample_size)) + " gene copies");
}

// Checks a genotypic sample and removes its phenotypes that hold only missing data.
bool verify_genotypic(Population& pop, char missing) {
  auto& phenotypes = pop.phen_db.phenotypes;
  if (phenotypes.count() == 0) {
    report_sample_without_data(samples_verify_location, pop, "has no data");
    return false;
  }
  // The first phenotype sets the number the others must match. This is checked before any removal,
  // so a mismatch leaves the sample unchanged, and phenotypes with only missing data have to match
  // too.
  const int loci = phenotype_loci(phenotypes[0]);
  for (long j = 1; j < phenotypes.count(); ++j) {
    if (phenotype_loci(phenotypes[j]) != loci) {
      message_log.report(ERROR, samples_verify_location, MessageCode::phenotypes_different_number_loci);
      return false;
    }
  }
  std::vector<std::string> left_out;
  long long left_out_copies = 0;
  // j advances only past a phenotype that is kept; after a removal the same index is examined
  // again.
  for (long j = 0; j < phenotypes.count();) {
    TPhenotype* p = phenotypes[j];
    if (!phenotype_all_missing(p, missing)) {
      ++j;
      continue;
    }
    // Counts individuals, each with two gene copies: a phenotype counted 3 times lowers the sample
    // size by 6.
    const int copies = static_cast<int>(p->count);
    // The name is stored before the phenotype is cleared and removed, as the warning after the
    // loop needs it.
    left_out.push_back(p->name.str());
    left_out_copies += 2LL * copies;
    p->clear();
    phenotypes.remove(j);
    --pop.num_entries;
    lower_size(pop, 2.0 * copies);
  }
  warn_left_out(pop, "individual", left_out, left_out_copies);
  // The relative frequencies rest on the counts, so they are computed after the last removal.
  pop.phen_db.compute_rel_freqs();
  return true;
}

// Checks a haplotypic sample and removes its entries that hold only missing data;
// their definitions stay in the project's list with a count of 0.
bool verify_haplotypic(Population& pop, char missing) {
  auto& entries = pop.hapl_list;
  if (entries.count() == 0) {
    report_sample_without_data(samples_verify_location, pop, "has no data");
    return false;
  }
  const int loci = entry_loci(entries[0]);
  for (long j = 1; j < entries.count(); ++j) {
    if (entry_loci(entries[j]) != loci) {
      message_log.report(ERROR, samples_verify_location, MessageCode::haplotypes_different_number_loci);
      return false;
    }
  }
  // As for phenotypes, names and copies are gathered during the loop so that one warning covers
  // the whole sample.
  std::vector<std::string> left_out;
  long long left_out_copies = 0;
  for (long j = 0; j < entries.count();) {
    HaploFreq* h = entries[j];
    if (!entry_all_missing(h, missing)) {
      ++j;
      continue;
    }
    // Done while the entry is still at hand. The definition exists here, because entry_all_missing
    // is false without one.
    h->def->count = 0;
    // Read before the entry is removed. The count is already in gene copies, so it is not doubled:
    // a count of 3 lowers the size by 3.
    const std::int64_t copies = h->count;
    left_out.push_back(h->def->id.str());
    left_out_copies += copies;
    entries.remove(j);
    --pop.num_entries;
    lower_size(pop, static_cast<double>(copies));
  }
  warn_left_out(pop, "haplotype", left_out, left_out_copies);
  return true;
}

// Needs at least one entry in the sample, as it reads the entry at index 0.
int first_entry_loci(Population& pop, bool genotypic) {
  return genotypic ? phenotype_loci(pop.phen_db.phenotypes[0]) : entry_loci(pop.hapl_list[0]);
}

}  // namespace

// Says the same problem in two places: an ERROR in the message log that names the caller and the
// sample, and a note in which `what` completes the sentence, as in: sample "A" has no data.
void report_sample_without_data(const char* where, const Population& pop, const char* what) {
  message_log.report(ERROR, my_string(std::string(where) + " (sample \"" + pop.name.str() + "\")"),
                     MessageCode::population_no_defined_data);
  note_read_problem(pop.profile, "sample \"" + pop.name.str() + "\" " + what);
}

int Samples::verify_data() {
  const char missing = profile.MissingData;
  for (long i = 0; i < populations.count(); ++i) {
    Population* pop = populations[i];
    if (!pop) continue;
    const bool genotypic = profile.GenotypicData != 0;
    if (!(genotypic ? verify_genotypic(*pop, missing) : verify_haplotypic(*pop, missing))) return 0;
    // Counted again because the check just made may have removed every entry of a sample that had
    // some.
    const long left = genotypic ? pop->phen_db.phenotypes.count() : pop->hapl_list.count();
    // A sample left without any entry has no data to analyse.
    if (left == 0) {
      *log_stream << "\tSample \"" << pop->name << "\" holds only missing data." << std::endl;
      report_sample_without_data(samples_verify_location, *pop, "holds only missing data");
      return 0;
    }
  }
  const bool genotypic = profile.GenotypicData != 0;
  // Starts at 1 because sample 0 is the reference; with fewer than two samples there is nothing to
  // compare.
  for (long i = 1; i < populations.count(); ++i) {
    Population* first = populations[0];
    Population* other = populations[i];
    if (first && other && first_entry_loci(*first, genotypic) != first_entry_loci(*other, genotypic)) {
      message_log.report(ERROR, samples_verify_location, MessageCode::samples_not_same_number_loci);
      return 0;
    }
  }
  return 1;
}
