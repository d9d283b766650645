/*
 * Keeps each locus in one of two forms, told apart by its slot: plain_flag plus the number of a
 * shared list in patterns_, or the position of a TLocus in locus_records_. Adds by index try the
 * shared list first and fall back to records. Whatever asks for a locus through locus() turns a
 * plain one into records, which is how look-ups and the passes over frequencies reach its alleles.
 * The working vectors of the records are rows of one block per kind, so vectors must let go of a
 * block before it is freed.
 */
#include "alleles/allele_db.h"

#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "core/message_log.h"
#include "core/ran3.h"


TAlleleDB::TAlleleDB() : home_(std::make_shared<TAlleleDB*>(this)) {
  not_found.name = "Allele not found";
  not_found.count = 0.0;
}

// Those who took home() share the cell and may outlive the database; they then read null, not a
// dangling address.
TAlleleDB::~TAlleleDB() { *home_ = nullptr; }

TAlleleDB& TAlleleDB::operator=(const TAlleleDB& other) {
  if (this != &other) {
    clear();
    // The loci with records in the order they were made, which the slots name.
    for (std::size_t i = 0; i < other.locus_records_.size(); ++i)
      locus_records_.make()->copy_from(other.locus_records_[i], allele_records_);
    slots_ = other.slots_;
    patterns_ = other.patterns_;
  }
  filled = other.filled;
  return *this;
}

TLocus* TAlleleDB::locus(long i) {
  if (i < 0 || i >= num_loci()) return nullptr;
  // make_records rewrites the slot, so it is read again below and not kept from before the call.
  if (slots_[static_cast<std::size_t>(i)] & plain_flag) make_records(i);
  return &locus_records_[slots_[static_cast<std::size_t>(i)]];
}

void TAlleleDB::make_records(long i) {
  // The list is looked up first, because the slot that names it is overwritten below.
  const std::vector<PlainAllele>& alleles = patterns_.alleles(plain_pattern(i));
  TLocus* l = locus_records_.make(static_cast<int>(i));
  // Without plain_flag the slot is a position: the third locus to get records has slot 2.
  slots_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(locus_records_.size() - 1);
  for (const PlainAllele& a : alleles) {
    TAllele* r = allele_records_.make(a.name.view(), a.count, static_cast<int>(i));
    if (a.has_freqs) {
      r->pop_freqs.create(static_cast<long>(a.freqs.size()));
      for (std::size_t s = 0; s < a.freqs.size(); ++s) r->pop_freqs[static_cast<long>(s)] = a.freqs[s];
    }
    l->alleles.add(r);
  }
}

bool TAlleleDB::set_sample_frequency(long i, int position, int sample, double f) {
  if (const std::vector<PlainAllele>* alleles = plain_alleles(i)) {
    if (position < 0 || static_cast<std::size_t>(position) >= alleles->size()) return false;
    const PlainAllele& a = (*alleles)[static_cast<std::size_t>(position)];
    if (!a.has_freqs || sample < 0 || static_cast<std::size_t>(sample) >= a.freqs.size()) return false;
    // The new value leads to a list id, and only this locus's slot is pointed at it. Where
    // patterns_ gives none, control falls through to locus(i), and the value goes into the
    // record's own vector.
    const LocusPatterns::Id to = patterns_.set_frequency(plain_pattern(i), position, sample, f);
    if (to != LocusPatterns::none) {
      slots_[static_cast<std::size_t>(i)] = plain_flag | to;
      return true;
    }
  }
  TLocus* l = locus(i);
  TAllele* a = l ? l->allele(position) : nullptr;
  if (!a || !a->pop_freqs.present() || sample < 0 || sample >= a->pop_freqs.size()) return false;
  a->pop_freqs[sample] = f;
  return true;
}

// The locus an index-addressed add works on: position i when it exists, else one new
// locus appended (whatever the value of i). Null for a negative index.
TLocus* TAlleleDB::locus_for_index(const int& i) {
  if (i < 0) return nullptr;
  if (i < num_loci()) return locus(i);
  // The locus is named for i but placed at the end: with 5 loci, i = 9 appends "Locus 9" at
  // position 5.
  TLocus* l = locus_records_.make(i);
  slots_.push_back(static_cast<std::uint32_t>(locus_records_.size() - 1));
  return l;
}

TLocus* TAlleleDB::locus_named(const my_string& locus_name) {
  for (long i = 0; i < num_loci(); ++i) {
    // Asking for the name goes through locus(), so the search gives records to every plain locus
    // it passes, and to all of them when no name matches.
    if (locus(i)->name() == locus_name) return locus(i);
  }
  return nullptr;
}

int TAlleleDB::enter_allele(TLocus& locus, int k, std::string_view allele_name, double amount, int locus_index) {
  if (k >= 0) {
    // A k of 0 or more must come from a search of this same locus, as it is used without a further
    // check.
    locus.allele(k)->count += amount;
    return k;
  }
  if (!locus.alleles.add(allele_records_.make(allele_name, amount, locus_index))) return -1;
  return static_cast<int>(locus.alleles.count() - 1);
}

int TAlleleDB::add_allele(const int& i, const my_string& allele_name, double amount) {
  return enter_name(i, allele_name.view(), amount);
}

int TAlleleDB::add_allele(const int& i, const AlleleName& allele_name, double amount) {
  return enter_name(i, allele_name.view(), amount);
}

int TAlleleDB::enter_name(int i, std::string_view allele_name, double amount) {
  int position = -1;
  // On success the slot is already updated and position is the answer. A locus that has records,
  // or an index past the end, gets no list here and goes on to the records below.
  if (enter_plain(
          i,
          [&](LocusPatterns::Id from, int& at) { return patterns_.add_name(from, allele_name, amount, at); },
          position))
    return position;
  TLocus* l = locus_for_index(i);
  if (!l) return -1;
  return enter_allele(*l, l->index_name(allele_name), allele_name, amount, i);
}

int TAlleleDB::add_allele(const int& i, const my_string& allele_name, const double* amount) {
  return add_allele(i, allele_name, amount ? *amount : 0.0);
}

bool TAlleleDB::add_to_new_loci(long n, std::string_view allele_name, double amount) {
  // The loci of a long sequence share one list, worked out once.
  int position = -1;
  const LocusPatterns::Id to = num_loci() + n < static_cast<long>(plain_flag)
                                   ? patterns_.add_name(LocusPatterns::empty, allele_name, amount, position)
                                   : LocusPatterns::none;
  if (to != LocusPatterns::none && position == 0) {
    // One insert makes all n loci share the list: with 3 loci and n = 4, slots 3 to 6 hold the
    // same value.
    slots_.insert(slots_.end(), static_cast<std::size_t>(n), plain_flag | to);
    return true;
  }
  // num_loci() is read again on each pass, so every add lands just past the end and makes a new
  // locus.
  for (long k = 0; k < n; ++k)
    if (enter_name(static_cast<int>(num_loci()), allele_name, amount) != 0) return false;
  return true;
}

int TAlleleDB::add_allele(const int& i, const char* text, double amount) {
  int position = -1;
  // A null text is treated as '\0', so it is not read through.
  const char c = text ? text[0] : '\0';
  if (enter_plain(
          i, [&](LocusPatterns::Id from, int& at) { return patterns_.add_first_char(from, c, 1, amount, at); },
          position))
    return position;
  TLocus* l = locus_for_index(i);
  if (!l) return -1;
  my_string one_char;
  if (text && text[0] != '\0') one_char = text[0];
  // The search and the new name both use one character: "ACGT" finds or makes the allele "A".
  return enter_allele(*l, l->index_first_char(text), one_char.view(), amount, i);
}

int TAlleleDB::add_allele(const int& i, const char* text, const double* amount) {
  return add_allele(i, text, amount ? *amount : 0.0);
}

int TAlleleDB::add_allele(const my_string& locus_name, const my_string& allele_name, double amount) {
  long p = 0;
  while (p < num_loci() && !(locus(p)->name() == locus_name)) ++p;
  // p is now the old number of loci, which is the position push_back gives the new one, so
  // locus(p) finds it.
  if (p == num_loci()) {
    locus_records_.make(locus_name);
    slots_.push_back(static_cast<std::uint32_t>(locus_records_.size() - 1));
  }
  TLocus* l = locus(p);
  return enter_allele(*l, l->index_name(allele_name), allele_name.view(), amount, static_cast<int>(p));
}

TAllele* TAlleleDB::find_allele(const int& i, const my_string& allele_name) {
  // A plain locus gets records here, since the caller needs a TAllele to point to.
  TLocus* l = locus(i);
  return l ? l->find_name(allele_name) : nullptr;
}

TAllele* TAlleleDB::find_allele(const my_string& locus_name, const my_string& allele_name) {
  TLocus* l = locus_named(locus_name);
  return l ? l->find_name(allele_name) : nullptr;
}

TAllele* TAlleleDB::allele_at(const my_string& locus_name, const int& k) {
  TLocus* l = locus_named(locus_name);
  return l ? l->allele(k) : nullptr;
}

namespace {

// Applies f to every allele record of the database, locus by locus, in order.
template <class F>
void for_each_allele(TAlleleDB& db, F f) {
  for (long i = 0; i < db.num_loci(); ++i) {
    // Plain loci get their records here, so f reaches their alleles too; allele_records_.for_each
    // alone would miss them.
    TLocus* l = db.locus(i);
    if (!l) continue;
    for (long k = 0; k < l->num_alleles(); ++k) {
      if (TAllele* a = l->allele(k)) f(*a);
    }
  }
}

}  // namespace

// Gives each record a row of one zeroed block: with 3 records and n = 4 it holds 12 values, and
// the rows start at 0, 4 and 8. Everything that may run out of memory comes before the first
// borrow. The old block is replaced last, when the vectors already point into the new one.
template <class Vector>
void TAlleleDB::share_vectors(std::unique_ptr<double[]>& block, Vector vector, long n) {
  const auto records = static_cast<long>(allele_records_.size());
  if (n < 0 || n > std::numeric_limits<int>::max()) throw std::bad_alloc();
  // Dividing tests whether records * n fits without the test itself overflowing.
  if (records > 0 && n > std::numeric_limits<long>::max() / records) throw std::bad_alloc();
  auto fresh = std::make_unique<double[]>(static_cast<std::size_t>(records * n));
  // Whatever room the vectors need is made before any of them changes.
  allele_records_.for_each([&](TAllele& a) { vector(a); });
  double* next = fresh.get();
  allele_records_.for_each([&](TAllele& a) {
    vector(a).borrow(next, static_cast<int>(n));
    next += n;
  });
  block = std::move(fresh);
}

void TAlleleDB::create_pop_freq_vector(const int& n) {
  try {
    share_vectors(pop_block_, [](TAllele& a) -> FreqVector& { return a.pop_freqs; }, n);
    // Plain loci have no record to lend a row to, so their lists take the frequencies. If this
    // throws, the catch below also releases the rows already lent, and no half-done state remains.
    patterns_.give_frequencies(n);
  } catch (const std::bad_alloc&) {
    // Released before the report, because a MEMORY report can end the call chain by throwing.
    delete_pop_freq_vector();
    message_log.report(MEMORY, "TAlleleDB::create_pop_freq_vector", MessageCode::not_enough_memory);
  }
}

void TAlleleDB::create_aux_freq_vector(const int& n) {
  // The lists of the loci kept without records hold no such vectors.
  for (long i = 0; i < num_loci(); ++i) locus(i);
  try {
    // aux_freqs_to_fill() may have to allocate a record's extras; share_vectors calls it once for
    // every record before it lends a row.
    share_vectors(aux_block_, [](TAllele& a) -> FreqVector& { return a.aux_freqs_to_fill(); }, n);
  } catch (const std::bad_alloc&) {
    delete_aux_freq_vector();
    // The log has always named both kinds of vector alike.
    message_log.report(MEMORY, "TAlleleDB::create_pop_freq_vector", MessageCode::not_enough_memory);
  }
}

void TAlleleDB::delete_pop_freq_vector() {
  // The vectors let go before the block is freed, so none is left pointing into it.
  allele_records_.for_each([](TAllele& a) { a.pop_freqs.release(); });
  pop_block_.reset();
  patterns_.drop_frequencies();
}

void TAlleleDB::free_pop_freq_vector() { delete_pop_freq_vector(); }

void TAlleleDB::delete_aux_freq_vector() {
  allele_records_.for_each([](TAllele& a) { a.release_aux_freqs(); });
  aux_block_.reset();
}

void TAlleleDB::randomize_frequencies() {
  long seed = 1;
  for (long i = 0; i < num_loci(); ++i) {
    TLocus* l = locus(i);
    if (!l || l->num_alleles() == 0) continue;
    double sum = 0.0;
    for (long k = 0; k < l->num_alleles(); ++k) {
      TAllele* a = l->allele(k);
      // Drawn before the null check, so a missing entry still uses up its draw.
      const double u = ran3(&seed);
      if (!a) continue;
      a->set_freq(u);
      sum += u;
    }
    for (long k = 0; k < l->num_alleles(); ++k) {
      // Draws of 0.2 and 0.6 become 0.25 and 0.75.
      if (TAllele* a = l->allele(k)) a->set_freq(a->freq() / sum);
    }
  }
}

void TAlleleDB::reset_frequencies() {
  for_each_allele(*this, [](TAllele& a) {
    a.set_freq(0.0);
    a.set_accumulated(0.0);
  });
}

double TAlleleDB::update_frequencies(const double& n) {
  // Written this way round so that a NaN is turned away too.
  if (!(n > 0.0)) return -1.0;
  double total = 0.0;
  for_each_allele(*this, [&](TAllele& a) {
    // Only records given their two working values by the caller take part.
    if (a.pop_freqs.size() < 2) return;
    // With an expected count of 12, 2 accumulated and n = 20 the frequency is 0.5; a previous
    // value of 0.4 then adds 0.1 to the total.
    const double updated = (a.pop_freqs[0] - a.accumulated()) / n;
    a.set_freq(updated);
    total += std::fabs(updated - a.pop_freqs[1]);
    // Stored only after the difference is taken, as the previous value for the next round.
    a.pop_freqs[1] = updated;
    a.set_accumulated(0.0);
  });
  return total;
}

void TAlleleDB::clear() {
  // Who held the places of the loci without records no longer finds them here.
  *home_ = nullptr;
  // Later holders get a new cell, while the old one stays null for those who took it earlier.
  home_ = std::make_shared<TAlleleDB*>(this);
  slots_.clear();
  patterns_.clear();
  locus_records_.clear();
  allele_records_.clear();
  // The blocks go after the records whose vectors borrow from them.
  pop_block_.reset();
  aux_block_.reset();
  filled = 0;
}

void TAlleleDB::swap(TAlleleDB& other) noexcept {
  slots_.swap(other.slots_);
  std::swap(patterns_, other.patterns_);
  // The cells travel with the contents and are then pointed at their new owners, so whoever holds
  // a place finds it in the other database.
  home_.swap(other.home_);
  *home_ = this;
  *other.home_ = &other;
  locus_records_.swap(other.locus_records_);
  allele_records_.swap(other.allele_records_);
  // The blocks must move with the records that borrow from them, or clearing one database would
  // free values the other still uses.
  pop_block_.swap(other.pop_block_);
  aux_block_.swap(other.aux_block_);
  std::swap(filled, other.filled);
}
