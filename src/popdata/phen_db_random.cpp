// Phenotype databases made at random: drawn from haplotype frequencies, resampled from
// the allele frequencies of two loci, and permuted among gene copies.
#include <algorithm>
#include <cmath>
#include <utility>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "alleles/allele.h"
#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "core/ran3.h"
#include "popdata/phen_db.h"
#include "popdata/pop_haplo_db.h"

namespace {

// A draw that finds no haplotype this many times ends a random list.
constexpr int kMaxDrawFailures = 101;

// Resampling frequencies may fall this much short of (or exceed) 1.
constexpr double kFrequencySumTolerance = 0.001;

ResamplingLocus resampling_locus(const TPopHaploDB& db, TAlleleDB& adb) {
  ResamplingLocus r;
  r.db = &db;
  r.cumulative.assign(1, 0.0);
  for (long i = 0; i < db.count(); ++i) r.cumulative.push_back(r.cumulative.back() + db[i]->freq);
  const TAllele* first = db.count() > 0 ? db[0]->allele(0) : nullptr;
  if (first) {
    TLocus* locus = adb.locus(first->locus);
    if (locus && locus->num_alleles() > 0) r.recessive = locus->allele(0);
  }
  return r;
}

// The second gamete of an individual whose first, h, was drawn again under a negative
// inbreeding coefficient F: h stays with probability (1 - F) + F / f, so that the pair
// has (1 - F) f^2 + F f; else another haplotype in proportion to its frequency, drawn
// until it is not h. Null when a draw finds none.
const TPopHaplotype* outbred_second_gamete(const TPopHaploDB& source, const TPopHaplotype& h, double F, long& seed) {
  if (!(h.freq > 0.0) || ran3(&seed) < (1.0 - F) + F / h.freq) return &h;
  for (int failures = 0; failures < kMaxDrawFailures; ++failures) {
    const TPopHaplotype* other = source.draw_haplotype(ran3(&seed));
    if (other != &h) return other;
  }
  return nullptr;
}

}  // namespace

TAllele* ResamplingLocus::draw(double u) const {
  // The frequencies may sum to a little less than 1: a draw can miss every interval.
  const std::vector<double>& C = cumulative;
  const long n = static_cast<long>(C.size()) - 1;
  long chosen = -1;
  for (long i = 0; i < n && chosen < 0; ++i) {
    if (C[static_cast<std::size_t>(i)] < u && u <= C[static_cast<std::size_t>(i + 1)]) chosen = i;
  }
  if (chosen < 0) {
    for (long i = 0; i < n; ++i) {
      if (C[static_cast<std::size_t>(i + 1)] > C[static_cast<std::size_t>(i)]) {
        chosen = i;
        if (u <= C[0]) break;
      }
    }
  }
  const TPopHaplotype* h = chosen >= 0 && db ? (*db)[chosen] : nullptr;
  return h ? h->allele(0) : nullptr;
}

void TPhenDB::create_random_list(std::int64_t n, const TPopHaploDB& source, double F) {
  flush();
  log_likelihood = inbreeding_coeff = similarity = 0.0;
  num_ambiguous = num_ambiguous_ok = 0;
  long seed = 1;  // continues the run's sequence
  int failures = 0;
  for (std::int64_t i = 0; i < n;) {
    const TPopHaplotype* h1 = source.draw_haplotype(ran3(&seed));
    const TPopHaplotype* h2 = h1 && F > 0.0 && ran3(&seed) < F ? h1 : source.draw_haplotype(ran3(&seed));
    if (h1 && h2 == h1 && F < 0.0) h2 = outbred_second_gamete(source, *h1, F, seed);
    if (!h1 || !h2) {
      message_log.report(ERROR, "TPhenDB::create_random_list()", MessageCode::unable_find_specified_allele);
      if (++failures == kMaxDrawFailures) return;
      continue;
    }
    phenotypes.add(std::make_unique<TPhenotype>(h1, h2, i));
    ++i;
  }
}

void TPhenDB::hide_recessive_alleles(TAlleleDB& adb) {
  for (long i = 0; i < phenotypes.count(); ++i) {
    TPhenotype* p = phenotypes[i];
    if (!p || !p->pseudo_hapl1 || !p->pseudo_hapl2) continue;
    TPopHaplotype& g1 = *p->pseudo_hapl1;
    TPopHaplotype& g2 = *p->pseudo_hapl2;
    for (long k = 0; k < std::min(g1.num_loci(), g2.num_loci()); ++k) {
      TAllele* a = g1.allele(k);
      TAllele* b = g2.allele(k);
      if (!a || !b || a == b) continue;
      TLocus* locus = adb.locus(a->locus);
      const TAllele* recessive = locus && locus->num_alleles() > 0 ? locus->allele(0) : nullptr;
      if (a == recessive)
        g1.set_allele(k, b);
      else if (b == recessive)
        g2.set_allele(k, a);
    }
    // Gametes as read, not haplotypes that received a recessive allele.
    g1.fixed = g2.fixed = 0;
  }
}

void TPhenotype::build_resam_pheno(int n, int g, const ResamplingLocus& first, const ResamplingLocus& second) {
  try {
    pseudo_hapl1 = std::make_unique<TPopHaplotype>();
    pseudo_hapl2 = std::make_unique<TPopHaplotype>();
  } catch (const std::bad_alloc&) {
    pseudo_hapl1.reset();
    pseudo_hapl2.reset();
    message_log.report(MEMORY, "TPhenotype::build_resam_pheno()", MessageCode::not_enough_memory);
    return;
  }
  name = std::to_string(g);
  count = 1.0;
  rel_freq = 1.0 / n;
  exp_freq = 0.0;
  num_genotypes = 0;
  num_het_loci = 2;
  long seed = 1;  // continues the run's sequence
  TAllele* a1 = first.draw(ran3(&seed));
  TAllele* b1 = second.draw(ran3(&seed));
  TAllele* a2 = first.draw(ran3(&seed));
  TAllele* b2 = second.draw(ran3(&seed));
  // A gamete carrying the recessive allele shows the other gamete's allele: a
  // heterozygote with the recessive allele looks homozygous.
  TAllele* A1 = a1 == first.recessive ? a2 : a1;
  TAllele* A2 = a2 == first.recessive ? A1 : a2;
  TAllele* B1 = b1 == second.recessive ? b2 : b1;
  TAllele* B2 = b2 == second.recessive ? B1 : b2;
  pseudo_hapl1->assign_alleles_pair(g, A1, B1);
  pseudo_hapl2->assign_alleles_pair(g + 1, A2, B2);
  data1 = "";
  data2 = "";
}

void TPhenDB::resample(int n, const TPopHaploDB& db1, const TPopHaploDB& db2, TAlleleDB& adb) {
  flush();
  const ResamplingLocus first = resampling_locus(db1, adb);
  const ResamplingLocus second = resampling_locus(db2, adb);
  for (const ResamplingLocus* r : {&first, &second}) {
    if (std::fabs(r->cumulative.back() - 1.0) > kFrequencySumTolerance) {
      *log_stream << "     TPhenDB::resample:  summ of freqs is not 1" << std::endl;
      return;
    }
  }
  for (int k = 0; k < n; ++k) {
    auto p = std::make_unique<TPhenotype>(my_string("UNKNOWN"), 0.0);
    p->build_resam_pheno(n, 2 * k, first, second);
    phenotypes.add(std::move(p));
  }
}

void TPhenDB::permute_alleles(sel_loci loci) {
  const int listed = loci.empty() ? 0 : loci[0];
  if (listed != 1 && listed != 2) {
    message_log.report(ERROR, "TPhenDB::permute_alleles()", MessageCode::invalid_number_selected_loci);
    if (listed < 1) return;
  }
  // The gene copies at the first locus position, in order: first then second gamete of
  // each phenotype. Only the copies found are shuffled and written back.
  std::vector<TPopHaplotype*> gametes;
  std::vector<TAllele*> copies;
  for (long p = 0; p < phenotypes.count(); ++p) {
    TPhenotype* ph = phenotypes[p];
    if (!ph) continue;
    for (TPopHaplotype* h : {ph->pseudo_hapl1.get(), ph->pseudo_hapl2.get()}) {
      if (!h || h->num_loci() < 1) continue;
      gametes.push_back(h);
      copies.push_back(h->allele(0));
    }
  }
  if (static_cast<long>(copies.size()) < 2 * phenotypes.count()) {
    message_log.report(WARNING, "TPhenDB::permute_alleles", MessageCode::invalid_number_selected_loci);
  }
  const long N = static_cast<long>(copies.size());
  long seed = 1;  // continues the run's sequence
  for (long i = 0; i < N; ++i) {
    const auto j = static_cast<long>(ran3(&seed) * static_cast<double>(N - i) + static_cast<double>(i));
    if (j >= N) {
      message_log.report(ERROR, "TPhenDB::permute_alleles()", MessageCode::allele_index_exceeds_vector_size);
      return;
    }
    std::swap(copies[static_cast<std::size_t>(i)], copies[static_cast<std::size_t>(j)]);
  }
  for (std::size_t k = 0; k < gametes.size(); ++k) gametes[k]->set_allele(0, copies[k]);
}
