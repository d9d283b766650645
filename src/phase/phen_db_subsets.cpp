// Sub-phenotypes of selected loci and the split into individuals, for the estimates
// that work on part of a sample's loci.
#include <cmath>
#include <memory>

#include "popdata/phen_db.h"
#include "popdata/pop_haplotype.h"

// Replaces the content of this database with one reduced phenotype per source phenotype. Those
// that become equal on the chosen loci are not merged. The source must be another database, since
// the flush comes before the reading.
void TPhenDB::create_temp_PhenDB(std::span<const int> loci, TPhenDB& source) {
  phenotypes.flush();
  for (long i = 0; i < source.phenotypes.count(); ++i) {
    const TPhenotype* p = source.phenotypes[i];
    if (!p) continue;
    auto sub = std::make_unique<TPhenotype>();
    sub->name = p->name;
    sub->count = p->count;
    sub->rel_freq = p->rel_freq;
    sub->exp_freq = p->exp_freq;
    // The haplotypes are copied as a pair; if one is missing, the sub-phenotype gets neither.
    if (p->pseudo_hapl1 && p->pseudo_hapl2) {
      sub->pseudo_hapl1 = std::make_unique<TPopHaplotype>();
      sub->pseudo_hapl2 = std::make_unique<TPopHaplotype>();
      sub->pseudo_hapl1->copy_selected_loci(loci, *p->pseudo_hapl1);
      sub->pseudo_hapl2->copy_selected_loci(loci, *p->pseudo_hapl2);
    }
    phenotypes.add(std::move(sub));
  }
}

void TPhenDB::explode_base() {
  // Fixed before the loop, so the copies added at the end are not split again.
  const long original = phenotypes.count();
  for (long i = 0; i < original; ++i) {
    TPhenotype* p = phenotypes[i];
    if (!p) continue;
    // The small addition absorbs rounding: 2.99995 becomes 3, while 2.5 still becomes 2.
    const long n = static_cast<long>(std::floor(p->count + 0.0001));
    p->count = 1.0;
    if (n <= 1) continue;
    // Shares the relative frequency among the copies so that their sum stays the same: 0.2 with a
    // count of 4 becomes 0.05 each.
    p->rel_freq /= static_cast<double>(n);
    for (long c = 1; c < n; ++c) {
      auto copy = std::make_unique<TPhenotype>();
      copy->name = p->name;
      copy->count = 1.0;
      copy->rel_freq = p->rel_freq;
      if (p->pseudo_hapl1) copy->pseudo_hapl1 = std::make_unique<TPopHaplotype>(*p->pseudo_hapl1);
      if (p->pseudo_hapl2) copy->pseudo_hapl2 = std::make_unique<TPopHaplotype>(*p->pseudo_hapl2);
      copy->data1 = p->data1;
      copy->data2 = p->data2;
      phenotypes.add(std::move(copy));
      p = phenotypes[i];  // the list may have grown into a new block
    }
  }
}
