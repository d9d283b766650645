/*
 * Orders and searches a locus's alleles by name. Both sorts share one comparison, while the
 * look-up scans linearly and so needs no sorted list; the frequency query builds on it.
 */
#include "alleles/allele_names.h"

#include <utility>

#include "alleles/allele_db.h"
#include "core/my_vector.h"

namespace {

bool name_less(const TAllele* x, const TAllele* y) {
  // Null comes before a record, and two nulls count as equal, which keeps the order strict.
  if (!x || !y) return !x && y;
  return x->name.view() < y->name.view();
}

}  // namespace

void sort_names(long n, TAllele** a) { heapsort_1based(n, a, name_less); }

void sort_alleles_by_name(TLocus& locus) {
  const long m = locus.alleles.count();
  if (m < 1) return;
  TAllele** a = locus.alleles.data();
  long smallest = 0;
  for (long k = 1; k < m; ++k)
    if (name_less(a[k], a[smallest])) smallest = k;
  std::swap(a[0], a[smallest]);
  // With m = 4 this orders a[1] to a[3]; a[0] already holds the smallest.
  sort_names(m - 1, a);
}

int find_allele_by_name(TAllele* const* a, long count, const my_string& name) {
  const char first = name.c_str()[0];
  for (long k = 0; k < count; ++k) {
    if (a[k] && a[k]->name.c_str()[0] == first && a[k]->name == name) return static_cast<int>(k);
  }
  return kAlleleNameNotFound;
}

double frequency_in_sample(TLocus* locus, const my_string& name, int sample) {
  if (!locus) return 0.0;
  const int k = find_allele_by_name(locus->alleles.data(), locus->alleles.count(), name);
  if (k == kAlleleNameNotFound) return 0.0;
  const TAllele* a = locus->allele(k);
  // The sample number is checked against both ends before it is used as an index.
  if (!a || !a->pop_freqs.present() || sample < 0 || sample >= a->pop_freqs.size()) return 0.0;
  return a->pop_freqs[sample];
}
