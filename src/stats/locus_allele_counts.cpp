/*
 * Recounts the alleles of one sample, locus by locus, from its phenotypes or from its haplotype
 * list. Each locus is tallied in full before its frequencies are written, since a frequency needs
 * the locus total. The results go to the pooled database, to the sample's entry in each allele and
 * to the per-locus lists of the sample. The two public methods differ just in the source they
 * select, and data entered as frequencies are left untouched.
 */
#include <cstdint>
#include <optional>

#include "alleles/allele_db.h"
#include "input/haplo_def.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "popdata/known_allele.h"
#include "popdata/pop_haplotype.h"
#include "popdata/slot_access.h"
#include "stats/haplotype_list_columns.h"
#include "stats/locus_diversity.h"
#include "stats/locus_records.h"
#include "stats/pop_genetics.h"

// Recount of one sample, locus by locus, into www.pooled_alleles(), the sample's allele
// frequencies and its per-locus numbers of alleles and gene copies. With
// ComputeMissDataFreq off the missing and ambiguous alleles enter the pooled database
// with 0 and stay out of the sample's counts.
static void count_locus_alleles(PopGenetics& p, const settings& www, bool genotypic) {
  if (data_type_code == FREQUENCY) return;
  const int L = p.num_loci ? p.num_loci : p.count_loci();
  p.locus_gene_copies.resize(L);
  p.locus_num_alleles.resize(L);
  // A pool that already has loci is not cleared, so what earlier calls entered stays in it.
  if (www.pooled_alleles().num_loci() == 0) www.pooled_alleles().clear();
  const bool with_missing = www.ComputeMissDataFreq;
  const char missing = p.profile.MissingData;
  const bool dna = data_type_code == DNA;
  std::optional<HaplotypeListColumns> columns;
  // Built for the haplotypic case alone; the genotypic branch reads the phenotypes and leaves this
  // empty.
  if (!genotypic) columns.emplace(p.hapl_list);
  const auto counted = [with_missing, missing, dna](const TAllele& a) {
    return with_missing || is_known_allele(a.name.view(), missing, dna);
  };
  LocusRecords seen;
  for (int l = 0; l < L; ++l) {
    seen.clear();
    if (genotypic) {
      for (long i = 0; i < p.phen_db.phenotypes.count(); ++i) {
        const TPhenotype* ph = slot_at(p.phen_db.phenotypes, i);
        if (!ph) continue;
        const auto c = static_cast<std::int64_t>(ph->count);
        // Both pseudo-haplotypes count with the phenotype's count: a phenotype seen 3 times whose
        // two sides share one record adds 3 twice, so 6 gene copies.
        if (TAllele* a = ph->pseudo_hapl1 ? ph->pseudo_hapl1->allele(l) : nullptr) seen.add(a, c, counted);
        if (TAllele* a = ph->pseudo_hapl2 ? ph->pseudo_hapl2->allele(l) : nullptr) seen.add(a, c, counted);
      }
    } else {
      const std::span<const RecordCount> column = columns->at(static_cast<std::size_t>(l));
      if (column.size() == 1 && !column.front().record) {
        // The one allele of a locus kept without records.
        const RecordCount& r = column.front();
        const bool known = with_missing || is_known_allele(r.name(), missing, dna);
        const double c = static_cast<double>(r.count);
        www.pooled_alleles().add_allele(l, r.plain->name, known ? c : 0.0);
        // c / c is 1, the frequency of a lone allele; the test on c keeps 0 / 0 out.
        if (known && c != 0.0) columns->store_frequency(static_cast<std::size_t>(l), r, p.number, c / c);
        p.locus_num_alleles.add(known ? 1 : 0);
        p.locus_gene_copies.add(known ? static_cast<int>(c) : 0);
        continue;
      }
      // The same tally as for phenotypes, so both sources share the steps below.
      for (const RecordCount& r : column) seen.add(r.record, r.count, counted);
    }
    // Counts are whole numbers: entered per record rather than per entry, they sum alike.
    double total = 0.0;
    int num_counted = 0;
    for (std::size_t i = 0; i < seen.records.size(); ++i) {
      const double c = static_cast<double>(seen.counts[i]);
      www.pooled_alleles().add_allele(l, seen.records[i]->name, seen.known[i] ? c : 0.0);
      if (!seen.known[i]) continue;
      total += c;
      ++num_counted;
    }
    // A second pass, because the total is complete only now. With known counts 6 and 2 and an
    // unknown allele counted 4, the total is 8 and the known alleles get 0.75 and 0.25.
    if (num_counted > 0 && total != 0.0)
      for (std::size_t i = 0; i < seen.records.size(); ++i)
        if (seen.known[i]) store_sample_frequency(*seen.records[i], p.number, static_cast<double>(seen.counts[i]) / total);
    // Each locus adds one value to both lists, here or before the continue above, and adds 0 when
    // no allele is counted.
    p.locus_num_alleles.add(num_counted);
    p.locus_gene_copies.add(static_cast<int>(total));
  }
}

void PopGenetics::compute_locus_stats_haplotypic(settings& www) { count_locus_alleles(*this, www, false); }

void PopGenetics::compute_locus_stats_genotypic(settings& www) { count_locus_alleles(*this, www, true); }
