/*
 * Converts a sample between phenotypes, haplotype frequencies and counted gene copies, and pools
 * one sample into another. The conversions look up each haplotype text in a shared list of
 * definitions, raise its count or append a new one, and enter the same count in the sample's own
 * list. That list holds plain pointers, so the shared list must outlive it. Sample size and number
 * of entries are set from the result, which makes the order of conversions matter to whoever reads
 * them.
 */
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "alleles/allele.h"
#include "core/capped_count.h"
#include "core/message_log.h"
#include "input/haplo_db.h"
#include "input/profile_settings.h"
#include "input/read_problem.h"
#include "input/settings.h"
#include "popdata/entry_index.h"
#include "popdata/pop_haplotype.h"
#include "popdata/population.h"
#include "popdata/slot_access.h"

namespace {

// Whether two definitions are one haplotype. Allele-count data define their haplotypes
// by id alone, with no alleles, so the ids tell them apart.
bool same_haplotype(const HaploDef& a, const HaploDef& b, int data_type) {
  if (data_type == FREQUENCY) return a.id == b.id;
  return a.same_alleles(b) != 0;
}

// The first entry of a list whose definition is the same haplotype as a given entry's.
// When every definition of both lists has the same non-zero number of loci (never for
// allele-count data), that is equality of the allele lists, found by hashing;
// otherwise by a scan.
class SameHaplotypeIndex {
 public:
  SameHaplotypeIndex(HaploFreqList& mine, const HaploFreqList& theirs, int data_type)
      : mine_(mine), data_type_(data_type) {
    // The same variable goes through both checks, so the second list is held to the number of loci
    // found in the first. An empty list sets nothing: with no entries here and 5 loci there,
    // hashing is still used. Two empty lists leave -1 and fall back to the scan, which has nothing
    // to do.
    long loci = -1;
    hashed_ = data_type != FREQUENCY && uniform_loci(mine, loci) && uniform_loci(theirs, loci) && loci > 0;
    if (!hashed_) return;
    for (long i = 0; i < mine.count(); ++i) appended(mine[i]);
  }
  HaploFreq* find(const HaploFreq& theirs) {
    if (!theirs.def) return nullptr;
    if (hashed_) {
      auto it = first_.find(theirs.def->alleles);
      return it == first_.end() ? nullptr : it->second;
    }
    for (long i = 0; i < mine_.count(); ++i) {
      HaploFreq* e = mine_[i];
      if (e && e->def && same_haplotype(*e->def, *theirs.def, data_type_)) return e;
    }
    return nullptr;
  }
  // Must be called for each entry added to the list while the index is in use, or later hashed
  // searches miss it. Hashing is chosen only when all entries of both lists have a definition, so
  // def is not null here. try_emplace keeps the earlier entry of two equal ones, which gives the
  // same answer as the scan.
  void appended(HaploFreq* entry) {
    if (hashed_) first_.try_emplace(entry->def->alleles, entry);
  }

 private:
  static bool uniform_loci(const HaploFreqList& list, long& loci) {
    for (long i = 0; i < list.count(); ++i) {
      const HaploFreq* e = slot_at(list, i);
      if (!e || !e->def) return false;
      const long n = static_cast<long>(e->def->alleles.size());
      if (loci >= 0 && n != loci) return false;
      loci = n;
    }
    return true;
  }

  HaploFreqList& mine_;
  int data_type_;
  bool hashed_ = false;
  std::unordered_map<AlleleRecords, HaploFreq*, AlleleRecordsHash> first_;
};

// A new definition "h<k>" with index k, appended to the list; null when the list
// cannot grow.
HaploDef* append_numbered(Haplo_DB& list, int k, const my_string& text, int count) {
  auto def = std::make_unique<HaploDef>();
  std::string id = "h";
  id += std::to_string(k);
  def->id = id;
  def->index = k;
  def->definition = text;
  def->count = count;
  // Taken before the move, which leaves def empty.
  HaploDef* added = def.get();
  return list.haplotypes.add(std::move(def)) ? added : nullptr;
}

}  // namespace

// Expands counted entries into one index per gene copy and returns how many were written, stopping
// when the output is full. An entry with a second haplotype alternates the two: count 2 with
// indices 4 and 7 gives 4, 7, 4, 7, so the copies of an individual stay side by side. Without a
// second it gives 4, 4.
std::size_t write_gene_copies(const HaploFreqList& list, std::span<int> out) {
  std::size_t at = 0;
  for (long e = 0; e < list.count() && at < out.size(); ++e) {
    const HaploFreq* entry = slot_at(list, e);
    if (!entry || !entry->def) continue;
    for (int c = 0; c < entry->count && at < out.size(); ++c) {
      out[at++] = entry->def->index;
      if (entry->second && at < out.size()) out[at++] = entry->second->index;
    }
  }
  return at;
}

void Population::haplotype_transf(Haplo_DB& list) {
  const char* const location = "Population::haplotype_transf()";
  if (hapl_list.count() > 0) {
    hapl_list.flush();
    message_log.report(WARNING, location, MessageCode::haplotype_db_not_empty_flushing_db);
  }
  for (long i = 0; i < list.haplotypes.count(); ++i) {
    HaploDef* def = list.haplotypes[i];
    if (def) hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{def, def->count}));
  }
  // Empty slots of the source were skipped above, so the two lengths differ when there were some.
  if (hapl_list.count() != list.haplotypes.count())
    message_log.report(WARNING, location, MessageCode::suspicious_haplotype_db_transfer);
}

// Splits each phenotype into its two gene copies and counts them as haplotypes. The count of a
// phenotype goes to each copy: 3 individuals with two equal texts raise one definition by 6. The
// test for missing data reads the pseudo haplotypes, so with known phase the phenotypes must have
// entered their alleles first.
void Population::phen_db_to_gam(Haplo_DB& list, const settings& www) {
  hapl_list.flush();
  hapl_list.resize(2 * phen_db.phenotypes.count());
  // New ids go on from the length of the shared list: after 3 definitions the next is "h4".
  int k = static_cast<int>(list.haplotypes.count());
  EntryIndex entries(hapl_list);
  const bool copies_wanted = (www.TaskNumber & (TASK_AMOVA | TASK_PAIRWISE_FST | TASK_MANTEL)) != 0;
  // Known phase: a gene copy of only missing data is no haplotype and no gene copy of
  // the sample, as a haplotype of only missing data is none in haplotypic data.
  const bool known_phase = profile.GenotypicData && profile.GameticPhase;
  double copies = 0.0;
  std::vector<std::string> untyped;
  long long untyped_copies = 0;

  for (long p = 0; p < phen_db.phenotypes.count(); ++p) {
    const TPhenotype* phenotype = phen_db.phenotypes[p];
    if (!phenotype) continue;
    const int c = static_cast<int>(phenotype->count);
    HaploDef* gametes[2] = {nullptr, nullptr};
    for (int g = 0; g < 2; ++g) {
      const TPopHaplotype* copy = g == 0 ? phenotype->pseudo_hapl1.get() : phenotype->pseudo_hapl2.get();
      if (known_phase && holds_only_missing(copy, profile.MissingData)) {
        untyped.push_back(phenotype->name.str());
        untyped_copies += c;
        continue;
      }
      copies += c;
      my_string text = g == 0 ? phenotype->data1 : phenotype->data2;
      // The input is passed as a copy because text is also the output. Without the collapsing,
      // texts that differ only in repeated separators would count as different haplotypes.
      if (locus_separator) collapse_char_runs(my_string(text), text, locus_separator);
      HaploDef* def = list.find(text);
      if (def)
        def->count += c;
      else
        def = append_numbered(list, ++k, text, c);
      gametes[g] = def;
    }
    // The individuals of the phenotype in one entry, however many they are.
    if (copies_wanted && c > 0) {
      // If the first copy was left out, the second takes its place, so an entry always has a first
      // haplotype and write_gene_copies can read it without a test.
      HaploDef* first = gametes[0] ? gametes[0] : gametes[1];
      HaploDef* second = gametes[0] ? gametes[1] : nullptr;
      if (first) gene_copy_list.add(std::make_unique<HaploFreq>(HaploFreq{first, c, second}));
    }
    for (HaploDef* def : gametes) {
      if (def) entries.add(def, c);
    }
  }
  num_entries = static_cast<int>(hapl_list.count());
  gametes_entered = 1;
  if (!known_phase) return;
  // Only known phase gets here. Ten single individuals with one untyped copy have a sample size of
  // 19, not 20.
  sample_size = copies;
  inv_sample_size = sample_size != 0.0 ? 1.0 / sample_size : 1.0;
  // Said once, of the samples of the project: a pooled group sample holds their copies.
  if (untyped.empty() || alt_anchor_flag) return;
  std::string names;
  for (const std::string& n : untyped) names += (names.empty() ? "\"" : ", \"") + n + "\"";
  const bool one = untyped.size() == 1;
  warn_user(profile, "sample \"" + name.str() + "\": " + (one ? "a gene copy of individual " : "gene copies of individuals ") +
                         names + (one ? " holds" : " hold") + " only missing data and " + (one ? "is" : "are") +
                         " left out (" + std::to_string(untyped_copies) +
                         (untyped_copies == 1 ? " gene copy" : " gene copies") + "); the sample has " +
                         std::to_string(static_cast<long long>(sample_size)) + " gene copies");
}

// Applies the test of phen_db_to_gam without changing the sample. It counts gene copies, not
// individuals: a phenotype of count 2 with both copies untyped adds 4. Data that are not genotypic
// with known phase give 0.
int Population::untyped_gene_copies() const {
  if (!profile.GenotypicData || !profile.GameticPhase) return 0;
  int n = 0;
  for (long p = 0; p < phen_db.phenotypes.count(); ++p) {
    const TPhenotype* phenotype = slot_at(phen_db.phenotypes, p);
    if (!phenotype) continue;
    for (const TPopHaplotype* h : {phenotype->pseudo_hapl1.get(), phenotype->pseudo_hapl2.get()})
      if (holds_only_missing(h, profile.MissingData)) n = capped_count_sum(n, static_cast<int>(phenotype->count));
  }
  return n;
}

// Turns estimated frequencies into whole counts, in the given list or else in hapl_list. The
// sample size is read for the scaling and replaced at the end by the sum of the rounded counts, so
// a second call would scale by the new value.
void Population::h_pop_db_to_gam(Haplo_DB& list, HaploFreqList* target) {
  HaploFreqList& counted = target ? *target : hapl_list;
  int k = static_cast<int>(list.haplotypes.count());
  EntryIndex entries(counted);

  for (const auto& h : hapl_db.haplotypes()) {
    // Rounds to the nearest count: with a sample size of 20, a frequency of 0.12 gives 2.4 and so
    // 2, while 0.02 gives 0.4 and is dropped.
    const int m = static_cast<int>(h->freq * sample_size + 0.5);
    if (m == 0) continue;
    my_string text;
    for (long l = 0; l < h->num_loci(); ++l) {
      text += allele_name_or_empty(h->allele(l)).c_str();
      // The separator goes between loci and not after the last, for list.find compares the whole
      // text.
      if (h->separator && l + 1 < h->num_loci()) text += h->separator;
    }
    HaploDef* def = list.find(text);
    if (def) {
      def->count += m;
    } else {
      // A new definition takes over these records, so a null one ends the conversion. Entries made
      // so far stay, and num_entries and sample_size are not updated.
      for (const TAllele* a : h->alleles()) {
        if (!a) {
          message_log.report(ERROR, "Population::h_pop_db_to_gam()", MessageCode::allele_not_found_db);
          return;
        }
      }
      def = append_numbered(list, ++k, text, m);
      if (!def) continue;
      def->alleles = h->alleles();
    }
    entries.add(def, m);
  }
  num_entries = static_cast<int>(counted.count());
  // Summed over the whole list, so entries that were in the target before the call count too.
  double total = 0.0;
  for (long i = 0; i < counted.count(); ++i) {
    if (const HaploFreq* e = counted[i]) total += e->count;
  }
  sample_size = total;
}

// Adds another sample to this one, leaving the other unchanged. Phenotypes are copied one by one
// without merging equal ones, and hapl_list is then not touched; only a sample without phenotypes
// has its haplotype entries merged. The allele database and the two settings come from the sample
// pooled last.
Population& Population::pool_sample(const Population& other, int data_type) {
  if (other.phen_db.phenotypes.count() > 0) {
    for (long i = 0; i < other.phen_db.phenotypes.count(); ++i) {
      const TPhenotype* p = slot_at(other.phen_db.phenotypes, i);
      if (p) phen_db.phenotypes.add(std::make_unique<TPhenotype>(*p));
    }
  } else {
    SameHaplotypeIndex index(hapl_list, other.hapl_list, data_type);
    for (long j = 0; j < other.hapl_list.count(); ++j) {
      const HaploFreq* theirs = slot_at(other.hapl_list, j);
      if (!theirs) continue;
      if (HaploFreq* same = index.find(*theirs)) {
        // Only the entry of the pool grows; the count in the shared definition stays as it is.
        same->count += theirs->count;
        continue;
      }
      auto copy = std::make_unique<HaploFreq>(*theirs);
      HaploFreq* added = copy.get();
      // Registered at once, so that an equal entry later in the other list is merged into this
      // one.
      if (hapl_list.add(std::move(copy))) index.appended(added);
    }
    num_entries = static_cast<int>(hapl_list.count());
  }
  sample_size += other.sample_size;
  inv_sample_size = sample_size != 0.0 ? 1.0 / sample_size : 0.0;
  allele_db = other.allele_db;
  assign_genotypes = other.assign_genotypes;
  recessive_em = other.recessive_em;
  return *this;
}
