/*
 * Keeps a locus's alleles in a list of record pointers and answers questions about them by
 * scanning that list in order. The index_ methods give the first matching position or -1, and the
 * find_ methods pass that position to allele(), which turns -1 into null. The given name and the
 * twelve values sit in a block made when first written, so a numbered locus without values stays
 * small.
 */
#include <memory>
#include <string>

#include "alleles/allele_db.h"

// Tens of thousands of loci are made for a long sequence: the number sits beside the
// allele count.
static_assert(sizeof(TLocus) <= 32);

namespace {

// First character of a C text; a null text counts as the empty one.
char first_char(const char* text) { return text ? text[0] : '\0'; }

}  // namespace

TLocus::TLocus(const my_string& locus_name) { extras().given_name = locus_name; }

TLocus::Extras& TLocus::extras() {
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

my_string TLocus::name() const {
  // A number of 0 or more wins over a given name: number 4 reads "Locus 4" even if extras_ holds a
  // name.
  if (number_ >= 0) return my_string("Locus " + std::to_string(number_));
  return extras_ ? extras_->given_name : my_string();
}

void TLocus::copy_from(const TLocus& other, RecordPool<TAllele>& records) {
  number_ = other.number_;
  // Copying a locus onto itself must stop here, since alleles.clear() would empty the very list
  // being read.
  if (this != &other) {
    extras_ = other.extras_ ? std::make_unique<Extras>(*other.extras_) : nullptr;
    alleles.clear();
    for (long k = 0; k < other.num_alleles(); ++k) {
      const TAllele* source = other.alleles.data()[k];
      // A null entry still gets a new record, so every allele keeps its position.
      alleles.add(source ? records.make(*source) : records.make());
    }
  }
}

std::array<double, 12>& TLocus::values() { return extras().values; }

const std::array<double, 12>& TLocus::values() const {
  // One shared array of zeros serves the loci without extras, so reading never allocates.
  static const std::array<double, 12> zeros{};
  return extras_ ? extras_->values : zeros;
}

TAllele* TLocus::allele(long k) {
  if (k < 0 || k >= alleles.count()) return nullptr;
  return alleles.data()[k];
}

int TLocus::index_name(std::string_view allele_name) {
  for (long k = 0; k < alleles.count(); ++k) {
    const TAllele* a = alleles.data()[k];
    if (a && a->name.view() == allele_name) return static_cast<int>(k);
  }
  return -1;
}

TAllele* TLocus::find_name(const my_string& allele_name) { return allele(index_name(allele_name)); }

int TLocus::index_first_char(const char* text) {
  // A null or empty text gives '\0', which matches an allele with an empty name.
  const char c = first_char(text);
  for (long k = 0; k < alleles.count(); ++k) {
    const TAllele* a = alleles.data()[k];
    if (a && a->name.c_str()[0] == c) return static_cast<int>(k);
  }
  return -1;
}

TAllele* TLocus::find_first_char(const char* text) { return allele(index_first_char(text)); }

int TLocus::index_of(const TAllele* record) {
  for (long k = 0; k < alleles.count(); ++k) {
    if (alleles.data()[k] == record) return static_cast<int>(k);
  }
  return -1;
}

int TLocus::is_polymorphic(char missing) const {
  const long m = alleles.count();
  if (m < 3) return 0;
  if (m > 3) return 1;
  const TAllele* third = alleles.data()[2];
  const char missing_text[2] = {missing, '\0'};
  return (third && third->name == missing_text) ? 0 : 1;
}

// Two alleles must pass every test for a 1. A NaN count differs from 0 and so passes.
int TLocus::is_polymorphic_excluding(char missing, const my_string& excluded) const {
  const char missing_text[2] = {missing, '\0'};
  int real = 0;
  for (long k = 0; k < alleles.count(); ++k) {
    const TAllele* a = alleles.data()[k];
    // An allele without counted copies (ambiguity codes stay out of the counts) is no state.
    if (a && !(a->count == 0.0) && !(a->name == missing_text) && !(a->name == excluded)) ++real;
  }
  return real > 1 ? 1 : 0;
}

int TLocus::count_present_alleles(char missing) const {
  int present = 0;
  for (long k = 0; k < alleles.count(); ++k) {
    const TAllele* a = alleles.data()[k];
    if (a && a->name.c_str()[0] != missing && !(a->count == 0.0)) ++present;
  }
  return present;
}

// When several names begin with '0', the last of them decides.
int TLocus::lacks_ancestral_allele(char missing) const {
  bool ancestral = false;
  for (long k = 0; k < alleles.count(); ++k) {
    const TAllele* a = alleles.data()[k];
    if (!a || a->name.c_str()[0] != '0' || missing == '0') continue;
    // The count as a whole number of copies; a NaN count counts as none.
    ancestral = a->count >= 1.0 || a->count <= -1.0;
  }
  return ancestral ? 0 : 1;
}
