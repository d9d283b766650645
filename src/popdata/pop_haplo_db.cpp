/*
 * Keeps an ordered, owning list of haplotypes and a hash index of plain pointers into it, so that
 * a haplotype can be found by its allele records. Appending updates the index at once, while
 * deletions only mark it stale; the next look-up rebuilds it from the list. Adding a haplotype
 * goes through that look-up and either raises the frequency of an equal one or appends a copy. The
 * reference haplotype and locus selection are derived from the allele database and can cut the
 * haplotypes down to their polymorphic loci.
 */
#include "popdata/pop_haplo_db.h"

#include <algorithm>
#include <functional>
#include <new>

#include "alleles/allele_db.h"
#include "core/message_log.h"

// Mixes the addresses of the allele records in locus order, so lists that AlleleListEqual finds
// equal hash alike. Changing the alleles of an indexed haplotype would leave it under its old
// hash.
std::size_t TPopHaploDB::AlleleListHash::operator()(const TPopHaplotype* h) const {
  std::size_t seed = h->alleles().size();
  for (const TAllele* a : h->alleles()) {
    seed ^= std::hash<const TAllele*>()(a) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  }
  return seed;
}

TPopHaploDB::TPopHaploDB() { haplotypes_.reserve(10); }

TPopHaploDB::TPopHaploDB(const TPopHaploDB& other) : TPopHaploDB() { *this = other; }

TPopHaploDB& TPopHaploDB::operator=(const TPopHaploDB& other) {
  // Without this test, forget_all would delete the very haplotypes about to be copied.
  if (this == &other) return *this;
  forget_all();
  for (const auto& h : other.haplotypes_) append(std::make_unique<TPopHaplotype>(*h));
  reference = other.reference ? std::make_unique<TPopHaplotype>(*other.reference) : nullptr;
  locus_selection = other.locus_selection;
  return *this;
}

TPopHaplotype* TPopHaploDB::operator[](long i) const {
  if (i < 0 || i >= count()) return nullptr;
  return haplotypes_[static_cast<std::size_t>(i)].get();
}

TPopHaplotype* TPopHaploDB::append(std::unique_ptr<TPopHaplotype> h) {
  TPopHaplotype* added = h.get();
  haplotypes_.push_back(std::move(h));
  added->owner_ = this;
  // The set refuses an equal entry, which keeps the first one in list order. A stale index is left
  // alone because it may still point to deleted haplotypes that an insertion would read.
  if (!index_stale_) index_.insert(added);
  return added;
}

void TPopHaploDB::remove(long i) {
  if (i < 0 || i >= count()) return;
  haplotypes_.erase(haplotypes_.begin() + i);
  // A later equal haplotype may have to take the removed one's place in the index.
  if (haplotypes_.empty()) {
    forget_all();
  } else {
    index_stale_ = true;
  }
}

void TPopHaploDB::forget_all() {
  haplotypes_.clear();
  index_.clear();
  index_stale_ = false;
}

void TPopHaploDB::rebuild_index() {
  index_.clear();
  for (const auto& h : haplotypes_) index_.insert(h.get());
  index_stale_ = false;
}

void TPopHaploDB::clear() {
  forget_all();
  // Swapping with empty temporaries gives the storage back, which clear() on the containers need
  // not do.
  decltype(haplotypes_)().swap(haplotypes_);
  decltype(index_)().swap(index_);
  std::vector<int>().swap(locus_selection);
  reference.reset();
}

void TPopHaploDB::clear_haplotypes() { forget_all(); }

TPopHaplotype* TPopHaploDB::find_haplotype(const TPopHaplotype& h) {
  ensure_index();
  auto found = index_.find(&h);
  return found == index_.end() ? nullptr : const_cast<TPopHaplotype*>(*found);
}

TPopHaplotype* TPopHaploDB::add_haplotype(const TPopHaplotype& h, double f) {
  if (TPopHaplotype* present = find_haplotype(h)) {
    present->freq += f;
    return present;
  }
  auto copy = std::make_unique<TPopHaplotype>(h);
  copy->freq = f;
  return append(std::move(copy));
}

void TPopHaploDB::remove_below(double threshold) {
  // The negated comparison keeps a frequency equal to the threshold, and the stable partition
  // keeps the survivors in order.
  const auto first_removed = std::stable_partition(haplotypes_.begin(), haplotypes_.end(),
                                                   [&](const auto& h) { return !(h->freq < threshold); });
  if (first_removed == haplotypes_.end()) return;
  haplotypes_.erase(first_removed, haplotypes_.end());
  if (haplotypes_.empty()) {
    forget_all();
  } else {
    index_stale_ = true;
  }
}

void TPopHaploDB::reset_frequencies() {
  for (const auto& h : haplotypes_) h->freq = 0.0;
}

void TPopHaploDB::reset_counts() {
  for (const auto& h : haplotypes_) h->count = 0;
}

void TPopHaploDB::build_reference_haplotype(TAlleleDB& adb, char missing) {
  const long num_loci = adb.num_loci();
  long polymorphic = 0;
  for (long i = 0; i < num_loci; ++i) {
    if (TLocus* l = adb.locus(i); l && l->num_alleles() > 1) ++polymorphic;
  }
  // With no polymorphic locus, any earlier reference and selection stay as they are.
  if (polymorphic == 0) return;
  try {
    auto ref = std::make_unique<TPopHaplotype>();
    ref->separator = empty() ? ' ' : haplotypes_.front()->separator;
    std::vector<int> selection(static_cast<std::size_t>(num_loci), 0);
    for (long i = 0; i < num_loci; ++i) {
      TLocus* l = adb.locus(i);
      const long n = l ? l->num_alleles() : 0;
      TAllele* a = nullptr;
      if (n > 1) {
        selection[static_cast<std::size_t>(i)] = 1;
        a = l->allele(0);
        // A first allele whose name starts with the missing-data character gives way to the
        // second, which exists because n > 1.
        if (a && a->name.c_str()[0] == missing) a = l->allele(1);
      } else if (n == 1) {
        a = l->allele(0);
      }
      // A locus without alleles adds a null entry, so reference positions still match locus
      // numbers.
      ref->add_allele(a);
    }
    // Both members are replaced only after everything is built, so running out of memory earlier
    // leaves the old pair intact.
    reference = std::move(ref);
    locus_selection = std::move(selection);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "TPopHaploDB::build_reference_haplotype ()", MessageCode::not_enough_memory);
  }
}

void TPopHaploDB::keep_polymorphic_loci(TAlleleDB& adb, char missing) {
  build_reference_haplotype(adb, missing);
  if (locus_selection.empty()) return;
  // Only the listed haplotypes are cut; the reference keeps an entry for every locus.
  for (const auto& h : haplotypes_) h->remove_unselected_loci(locus_selection);
}

std::ostream& operator<<(std::ostream& os, const TPopHaploDB& db) {
  for (const auto& h : db.haplotypes()) os << *h << "  " << h->freq << "\n";
  os << std::endl;
  return os;
}
