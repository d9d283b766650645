/*
 * Reduces the samples of a project to a single locus, making a new population with pooled allele
 * counts for the source populations that the structure holds. Genotypic sources are read phenotype
 * by phenotype, haplotypic ones entry by entry; both turn an allele into a definition in `list`,
 * then into a frequency entry. Definitions are shared across populations, while entries are pooled
 * within one after it is read through.
 */
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "alleles/allele.h"
#include "core/message_log.h"
#include "input/haplo_db.h"
#include "input/haplo_def.h"
#include "popdata/population.h"
#include "samples/samples.h"
#include "samples/structure.h"

namespace {

const char* const one_locus_samples_location = "Samples::build_one_loci_sample(..)";

void log_locus_too_large() {
  *log_stream << "\t\tSamples::build_one_loci_sample(..): ERROR the selected loci is too large" << std::endl;
}

// The one-locus definition of an allele in `list`, by allele record (the database
// holds one record per name of a locus): an existing one gains one use, a new one is
// appended as "h<position>".
HaploDef* one_locus_definition(Haplo_DB& list, TAllele* allele) {
  // Records are compared by address, not by name. The scan is linear, and callers drop missing
  // alleles first, since a null one would be dereferenced for its name below.
  for (long i = 0; i < list.haplotypes.count(); ++i) {
    HaploDef* def = list.haplotypes.data()[i];
    if (def && !def->alleles.empty() && def->alleles.front() == allele) {
      // A use is one call, not one gene copy: a homozygous phenotype of 5 individuals raises this
      // by 2, while its entries carry 10 copies.
      ++def->count;
      return def;
    }
  }
  auto def = std::make_unique<HaploDef>();
  def->alleles.reserve(11);
  def->alleles.push_back(allele);
  // Taken before the definition is added, so it equals the position it will get: the first is 0,
  // named "h0".
  def->index = static_cast<int>(list.haplotypes.count());
  std::string id(1, 'h');
  id.append(std::to_string(def->index));
  def->id = my_string(id);
  def->definition = allele->name.text();
  def->count = 1;
  HaploDef* raw = def.get();
  if (!list.haplotypes.add(std::move(def))) return nullptr;
  return raw;
}

void add_entry(Population& p, HaploDef* def, std::int64_t count, std::int64_t& genes) {
  auto entry = std::make_unique<HaploFreq>();
  entry->def = def;
  entry->count = count;
  p.hapl_list.add(std::move(entry));
  genes += count;
}

// Pools the entries that point at one definition, in the order of first appearance.
void merge_same_definitions(HaploFreqList& list) {
  for (long i = 0; i < list.count(); ++i) {
    HaploFreq* first = list.data()[i];
    if (!first) continue;
    // Going backwards, a removal at j shifts only entries already compared, so none is skipped.
    // Entries A 2, B 1, A 3 become A 5, B 1.
    for (long j = list.count() - 1; j > i; --j) {
      HaploFreq* other = list.data()[j];
      if (other && other->def == first->def) {
        first->count += other->count;
        list.remove(j);
      }
    }
  }
}

bool is_missing(const TAllele* allele, const my_string& missing) { return !allele || allele->name == missing; }

}  // namespace

// Returns 1 when the source is read to its end, even if samples went to `untyped`, and 0 at a
// locus out of range or, without `untyped`, at the first sample with no data. Populations and
// definitions added before a 0 stay in place.
int Samples::build_one_loci_sample(int locus, Samples& source, Structure& structure, Haplo_DB& list,
                                   int include_individual_level, std::vector<my_string>* untyped,
                                   long* one_allele_left_out) {
  profile = source.profile;
  if (one_allele_left_out) *one_allele_left_out = 0;
  const my_string missing(std::string(1, profile.MissingData));
  const std::unordered_set<const Population*> structured = structure.members();
  for (long s = 0; s < source.populations.count(); ++s) {
    Population* from = source.populations.data()[s];
    if (!from || !structured.contains(from)) continue;
    auto p = std::make_unique<Population>();
    p->init();
    p->profile = profile;
    p->name = from->name;
    p->number = from->number;
    p->allele_db = from->allele_db;
    std::int64_t genes = 0;
    if (from->profile.GenotypicData) {
      for (long k = 0; k < from->phen_db.phenotypes.count(); ++k) {
        const TPhenotype* phenotype = from->phen_db.phenotypes.data()[k];
        if (!phenotype || !(phenotype->count > 0) || !phenotype->pseudo_hapl1 || !phenotype->pseudo_hapl2) continue;
        if (locus >= phenotype->pseudo_hapl1->num_loci()) {
          log_locus_too_large();
          return 0;
        }
        TAllele* a1 = phenotype->pseudo_hapl1->allele(locus);
        TAllele* a2 = phenotype->pseudo_hapl2->allele(locus);
        const bool missing1 = is_missing(a1, missing), missing2 = is_missing(a2, missing);
        // With the individual level, an individual needs both alleles: a half-typed phenotype is
        // dropped whole and its count goes to `one_allele_left_out`, so a count of 3 adds 3.
        // Without that level the typed allele is still used below.
        if ((missing1 || missing2) && include_individual_level) {
          if (missing1 != missing2 && one_allele_left_out) *one_allele_left_out += static_cast<long>(phenotype->count);
          continue;
        }
        // Every individual of the phenotype counts, and its gene copies stay side by side
        // in the gamete list, where the analyses of genotypic data read them.
        const int individuals = static_cast<int>(phenotype->count);
        HaploDef* copies[2] = {nullptr, nullptr};
        TAllele* alleles[2] = {a1, a2};
        for (int g = 0; g < 2; ++g) {
          if (is_missing(alleles[g], missing)) continue;
          copies[g] = one_locus_definition(list, alleles[g]);
          if (copies[g]) add_entry(*p, copies[g], individuals, genes);
        }
        // Three individuals with alleles a and b give a b a b a b here, against two entries of
        // count 3 in the haplotype list.
        for (int i = 0; i < individuals; ++i)
          for (HaploDef* def : copies)
            if (def) p->gene_copy_list.add(std::make_unique<HaploFreq>(HaploFreq{def, 1}));
      }
    } else {
      for (long k = 0; k < from->hapl_list.count(); ++k) {
        const HaploFreq* entry = from->hapl_list.data()[k];
        if (!entry || !entry->def) continue;
        if (locus >= static_cast<long>(entry->def->alleles.size())) {
          log_locus_too_large();
          return 0;
        }
        TAllele* a = entry->def->alleles[static_cast<std::size_t>(locus)];
        if (is_missing(a, missing)) continue;
        if (HaploDef* def = one_locus_definition(list, a)) add_entry(*p, def, entry->count, genes);
      }
    }
    p->sample_size = static_cast<double>(genes);
    p->inv_sample_size = genes > 0 ? 1.0 / static_cast<double>(genes) : 0.0;
    // Must come before num_entries is taken: a homozygote has added two entries for one
    // definition.
    merge_same_definitions(p->hapl_list);
    p->num_entries = static_cast<int>(p->hapl_list.count());
    // Copied because p is moved from below, before the last message uses the name.
    const my_string name = p->name;
    if (genes == 0 && untyped) {
      // The locus is analysed over the samples that typed it.
      *log_stream << "\t\tSamples::build_one_loci_sample(..): Population '" << name
                  << "' does not contain any data at locus #" << locus + 1
                  << ".\n\t\tThe AMOVA of this locus leaves it out" << std::endl;
      untyped->push_back(name);
      continue;
    }
    populations.add(std::move(p));
    if (genes == 0) {
      message_log.report(WARNING, one_locus_samples_location, MessageCode::population_not_contain_any_data_given);
      *log_stream << "\t\tSamples::build_one_loci_sample(..): Population '" << name
                  << "' does not contain any data at locus #" << locus + 1
                  << ".\n\t\tIt is therefore impossible to make an AMOVA for this locus" << std::endl;
      return 0;
    }
  }
  return 1;
}
