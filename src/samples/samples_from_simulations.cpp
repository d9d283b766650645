// Samples built from simulated genealogies: mutations on the genealogy of the
// collection's simulator, then one sample object per observed sample from its
// block of tips.
#include <climits>
#include <memory>
#include <new>
#include <string>

#include "core/message_log.h"
#include "datatypes/data_type_classes.h"
#include "input/haplo_db.h"
#include "input/haplo_def.h"
#include "input/settings.h"
#include "popdata/slot_access.h"
#include "samples/samples.h"
#include "samples/structure.h"
#include "simulation/mutation_state.h"
#include "simulation/gamma_rates.h"
#include "stats/pop_genetics.h"

namespace {

// A site state of the new-allele model as one character of a definition: 15
// and 44 would be '?' and '\', which the project format reads otherwise.
char new_allele_character(int state) {
  // '0' + 15 is 63, the code of '?', and '0' + 44 is 92, the backslash. The replacements '+' (43)
  // and '$' (36) lie below '0' (48), so no other state from 0 up gives the same character.
  if (state == 15) return '+';
  if (state == 44) return '$';
  return static_cast<char>('0' + state);
}

// The identifier and definition text of a simulated tip; false when a state
// cannot be written as a character.
bool tip_text(const TNode& tip, int model, std::string& id, std::string& definition) {
  const int L = tip.sequence.size();
  id.clear();
  definition.clear();
  if (model == kBinaryModel || model == kNucleotideModel) {
    // The identifier comes from the first site and the definition from the last; with one site
    // both describe the same state.
    const int s = tip.sequence[0];
    id = std::to_string(s);
    // One site per locus: the definition is the letter of the last site.
    if (L > 0) {
      const int state = tip.sequence[L - 1];
      definition = model == kBinaryModel ? (state == 1 ? '1' : '0')
                                         : (state == 1 ? 'G' : state == 2 ? 'C' : state == 3 ? 'T' : 'A');
    }
    return true;
  }
  if (model == kNewAlleleModel && locus_separator == 0) {
    for (int site = 0; site < L; ++site) {
      const int state = tip.sequence[site];
      // State 200 gives code 248, which still fits in one byte; larger states are refused, and the
      // caller reports them as too many mutations.
      if (state > 200) return false;
      definition += new_allele_character(state);
    }
    id = definition.substr(0, 1);
    return true;
  }
  id = std::to_string(tip.sequence[0]);
  for (int site = 0; site < L; ++site) {
    // The offset keeps states down to -200 free of a minus sign: -3 is written 197. The identifier
    // above holds the state without the offset.
    definition += std::to_string(tip.sequence[site] + 200);
    definition += ' ';
  }
  return true;
}

// Index of the entry of `sample`'s haplotype list that holds `def`; -1 when none does.
long entry_of(const Population& sample, const HaploDef* def) {
  // Compares addresses, not texts, so `def` must be the very object held by the shared haplotype
  // list.
  for (long e = 0; e < sample.hapl_list.count(); ++e)
    if (const HaploFreq* entry = slot_at(sample.hapl_list, e); entry && entry->def == def) return e;
  return -1;
}

// The data-type class of a mutation model.
int data_type_of_model(int model) {
  switch (model) {
    case kStepwiseModel: return MICROSAT;
    case kBinaryModel: return RFLP;
    case kNucleotideModel: return DNA;
    default: return STANDARD;
  }
}

}  // namespace

long find_haplodef_by_id(HaploDef* const* definitions, long count, const HaploDef& wanted) {
  for (long i = 0; i < count; ++i) {
    const HaploDef* def = definitions[i];
    if (def != nullptr && def->id == wanted.id) return i;
  }
  return INT_MAX;
}

std::int64_t& Samples::sprinkle_mutations(double& rate, const int& L, const int& model, const double& shape,
                                          const double& r0, const double& p, const double& transition_share,
                                          const int&) {
  // Reset before the early returns, so that a pass that stops there reports 0 and not the count of
  // the previous one. The caller gets a reference to this member, whose value changes with the
  // next pass.
  mutation_count = 0;
  if (prepare_site_hit_counts(L) == 0) return mutation_count;
  if (shape != 0) prepare_site_rates(L, shape, r0, p);
  TNode* root = simulator.root();
  if (root == nullptr) return mutation_count;
  if (model == kBinaryModel || model == kNucleotideModel) {
    root->count_descendants();
    clear_branch_work_list();
    const double threshold = profile.run_settings != nullptr ? profile.run_settings->MinDafFreq : 0.0;
    int ancestral = 0;
    TNode* branch = simulator.pick_mutation_branch(threshold, ancestral);
    // Called even when no branch was drawn; the count is then 0.
    root->propagate_allele(0, branch, ancestral, ancestral);
    mutation_count = branch != nullptr ? 1 : 0;
    return mutation_count;
  }
  long seed = 1;
  mutation_count = root->assign_sequences_with_rates(rate, seed, 0, L, model, shape, transition_share);
  return mutation_count;
}

// Reads one block of tips into the plain population `work`, then turns that into an object of the
// model's class and hands it to the list. Haplotypic tips become entries with counts, genotypic
// ones pairs of texts. When `first` lies past the last tip or the sequences are empty, the sample
// is added with its name and size but no data.
int Samples::add_simulated_sample(int first, const Population& observed, const Samples& source,
                                  Haplo_DB& haplotypes, TAlleleDB* allele_db, int model, bool genotypic,
                                  int number, const char* count_location) {
  const auto n_k = static_cast<int>(observed.sample_size);
  Population work;
  const int L = first < simulator.sample_size() ? simulator.node(first).sequence.size() : 0;
  if (L != 0) {
    // Must precede the loop, which relies on the marks: for tips A, B, A, A the entries are A with
    // count 3 and B with count 1, and tip_entries receives 0, 1, 0, 0.
    if (!genotypic) simulator.mark_identical_tips_in_range(first, n_k);
    int copies = 0;
    TPhenotype individual(my_string("simGen"), 1.0);
    std::string id;
    std::string definition;
    for (int i = 0; i < n_k && first + i < simulator.sample_size(); ++i) {
      const TNode& tip = simulator.node(first + i);
      // Every tip of haplotypic data is read, so that its entry is known in tip order.
      if (genotypic && !tip.unique) continue;
      if (!tip_text(tip, model, id, definition)) {
        message_log.report(ERROR, "Samples::readPopDataFromSims sample()",
                           MessageCode::too_many_mutations_during_simulations);
        return 0;
      }
      if (genotypic) {
        copies += tip.copy_count;
        // Consecutive tips form one diploid individual.
        (i % 2 == 0 ? individual.data1 : individual.data2) = my_string(definition.c_str());
        if (i % 2 == 1) work.phen_db.phenotypes.add(std::make_unique<TPhenotype>(individual));
        continue;
      }
      HaploDef fresh;
      fresh.id = my_string(id.c_str());
      fresh.definition = my_string(definition.c_str());
      long at = find_haplodef_by_id(haplotypes.haplotypes.data(), haplotypes.haplotypes.count(), fresh);
      // INT_MAX means not found and must not be used as an index; the new definition is appended
      // and takes the last position.
      if (at == INT_MAX) {
        if (!haplotypes.haplotypes.add(std::make_unique<HaploDef>(fresh))) return 0;
        at = haplotypes.haplotypes.count() - 1;
      }
      if (!tip.unique) {
        // An earlier tip of the range, the first of its identical ones, made the entry.
        tip_entries.push_back(entry_of(work, haplotypes.haplotypes[at]));
        continue;
      }
      copies += tip.copy_count;
      auto entry = std::make_unique<HaploFreq>();
      // Points at the list's definition, not at `fresh`, which ends with this iteration; entry_of
      // finds the entry by this address.
      entry->def = haplotypes.haplotypes[at];
      entry->count = tip.copy_count;
      if (!work.hapl_list.add(std::move(entry))) return 0;
      tip_entries.push_back(work.hapl_list.count() - 1);
    }
    // Catches a block cut short by the end of the tips: a sample of 10 with 8 tips left gathers 8
    // copies and fails.
    if (copies != n_k) {
      message_log.report(ERROR, count_location, MessageCode::error_reading_haplotypic_data);
      return 0;
    }
  }
  work.name = observed.name;
  work.sample_size = observed.sample_size;
  std::unique_ptr<PopGenetics> sample = new_population(data_type_of_model(model), work);
  sample->profile = source.profile;
  // Set on the sample's own copy of the profile only; the collection's profile, assigned below,
  // keeps the source's value.
  sample->profile.GenotypicData = genotypic ? 1 : 0;
  sample->number = number;
  sample->allele_db = allele_db;
  if (!populations.push_back(sample.get())) return 0;
  // Released only once the owning list holds the pointer; had push_back failed, the unique_ptr
  // would still delete the object.
  sample.release();
  profile = source.profile;
  return 1;
}

// `first` runs over the tips by observed sizes: samples of 10, 6 and 8 copies start at tips 0, 10
// and 16. The genealogy must therefore have been built with the samples in this same order, and
// every slot of `observed` must hold a sample.
int Samples::readPopDataFromSims(Samples& observed, Haplo_DB& haplotypes, TAlleleDB* allele_db,
                                 const int& model, bool genotypic) {
  tip_entries.clear();
  int first = 0;
  for (long k = 0; k < observed.populations.count(); ++k) {
    const Population& sample = *observed.populations[k];
    if (!add_simulated_sample(first, sample, observed, haplotypes, allele_db, model, genotypic, static_cast<int>(k),
                              "Samples::readPopDataFromSims()")) {
      return 0;
    }
    first += static_cast<int>(sample.sample_size);
  }
  return 1;
}

int Samples::readPopDataFromSims(Samples& observed, const Structure& structure, Haplo_DB& haplotypes,
                                 TAlleleDB* allele_db, const int& model) {
  // Cleared once per call, not per sample, so the indices of all samples follow one another in tip
  // order.
  tip_entries.clear();
  int first = 0;
  int number = 0;
  for (int g = 0; g < structure.nb_groups && g < static_cast<int>(structure.groups.size()); ++g) {
    PopulationList& members = *structure.groups[static_cast<std::size_t>(g)];
    for (long s = 0; s < members.count(); ++s) {
      const Population& sample = *members[s];
      // Blocks and numbers follow the order of the groups, not that of the observed list, and a
      // sample named in two groups takes two blocks of tips.
      if (!add_simulated_sample(first, sample, observed, haplotypes, allele_db, model, false, number++,
                                "Samples::readPopDataFromSims sample()")) {
        return 0;
      }
      first += static_cast<int>(sample.sample_size);
    }
  }
  return 1;
}
