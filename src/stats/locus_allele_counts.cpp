#include <cstdint>
#include <optional>
#include <vector>

#include "input/haplo_def.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "popdata/allele_db.h"
#include "popdata/pop_haplotype.h"
#include "popdata/slot_access.h"
#include "stats/haplotype_list_columns.h"
#include "stats/locus_diversity.h"
#include "stats/pop_genetics.h"

namespace {

constexpr int kDna = 0;
constexpr int kFrequency = 4;

// Allele records of one locus in order of first appearance with their summed counts.
// One instance serves every locus in turn: clear() keeps the vectors' room.
struct AlleleCounts {
  std::vector<TAllele*> alleles;
  std::vector<double> counts;
  double total = 0.0;

  void clear() {
    alleles.clear();
    counts.clear();
    total = 0.0;
  }
};

}  // namespace

// Recount of one sample, locus by locus, into global_allele_db, the sample's allele
// frequencies and its per-locus numbers of alleles and gene copies. With
// ComputeMissDataFreq off the missing and ambiguous alleles enter the pooled database
// with 0 and stay out of the sample's counts.
static void count_locus_alleles(PopGenetics& p, const settings& www, bool genotypic) {
  if (data_type_code == kFrequency) return;
  const int L = p.num_loci ? p.num_loci : p.count_loci();
  p.locus_gene_copies.resize(L);
  p.locus_num_alleles.resize(L);
  if (global_allele_db.num_loci() == 0) global_allele_db.clear();
  const bool with_missing = www.ComputeMissDataFreq;
  const char missing = p.profile.MissingData;
  const bool dna = data_type_code == kDna;
  std::optional<HaplotypeListColumns> columns;
  if (!genotypic) columns.emplace(p.hapl_list);
  AlleleCounts w;
  for (int l = 0; l < L; ++l) {
    w.clear();
    auto enter = [&](TAllele* a, double c) {
      if (!a) return;
      const bool counted = with_missing || is_known_allele(a->name, missing, dna);
      global_allele_db.add_allele(l, a->name, counted ? c : 0.0);
      if (!counted) return;
      w.total += c;
      for (std::size_t i = 0; i < w.alleles.size(); ++i)
        if (w.alleles[i] == a) {
          w.counts[i] += c;
          return;
        }
      w.alleles.push_back(a);
      w.counts.push_back(c);
    };
    if (genotypic) {
      for (long i = 0; i < p.phen_db.phenotypes.count(); ++i) {
        const TPhenotype* ph = slot_at(p.phen_db.phenotypes, i);
        if (!ph) continue;
        const double c = static_cast<double>(static_cast<std::int64_t>(ph->count));
        enter(ph->pseudo_hapl1 ? ph->pseudo_hapl1->allele(l) : nullptr, c);
        enter(ph->pseudo_hapl2 ? ph->pseudo_hapl2->allele(l) : nullptr, c);
      }
    } else {
      // Counts are whole numbers: entered per record rather than per entry, they sum alike.
      for (const RecordCount& r : columns->at(static_cast<std::size_t>(l)))
        enter(r.record, static_cast<double>(r.count));
    }
    if (!w.alleles.empty() && w.total != 0.0)
      for (std::size_t i = 0; i < w.alleles.size(); ++i) store_sample_frequency(*w.alleles[i], p.number, w.counts[i] / w.total);
    p.locus_num_alleles.add(static_cast<int>(w.alleles.size()));
    p.locus_gene_copies.add(static_cast<int>(w.total));
  }
}

void PopGenetics::compute_locus_stats_haplotypic(settings& www) { count_locus_alleles(*this, www, false); }

void PopGenetics::compute_locus_stats_genotypic(settings& www) { count_locus_alleles(*this, www, true); }
