/*
 * Stores a haplotype as a list of shared allele records plus a header of frequencies, and provides
 * its copying, comparison, locus selection and output. Equality compares record addresses while
 * ordering compares allele names, so the two can disagree. Changes to the list end in
 * alleles_changed, which marks the index of an owning database as stale. Functions that build a
 * new list fill a local vector first and hand it over whole through set_alleles.
 */
#include "popdata/pop_haplotype.h"

#include <new>
#include <string>

#include "alleles/allele.h"
#include "core/message_log.h"
#include "output/text_escape.h"
#include "popdata/pop_haplo_db.h"

namespace {

const AlleleName& empty_name() {
  // A static object, because callers receive a reference that must outlive the call.
  static const AlleleName empty;
  return empty;
}

void report_copy_failure() {
  message_log.report(MEMORY, "TPopHaplotype::operator=()", MessageCode::not_enough_memory);
}

}  // namespace

const AlleleName& allele_name_or_empty(const TAllele* a) { return a ? a->name : empty_name(); }

// A null haplotype or one without loci gives false, as does a locus without allele, whose empty
// name has length 0.
bool holds_only_missing(const TPopHaplotype* h, char missing) {
  if (!h || h->num_loci() == 0) return false;
  for (long k = 0; k < h->num_loci(); ++k) {
    const AlleleName& name = allele_name_or_empty(h->allele(k));
    if (name.length() != 1 || name[0] != missing) return false;
  }
  return true;
}

TPopHaplotype::TPopHaplotype() { alleles_.reserve(10); }

TPopHaplotype::TPopHaplotype(const TPopHaplotype& other) { *this = other; }

// The owner is deliberately left alone: the target stays in its own database, whose index is
// marked stale by set_alleles, and a copy-constructed haplotype starts with no owner.
TPopHaplotype& TPopHaplotype::operator=(const TPopHaplotype& other) {
  if (this == &other) return *this;
  copy_header(other);
  fixed = other.fixed;
  count = other.count;
  ld_D = other.ld_D;
  ld_Dprime = other.ld_Dprime;
  try {
    std::vector<TAllele*> list;
    list.reserve(other.alleles_.size() + 1);
    list = other.alleles_;
    set_alleles(std::move(list));
  } catch (const std::bad_alloc&) {
    // When memory runs out the haplotype keeps the copied header but has no alleles, so the old
    // list cannot be mistaken for the new one.
    clear_alleles();
    report_copy_failure();
  }
  matched = other.matched;
  listing_number = other.listing_number;
  return *this;
}

int TPopHaplotype::operator==(const TPopHaplotype& other) const { return alleles_ == other.alleles_ ? 1 : 0; }

// A missing locus on this side reads as an empty name, which sorts first. So {A} is less than {A,
// B}, while the reverse comparison looks at one locus only, finds it equal and returns 0.
int TPopHaplotype::operator<(const TPopHaplotype& other) const {
  for (long k = 0; k < other.num_loci(); ++k) {
    // One allele record has one name: most loci of two haplotypes share theirs.
    if (allele(k) == other.allele(k)) continue;
    const int c = allele_name_or_empty(allele(k)).view().compare(allele_name_or_empty(other.allele(k)).view());
    if (c != 0) return c < 0 ? 1 : 0;
  }
  return 0;
}

TAllele* TPopHaplotype::allele(long k) const {
  if (k < 0 || k >= num_loci()) return nullptr;
  return alleles_[static_cast<std::size_t>(k)];
}

void TPopHaplotype::alleles_changed() {
  // Only marks the index; nothing is rebuilt here, so a run of set_allele calls costs one flag
  // each.
  if (owner_) owner_->index_stale_ = true;
}

void TPopHaplotype::add_allele(TAllele* a) {
  alleles_.push_back(a);
  alleles_changed();
}

void TPopHaplotype::set_allele(long k, TAllele* a) {
  if (k < 0 || k >= num_loci()) return;
  alleles_[static_cast<std::size_t>(k)] = a;
  alleles_changed();
}

void TPopHaplotype::clear_alleles() {
  alleles_.clear();
  alleles_changed();
}

void TPopHaplotype::set_alleles(std::vector<TAllele*> list) {
  alleles_ = std::move(list);
  alleles_changed();
}

void TPopHaplotype::copy_header(const TPopHaplotype& other) {
  name = other.name;
  freq = other.freq;
  prev_freq = other.prev_freq;
  sd = other.sd;
  boot_sum = other.boot_sum;
  separator = other.separator;
}

void TPopHaplotype::copy_loci(sel_loci loci, const TPopHaplotype& other) {
  copy_header(other);
  ld_D = 0.0;
  ld_Dprime = 0.0;
  std::vector<TAllele*> list;
  list.reserve(other.alleles_.size() + 1);
  const long n = loci.empty() ? 0 : loci[0];
  // Entry 0 is the length, so {2, 3, 0} copies locus 3 and then locus 0. The second bound guards
  // against a length larger than the list. An index outside the other haplotype adds a null entry,
  // which keeps the listed number of loci.
  for (long e = 1; e <= n && e < static_cast<long>(loci.size()); ++e) list.push_back(other.allele(loci[e]));
  set_alleles(std::move(list));
}

void TPopHaplotype::copy_selected_loci(std::span<const int> mask, const TPopHaplotype& other) {
  copy_header(other);
  ld_D = 0.0;
  ld_Dprime = 0.0;
  try {
    std::vector<TAllele*> list;
    list.reserve(other.alleles_.size() + 1);
    for (long k = 0; k < other.num_loci(); ++k) {
      TAllele* a = other.allele(k);
      // The mask is looked up by the record's own locus index, not by its place k in the list.
      // Null entries and records outside the mask are dropped, so the result may be shorter than
      // the selection.
      if (!a || a->locus < 0 || a->locus >= static_cast<long>(mask.size())) continue;
      if (mask[static_cast<std::size_t>(a->locus)] == 0) continue;
      list.push_back(a);
      // This writes into the shared allele record, so every haplotype that holds the record sees
      // the new position.
      a->position = static_cast<int>(k);
    }
    set_alleles(std::move(list));
  } catch (const std::bad_alloc&) {
    clear_alleles();
    report_copy_failure();
  }
}

// Unlike copy_selected_loci, this applies the mask to the place in the list, so null entries can
// be kept.
void TPopHaplotype::remove_unselected_loci(std::span<const int> mask) {
  std::vector<TAllele*> kept;
  kept.reserve(alleles_.size());
  for (std::size_t k = 0; k < alleles_.size(); ++k) {
    // Positions beyond the mask are kept: the mask says nothing about them.
    if (k < mask.size() && mask[k] == 0) continue;
    kept.push_back(alleles_[k]);
  }
  set_alleles(std::move(kept));
}

void TPopHaplotype::assign_alleles_pair(int number, TAllele* a, TAllele* b) {
  name = std::to_string(number);
  // The fields fixed, count, matched and listing_number are not touched and keep their earlier
  // values.
  freq = prev_freq = sd = boot_sum = ld_D = ld_Dprime = 0.0;
  separator = ' ';
  set_alleles({a, b});
}

std::ostream& operator<<(std::ostream& os, const TPopHaplotype& h) {
  for (const TAllele* a : h.alleles()) {
    os << allele_name_or_empty(a);
    // The separator also follows the last allele, so a reader of this text meets a trailing one.
    if (h.separator != 0) os << h.separator;
  }
  return os;
}

void write_result_allele(std::ostream& os, const TAllele* a, char separator) {
  os << as_markup(allele_name_or_empty(a).view());
  // The view covers the one character of the parameter itself, since a lone char has no
  // terminating zero.
  if (separator != 0) os << as_markup(std::string_view(&separator, 1));
}

void write_result_alleles(std::ostream& os, const TPopHaplotype& h) {
  for (const TAllele* a : h.alleles()) write_result_allele(os, a, h.separator);
}
