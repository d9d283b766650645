// The sample's relative allele frequencies, written into the shared allele records.
#include <utility>
#include <vector>

#include "alleles/allele.h"
#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "input/haplo_def.h"
#include "popdata/population.h"
#include "popdata/slot_access.h"

namespace {

// Weights of the alleles of one locus, by record, in order of first appearance.
class LocusWeights {
 public:
  void add(TAllele* a, double w) {
    if (!a) return;
    for (auto& [allele, weight] : weights_) {
      if (allele == a) {
        weight += w;
        total_ += w;
        return;
      }
    }
    weights_.emplace_back(a, w);
    total_ += w;
  }
  // False when there is nothing to divide by.
  bool write_relative() const {
    if (weights_.empty() || !(total_ > 0.0)) return false;
    for (const auto& [allele, weight] : weights_) allele->count = weight / total_;
    return true;
  }

 private:
  std::vector<std::pair<TAllele*, double>> weights_;
  double total_ = 0.0;
};

// Each phenotype's count on the alleles of both its gametes at the position.
void weigh_phenotypes(TPhenDB& db, long position, LocusWeights& weights) {
  for (long i = 0; i < db.phenotypes.count(); ++i) {
    const TPhenotype* p = slot_at(db.phenotypes, i);
    if (!p) continue;
    for (const TPopHaplotype* h : {p->pseudo_hapl1.get(), p->pseudo_hapl2.get()}) {
      if (h) weights.add(h->allele(position), p->count);
    }
  }
}

}  // namespace

bool TPhenDB::write_allele_frequencies(long position) {
  LocusWeights weights;
  weigh_phenotypes(*this, position, weights);
  return weights.write_relative();
}

void Population::update_allele_freq() {
  if (!allele_db) return;
  const bool phenotypes = profile.GenotypicData != 0 && profile.GameticPhase == 0;
  for (long l = 0; l < allele_db->num_loci(); ++l) {
    LocusWeights weights;
    if (phenotypes) {
      weigh_phenotypes(phen_db, l, weights);
    } else {
      for (long i = 0; i < hapl_list.count(); ++i) {
        const HaploFreq* e = slot_at(hapl_list, i);
        if (!e || !e->def || static_cast<std::size_t>(l) >= e->def->alleles.size()) continue;
        weights.add(e->def->alleles[static_cast<std::size_t>(l)], e->count);
      }
    }
    if (!weights.write_relative()) {
      message_log.report(ERROR, "Population::update_allele_freq()", MessageCode::sum_allele_frequencies_zero);
      return;
    }
  }
}
