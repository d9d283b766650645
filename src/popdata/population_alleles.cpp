/*
 * Fills a population's allele database from the two data texts of its phenotypes. make_allele_db
 * first turns the counts into relative frequencies, then each phenotype enters its alleles locus
 * by locus and keeps two haplotypes that point to the records found. With a separator a locus is a
 * token of the text; without one it is a single character. make_all_blanks works apart from this:
 * it enters the recessive allele with amount 0 at the loci of the first entry.
 */
#include <memory>
#include <string_view>

#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "input/haplo_def.h"
#include "popdata/population.h"
#include "popdata/slot_access.h"

namespace {

// The record at position k of locus i, or null when either is absent.
TAllele* record_at(TAlleleDB& db, int i, int k) {
  TLocus* locus = db.locus(i);
  return (locus && k >= 0) ? locus->allele(k) : nullptr;
}

// The non-empty pieces of a text between separators, in order.
template <class Visit>
void for_each_token(std::string_view text, char separator, Visit visit) {
  std::size_t start = 0;
  // Empty pieces are skipped, so callers that number loci by token give "A//C" the loci 0 and 1,
  // not 0 and 2.
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) visit(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

void TPhenDB::compute_rel_freqs() {
  double total = 0.0;
  for (long i = 0; i < phenotypes.count(); ++i) {
    if (const TPhenotype* p = slot_at(phenotypes, i)) total += p->count;
  }
  for (long i = 0; i < phenotypes.count(); ++i) {
    if (TPhenotype* p = phenotypes[i]) p->rel_freq = total != 0.0 ? p->count / total : 0.0;
  }
}

void TPhenotype::add_alleles(TAlleleDB& db) {
  // Half for each of the two texts, so a phenotype of rel_freq 0.2 adds 0.1 twice at a locus.
  // compute_rel_freqs must have run before.
  const double amount = 0.5 * rel_freq;
  for (int g = 0; g < 2; ++g) {
    const my_string& line = g == 0 ? data1 : data2;
    auto h = std::make_unique<TPopHaplotype>();
    for (int k = 0; k < line.length(); ++k) {
      const int index = db.add_allele(k, line.c_str() + k, amount);
      h->add_allele(record_at(db, k, index));
    }
    (g == 0 ? pseudo_hapl1 : pseudo_hapl2) = std::move(h);
  }
}

void TPhenotype::add_alleles_separated(TAlleleDB& db, char separator) {
  const double amount = 0.5 * rel_freq;
  for (int g = 0; g < 2; ++g) {
    TPopHaplotype h;
    h.separator = separator;
    int locus = 0;
    for_each_token((g == 0 ? data1 : data2).view(), separator, [&](std::string_view token) {
      const int index = db.add_allele(locus, my_string(std::string(token)), amount);
      h.add_allele(record_at(db, locus, index));
      ++locus;
    });
    set_pseudo_hapl(h, g);
  }
}

void Population::make_all_blanks(const char* separator) {
  if (!allele_db || allele_db->filled) return;
  // Set before the data are looked at, so an empty sample is warned about once and not at each
  // call.
  allele_db->filled = 1;
  const char* const location = "Population::make_all_blanks()";

  my_string reference;
  bool empty;
  if (profile.GenotypicData) {
    const TPhenotype* first = slot_at(phen_db.phenotypes, 0);
    empty = first == nullptr;
    if (first) reference = first->data1;
  } else {
    const HaploFreq* first = slot_at(hapl_list, 0);
    empty = first == nullptr;
    if (first && first->def) reference = first->def->definition;
  }
  if (empty) {
    message_log.report(WARNING, location, MessageCode::phenotype_data_base_empty);
    return;
  }

  const char sep = separator ? *separator : 0;
  if (sep) {
    int locus = 0;
    for_each_token(reference.view(), sep, [&](std::string_view) {
      // The recessive allele is expected to be the first record of its locus; an index other than
      // 0 is reported, but the loop goes on to the next locus.
      if (allele_db->add_allele(locus, profile.RecessiveAllele, 0.0) != 0)
        message_log.report(ERROR, location, MessageCode::recessive_allele_inserted_unspecified_position_db);
      ++locus;
    });
    return;
  }
  // Without a separator the number of characters in the first entry is the number of loci: "ACGT"
  // gives 4.
  const int n = reference.length();
  allele_db->clear();
  allele_db->filled = 1;  // as set above: clearing empties it
  if (!allele_db->add_to_new_loci(n, profile.RecessiveAllele.view(), 0.0))
    message_log.report(ERROR, location, MessageCode::recessive_allele_inserted_unspecified_position_db);
}

int Population::make_allele_db(const char* separator) {
  if (!allele_db) return 0;
  // Has to come before the loop, because both ways of adding alleles read rel_freq.
  phen_db.compute_rel_freqs();
  const char sep = separator ? *separator : 0;
  for (long i = 0; i < phen_db.phenotypes.count(); ++i) {
    TPhenotype* p = phen_db.phenotypes[i];
    if (!p) continue;
    if (sep)
      p->add_alleles_separated(*allele_db, sep);
    else
      p->add_alleles(*allele_db);
  }
  return 1;
}
