/*
 * Stores alleles by locus and runs the frequency steps over them. An add finds or appends its
 * locus, looks the allele up there and hands the position to enter_allele, which raises a count or
 * appends a record. Frequency work visits the records locus by locus, skipping null entries. For
 * an EM round the caller first has create_pop_freq_vector give each record at least two values,
 * then fills them and calls update_frequencies, which leaves the new frequency in pop_freqs[1] as
 * the next round's previous value.
 */
#include "popdata/allele_db.h"

#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "core/message_log.h"
#include "core/ran3.h"
#include "popdata/slot_access.h"

// One length for the whole process, not one per database: it tells the n of the last successful
// create call, while each vector knows its own size.
int pop_freq_vector_length = 0;
int aux_freq_vector_length = 0;

TAlleleDB global_allele_db(0);

TAlleleDB::TAlleleDB(const int& n) : loci(n, 100) {
  not_found.name = "Allele not found";
  not_found.count = 0.0;
}

TAlleleDB& TAlleleDB::operator=(const TAlleleDB& other) {
  if (this != &other) {
    loci.flush();
    for (long i = 0; i < other.loci.count(); ++i) {
      auto copy = std::make_unique<TLocus>();
      // A null source entry still gets a default locus, so the loci after it keep their positions.
      if (const TLocus* source = slot_at(other.loci, i)) *copy = *source;
      loci.add(std::move(copy));
    }
  }
  filled = other.filled;
  return *this;
}

TLocus* TAlleleDB::locus(long i) {
  if (i < 0 || i >= loci.count()) return nullptr;
  return loci.data()[i];
}

// The locus an index-addressed add works on: position i when it exists, else one new
// locus appended (whatever the value of i). Null for a negative index.
TLocus* TAlleleDB::locus_for_index(const int& i) {
  if (i < 0) return nullptr;
  if (i < loci.count()) return locus(i);
  // Index and position agree only when loci are entered in order: with 3 loci, i = 7 appends
  // "Locus 7" at position 3, and the allele's locus index is still 7.
  auto fresh = std::make_unique<TLocus>(my_string("Locus " + std::to_string(i)));
  TLocus* added = fresh.get();
  if (!loci.add(std::move(fresh))) return nullptr;
  return added;
}

TLocus* TAlleleDB::locus_named(const my_string& locus_name) {
  for (long i = 0; i < loci.count(); ++i) {
    TLocus* l = locus(i);
    if (l && l->name == locus_name) return l;
  }
  return nullptr;
}

namespace {

// Adds `amount` to the allele at position k, or appends a new record when k is -1;
// returns the allele's position (-1 when the record could not be stored).
int enter_allele(TLocus& locus, int k, const my_string& allele_name, double amount, int locus_index) {
  if (k >= 0) {
    // k must come from a look-up on this same locus, as the record is used without a null test.
    locus.allele(k)->count += amount;
    return k;
  }
  if (!locus.alleles.add(std::make_unique<TAllele>(allele_name, amount, locus_index))) return -1;
  return static_cast<int>(locus.alleles.count() - 1);
}

}  // namespace

int TAlleleDB::add_allele(const int& i, const my_string& allele_name, double amount) {
  TLocus* l = locus_for_index(i);
  if (!l) return -1;
  return enter_allele(*l, l->index_name(allele_name), allele_name, amount, i);
}

// A null `amount` still enters the allele, adding 0 to its count.
int TAlleleDB::add_allele(const int& i, const my_string& allele_name, const double* amount) {
  return add_allele(i, allele_name, amount ? *amount : 0.0);
}

int TAlleleDB::add_allele(const int& i, const char* text, double amount) {
  TLocus* l = locus_for_index(i);
  if (!l) return -1;
  my_string one_char;
  if (text && text[0] != '\0') one_char = text[0];
  return enter_allele(*l, l->index_first_char(text), one_char, amount, i);
}

int TAlleleDB::add_allele(const int& i, const char* text, const double* amount) {
  return add_allele(i, text, amount ? *amount : 0.0);
}

int TAlleleDB::add_allele(const my_string& locus_name, const my_string& allele_name, double amount) {
  long p = 0;
  while (p < loci.count() && !(locus(p) && locus(p)->name == locus_name)) ++p;
  // Without a match p has stopped at the old count, which is the position the appended locus
  // takes, so p is right in both cases.
  if (p == loci.count() && !loci.add(std::make_unique<TLocus>(locus_name))) return -1;
  TLocus* l = locus(p);
  return enter_allele(*l, l->index_name(allele_name), allele_name, amount, static_cast<int>(p));
}

TAllele* TAlleleDB::find_allele(const int& i, const my_string& allele_name) {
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
    TLocus* l = db.locus(i);
    if (!l) continue;
    for (long k = 0; k < l->num_alleles(); ++k) {
      if (TAllele* a = l->allele(k)) f(*a);
    }
  }
}

}  // namespace

void TAlleleDB::create_pop_freq_vector(const int& n) {
  try {
    for_each_allele(*this, [&](TAllele& a) { a.pop_freqs.create(n); });
  } catch (const std::bad_alloc&) {
    // Records before the failing one already have new vectors; releasing them all avoids a
    // half-sized database. A negative n ends here too, since create throws for it. The
    // process-wide length keeps its former value.
    delete_pop_freq_vector();
    message_log.report(MEMORY, "TAlleleDB::create_pop_freq_vector", MessageCode::not_enough_memory);
    return;
  }
  pop_freq_vector_length = n;
}

// The argument's type alone picks the vector: create_pop_freq_vector(2) sizes pop_freqs,
// create_pop_freq_vector(2u) sizes aux_freqs.
void TAlleleDB::create_pop_freq_vector(const unsigned int& n) {
  try {
    for_each_allele(*this, [&](TAllele& a) { a.aux_freqs.create(static_cast<long>(n)); });
  } catch (const std::bad_alloc&) {
    delete_aux_freq_vector();
    message_log.report(MEMORY, "TAlleleDB::create_pop_freq_vector", MessageCode::not_enough_memory);
    return;
  }
  aux_freq_vector_length = static_cast<int>(n);
}

void TAlleleDB::delete_pop_freq_vector() {
  for_each_allele(*this, [](TAllele& a) { a.pop_freqs.release(); });
}

void TAlleleDB::free_pop_freq_vector() { delete_pop_freq_vector(); }

void TAlleleDB::delete_aux_freq_vector() {
  for_each_allele(*this, [](TAllele& a) { a.aux_freqs.release(); });
}

void TAlleleDB::randomize_frequencies() {
  long seed = 1;
  for (long i = 0; i < num_loci(); ++i) {
    TLocus* l = locus(i);
    if (!l || l->num_alleles() == 0) continue;
    double sum = 0.0;
    for (long k = 0; k < l->num_alleles(); ++k) {
      TAllele* a = l->allele(k);
      // Drawn before the null test, so a null entry uses up a draw as well.
      const double u = ran3(&seed);
      if (!a) continue;
      a->freq = u;
      sum += u;
    }
    for (long k = 0; k < l->num_alleles(); ++k) {
      // Draws of 0.2 and 0.6 sum to 0.8 and become 0.25 and 0.75.
      if (TAllele* a = l->allele(k)) a->freq /= sum;
    }
  }
}

void TAlleleDB::reset_frequencies() {
  for_each_allele(*this, [](TAllele& a) {
    a.freq = 0.0;
    a.accumulated = 0.0;
  });
}

double TAlleleDB::update_frequencies(const double& n) {
  // Written as a negation so that a NaN is turned away along with zero and negative values.
  if (!(n > 0.0)) return -1.0;
  double total = 0.0;
  for_each_allele(*this, [&](TAllele& a) {
    // Only records given their two working values by the caller take part.
    if (a.pop_freqs.size() < 2) return;
    // With an expected count of 6, 1 accumulated and n = 10 the frequency is 0.5; a previous value
    // of 0.4 then adds 0.1 to the total.
    const double updated = (a.pop_freqs[0] - a.accumulated) / n;
    a.freq = updated;
    total += std::fabs(updated - a.pop_freqs[1]);
    a.pop_freqs[1] = updated;
    // Cleared so that the amount is subtracted in one round only; pop_freqs[0] is not reset here.
    a.accumulated = 0.0;
  });
  return total;
}

void TAlleleDB::clear() {
  loci.flush();
  filled = 0;
}
