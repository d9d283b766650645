/*
 * Manages the life cycle of one population sample: setting it up, emptying it, copying it, and
 * deriving its locus count and a short label. Construction goes through init, which resets
 * selected values and then calls clear to release the lists, databases and permutation vectors.
 * Assignment starts with the same init, so old contents are gone before the source is copied in. A
 * separate helper reduces runs of a repeated character in a text.
 */
#include "popdata/population.h"

#include <algorithm>
#include <memory>
#include <new>

#include "core/message_log.h"
#include "input/haplo_def.h"
#include "popdata/slot_access.h"

Population::Population() { init(); }

Population::~Population() { clear(); }

void Population::test_methods(settings&) {}

void Population::release_static_tables() {}

// Resets only part of the object: the profile, coordinates and sums of squared deviations, for
// example, keep their values.
void Population::init() {
  name = "";
  number = -1;
  sample_size = 0.0;
  num_entries = 0;
  num_present = 0;
  chi2_df = 0;
  gametes_entered = 0;
  alt_anchor_flag = 0;
  allele_db = nullptr;
  clear();
}

void Population::clear() {
  DeletePermutationVectors();
  phen_db.flush();
  hapl_list.flush();
  gene_copy_list.flush();
  hapl_db.clear();
  // Swapping with an empty temporary gives the memory back, which a plain clear() of the vector
  // need not do.
  std::vector<std::uint8_t>().swap(polymorphic_loci);
}

void Population::DeletePermutationVectors() {
  std::vector<double>().swap(hapl_counts);
  std::vector<int>().swap(present_hapl);
  num_present = 0;
  // The length describes the vectors, which are gone.
  num_hapl_slots = 0;
}

// Not copied: the allele database (the caller sets it), the gamete flag, the gene-copy
// list, the list the analyses read (it stays this object's own), the assignment list,
// the permutation vectors, the number of haplotypes read and the genotype table.
Population& Population::operator=(const Population& source) {
  if (this == &source) return *this;
  // This empties the object before anything is copied, so without the self-assignment test above a
  // sample would erase its own data.
  init();
  try {
    name = source.name;
    number = source.number;
    sample_size = source.sample_size;
    inv_sample_size = source.inv_sample_size;
    location_x = source.location_x;
    location_y = source.location_y;
    num_entries = source.num_entries;
    recessive_em = source.recessive_em;
    ssd_within = source.ssd_within;
    mean_ssd_within = source.mean_ssd_within;
    ssd_within_indiv = source.ssd_within_indiv;
    hapl_db = source.hapl_db;
    phen_db = source.phen_db;
    profile = source.profile;
    chi2_df = source.chi2_df;
    alt_anchor_flag = source.alt_anchor_flag;
    for (long i = 0; i < source.hapl_list.count(); ++i) {
      const HaploFreq* entry = slot_at(source.hapl_list, i);
      // Each entry is duplicated because the list owns its entries, but the haplotype definitions
      // they point to are shared with the source. Empty slots are skipped, so positions may differ
      // from the source.
      if (entry) hapl_list.add(std::make_unique<HaploFreq>(*entry));
    }
    // The source array is copied by its own length, whatever the loci of the data say.
    if (source.hapl_list.count() > 0) polymorphic_loci = source.polymorphic_loci;
  } catch (const std::bad_alloc&) {
    // The copy is then incomplete: it holds whatever was assigned before memory ran out, and the
    // caller gets no other sign than this report.
    message_log.report(MEMORY, "Population::operator=()", MessageCode::not_enough_memory);
  }
  return *this;
}

// Only the first phenotype, or the first haplotype entry, is examined and taken to speak for the
// whole sample. An empty list gives 0.
int Population::count_loci() const {
  if (profile.GenotypicData) {
    const TPhenotype* first = slot_at(phen_db.phenotypes, 0);
    if (!first) return 0;
    // Without a separator each character is one locus, so "ABC" counts as 3.
    if (!locus_separator) return first->data1.length();
    my_string rest = first->data1;
    int n = 0;
    while (!rest.is_empty()) {
      // Each extraction shortens the working copy, which is what ends the loop. Empty tokens are
      // not counted, so two separators in a row do not add a locus.
      if (!rest.extract_token(locus_separator).is_empty()) ++n;
    }
    return n;
  }
  const HaploFreq* first = slot_at(hapl_list, 0);
  if (!first || !first->def) return 0;
  return static_cast<int>(first->def->alleles.size());
}

my_string Population::short_name() const {
  const int length = name.length();
  my_string stem;
  for (int i = 0; i < std::min(6, length); ++i) stem.add_char(name[i]);
  if (length > 8) {
    int taken = 0;
    // Takes up to three non-blank characters from the end backwards, stopping before the six
    // already used: "Population12" becomes "Popula21n". Names of seven or eight characters are
    // simply cut to six.
    for (int i = length - 1; i >= 6 && taken < 3; --i) {
      if (name[i] == ' ') continue;
      stem.add_char(name[i]);
      ++taken;
    }
  }
  return stem;
}

void collapse_char_runs(const my_string& source, my_string& target, char c) {
  std::string text;
  text.reserve(static_cast<std::size_t>(source.length()));
  for (char x : source.view()) {
    // Compares with the last character kept, so "a--b---c" becomes "a-b-c" for '-', and runs of
    // other characters stay. The result is built apart, so source and target may be the same
    // object.
    if (x == c && !text.empty() && text.back() == c) continue;
    text.push_back(x);
  }
  target = text;
}
