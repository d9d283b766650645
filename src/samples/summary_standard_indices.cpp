/*
 * Writes the basic indices, the expected heterozygosity, the Theta(H) and the allele-number
 * tables, with a column per sample and, below the basic indices, a row per locus. Totals over all
 * samples come from allele counts pooled locus by locus, either the shared pooled database or one
 * rebuilt here from merged haplotypes. The first, second and fourth tables also fill the summary
 * families S, H and K, choosing haplotype-based values when the phase is known and locus averages
 * otherwise. Locus rows are buffered, so they must be flushed before anything else is written to
 * the stream.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <optional>
#include <string_view>
#include <vector>

#include "alleles/allele_db.h"
#include "alleles/plain_pattern_values.h"
#include "datatypes/popul_dna.h"
#include "input/haplo_db.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "output/sum_stats.h"
#include "output/table_cells.h"
#include "popdata/known_allele.h"
#include "popdata/slot_access.h"
#include "samples/samples.h"
#include "samples/within_summary.h"
#include "stats/frequency_tally.h"
#include "stats/haplotype_list_columns.h"
#include "stats/locus_diversity.h"
#include "stats/pop_genetics.h"

namespace {

// Resizes to the current capacity, or to 10 for a vector without any, so that the add calls that
// follow start afresh.
void empty_values(my_vector<double>& v) { v.resize(v.capacity() > 0 ? v.capacity() : 10); }

// Per-locus entry k of a sample's list, 0 when the sample has none.
template <class T>
double entry(const my_vector<T>& v, int k) {
  // A per-locus vector may be shorter than the table's number of loci, for instance when nothing
  // was computed for the sample.
  return k < v.count() ? static_cast<double>(v[k]) : 0.0;
}

// The name and count of each allele of locus k of an allele database, in order, read
// from its list where the locus is kept without records.
template <class F>
void for_each_allele_count(TAlleleDB& db, int k, F f) {
  // The plain list is tried first, and finding it ends the call, so a locus is never visited
  // twice. A locus found in neither form calls f not at all, and empty allele slots are passed
  // over.
  if (const std::vector<PlainAllele>* plain = db.plain_alleles(k)) {
    for (const PlainAllele& a : *plain) f(a.name.view(), a.count);
    return;
  }
  TLocus* locus = db.locus(k);
  if (!locus) return;
  for (long a = 0; a < locus->num_alleles(); ++a)
    if (const TAllele* r = locus->allele(a)) f(r->name.view(), r->count);
}

// Expected heterozygosity of the pooled counts of locus k of an allele database.
double pooled_gene_diversity(TAlleleDB& db, int k) {
  long m = 0;
  double first = 0.0, N = 0.0;
  // The total must be known before frequencies can be formed, hence two passes over the alleles.
  // Counts 6 and 4 give N = 10, F = 0.36 + 0.16 = 0.52 and a diversity of 0.48 * 10 / 9 = 0.53333.
  for_each_allele_count(db, k, [&](std::string_view, double c) {
    if (m++ == 0) first = c;
    N += c;
  });
  // A single record (most loci of a sequence) has a frequency of exactly 1 and so no
  // diversity: the divisions below would give +0 too.
  if (m == 1 && std::isfinite(first)) return 0.0;
  // Without this the second pass would divide by zero at a locus with no counted copies.
  if (N <= 0.0) return 0.0;
  double F = 0.0;
  for_each_allele_count(db, k, [&](std::string_view, double c) { F += (c / N) * (c / N); });
  // The factor N / (N - 1) corrects for sample size and has no meaning for a single copy, which
  // therefore gives 0.
  return N > 1.0 ? (1.0 - F) * N / (N - 1.0) : 0.0;
}

// The gene copies of genotypes of known phase as the merge of identical haplotypes left
// them: each sample's haplotype list, whose copy with a '?' carries there the allele of
// the class it joined, entered locus by locus as the genotypes' copies are otherwise.
void pool_merged_gene_copies(const std::vector<PopGenetics*>& pops, int num_loci, char missing, TAlleleDB& pooled) {
  const bool dna = data_type_code == DNA;
  // The database is emptied first because the loop adds the samples to it one after another.
  pooled.clear();
  for (const PopGenetics* p : pops) {
    // The column view is built once per sample and then read for all loci, instead of walking the
    // haplotype list again at each locus.
    HaplotypeListColumns columns(p->hapl_list);
    // An allele that is not known is still entered, but with a count of 0, so it adds no copies to
    // the locus.
    for (int k = 0; k < num_loci; ++k)
      for (const RecordCount& r : columns.at(static_cast<std::size_t>(k)))
        enter_pooled(pooled, k, r, is_known_allele(r.name(), missing, dna) ? static_cast<double>(r.count) : 0.0);
  }
}

// Allele-count data have no loci to pool: their total is the gene diversity of the
// samples pooled haplotype by haplotype (by id), with the formula of a pooled locus.
double pooled_haplotype_diversity(const std::vector<PopGenetics*>& pops) {
  // The keys are views and not copies of the ids, so the haplotype definitions have to stay in
  // place until the sums are done.
  FrequencyTally<std::string_view> tally;
  for (const PopGenetics* p : pops)
    for (long i = 0; i < p->hapl_list.count(); ++i)
      if (const HaploFreq* e = slot_at(p->hapl_list, i); e && e->def)
        tally.add(e->def->id.view(), e->count, [](std::string_view a, std::string_view b) { return a == b; });
  const double N = tally.total;
  // Written as a negated comparison so that a NaN total also returns 0, along with an empty pool
  // and a single copy.
  if (!(N > 1.0)) return 0.0;
  double F = 0.0;
  for (double c : tally.counts) F += (c / N) * (c / N);
  return (1.0 - F) * N / (N - 1.0);
}

// The alleles of a pooled locus that the samples' counts take: never the missing-data
// allele, and the DNA ambiguity codes, missing too, only when missing data count.
long counted_alleles(TAlleleDB& db, int k, char missing, bool with_missing) {
  const bool dna = data_type_code == DNA;
  long T = 0;
  // The count is ignored, so a record entered with count 0 is still an allele here. With '?' as
  // the missing mark, the DNA names '?', 'A' and 'R' give 2 when missing data count and 1 when
  // they do not.
  for_each_allele_count(db, k, [&](std::string_view name, double) {
    if (!name.empty() && name[0] == missing) return;
    if (with_missing || is_known_allele(name, missing, dna)) ++T;
  });
  return T;
}

// DNA samples report sites with substitutions, so this row agrees with the substitution-site row
// of the molecular diversity table. Other types report polymorphic loci.
double polymorphic_count(const PopGenetics& p) {
  if (data_type_code == DNA)
    if (const auto* d = dynamic_cast<const PopulDNA*>(&p)) return d->sites_with_substitutions;
  return p.num_polymorphic_loci;
}

}  // namespace

// Besides printing, this fills the values, mean and s.d. of S; its total is set later by
// write_molecular_diversity_table.
void write_basic_indices(WithinSummary& s) {
  std::ostream& o = s.table.out;
  const int L = s.table.line_length(44);
  s.open_table("Basic", "Basic indices", "\n----------------\nBasic properties\n", nullptr, nullptr);
  write_dash_line(o, L);
  s.table.header("Statistics", 20);
  write_dash_line(o, L);
  // These settings stay on the stream after the table, so later output that does not set its own
  // notation inherits them.
  o << std::fixed << std::showpoint << std::right << std::setprecision(5);
  // Zero loci is taken as not counted yet. This has to come before the rows below, which read the
  // numbers of loci from the samples.
  for (PopGenetics* p : s.pops)
    if (p->num_loci == 0) p->count_loci();
  s.table.integer_row("No. of gene copies", 20, s.per_sample([](const PopGenetics& p) { return p.sample_size; }), 3);
  o << '\n';
  s.table.integer_row("No. of loci", 20, s.per_sample([](const PopGenetics& p) { return double(p.num_loci); }), 3);
  o << '\n';
  s.table.integer_row("No. of usable loci", 20,
                      s.per_sample([](const PopGenetics& p) { return double(p.num_usable_loci); }), 3);
  o << '\n';
  SumStatFamily& S = s.www.sum_stats().S;
  empty_values(S.values);
  empty_values(S.sd_values);
  const std::vector<double> polym = s.per_sample(polymorphic_count);
  for (double v : polym) S.values.add(v);
  const MeanSd r = s.table.integer_row("No. of polym. loci", 20, polym, 3);
  o << '\n';
  S.mean = r.mean;
  S.sd = r.sd;
  write_dash_line(o, L);
}

// Each locus row shows the samples' heterozygosities, their mean and s.d., and the heterozygosity
// of the pooled copies. The closing rows use the samples' stored means, and H receives either
// these or the haplotype-level gene diversity, depending on the phase.
void write_heterozygosity_table(WithinSummary& s) {
  std::ostream& o = s.table.out;
  const int L = s.table.line_length(42);
  s.open_table("het", "Heterozygosity", "\n-----------------------\nExpected heterozygosity", "sumExpHeterozygosity",
               "heteroz");
  write_dash_line(o, L);
  s.table.header("Locus#", 6, "Tot. Het.");
  write_dash_line(o, L);
  o << std::fixed << std::setprecision(5);
  MeanSdSums tot;
  // The copies of genotypes pooled so far are those read before the merge. The pooled
  // samples of the group pass are made of the genotypes as read, and all of that pass
  // reads them so.
  std::optional<TAlleleDB> merged;
  if (s.phase_known && s.www.GenotypicData != 0 && s.www.InferHaplotypeDefinitionFromDistanceMatrix != 0 &&
      !s.samples.group_level) {
    merged.emplace();
    pool_merged_gene_copies(s.pops, s.num_loci, s.samples.profile.MissingData, *merged);
  }
  // The reference may point into merged, which is declared in the function's own scope so that it
  // lives through the whole loop.
  TAlleleDB& pooled = merged ? *merged : s.www.pooled_alleles();
  // LocusRows numbers the rows itself, from 1 in a field of 6 that matches the header, so the text
  // built for a row must not contain the locus number.
  LocusRows rows(o, 1, 6);
  PlainPatternValues<double> diversities;
  for (int k = 0; k < s.num_loci; ++k) {
    const std::span<const double> cells =
        s.per_sample_row([k](const PopGenetics& p) { return entry(p.locus_exp_het, k); });
    // These flags decide which samples enter the mean and s.d. of the row; a sample whose flag is
    // off still has its value printed.
    const std::span<const std::uint8_t> typed = s.typed_at(k);
    const double t = diversities.at(pooled, k, [&] { return pooled_gene_diversity(pooled, k); });
    rows.row(cells, t, typed, [&](std::string& text) {
      s.table.double_cells(text, cells, 5, 5, SummaryTable::NaRule::none, typed);
      append_fixed_cell(text, t, 12, 5);
      text += '\n';
    });
    // Loci without pooled diversity are left out of the total's mean: totals 0.5, 0 and 0.3 give
    // 0.4 over two loci, not 0.26667 over three.
    if (t != 0.0) tot.add(t);
  }
  // The rows wait in a buffer inside LocusRows; without the flush the dash line and the means
  // would come out ahead of them.
  rows.flush();
  if (tot.m > 0) write_dash_line(o, L);
  const int nl = s.num_loci;
  // Data without loci have no average over loci, so the gene diversity of the whole haplotypes
  // takes its place.
  const std::vector<double> means =
      s.per_sample([nl](const PopGenetics& p) { return nl == 0 ? p.gene_diversity : p.mean_exp_het; });
  const MeanSd row = s.table.double_row("Mean", 6, means, 5, 5);
  MeanSd t = tot.result();
  if (data_type_code == FREQUENCY) t.mean = pooled_haplotype_diversity(s.pops);
  o << std::setw(12) << t.mean << '\n';
  SumStatFamily& H = s.www.sum_stats().H;
  empty_values(H.values);
  empty_values(H.sd_values);
  // With known phase the haplotype is the unit, so its gene diversity and s.d. are stored;
  // otherwise the locus mean and the s.d. over loci are. The family's mean and s.d. below follow
  // the same choice.
  for (std::size_t i = 0; i < s.pops.size(); ++i) {
    H.values.add(s.phase_known ? s.pops[i]->gene_diversity : means[i]);
    H.sd_values.add(s.phase_known ? s.pops[i]->gene_diversity_sd : s.pops[i]->sd_exp_het);
  }
  const MeanSd gd = mean_sd_of(s.per_sample([](const PopGenetics& p) { return p.gene_diversity; }));
  H.mean = s.phase_known ? gd.mean : row.mean;
  H.sd = s.phase_known ? gd.sd : row.sd;
  // Taken after the replacement for frequency data above, so that the stored total is the printed
  // one.
  H.total = t.mean;
  if (nl != 0) {
    s.table.double_row("s.d.", 6, s.per_sample([](const PopGenetics& p) { return p.sd_exp_het; }), 5, 5);
    o << std::setw(12) << t.sd << '\n';
  }
  write_dash_line(o, L);
  s.close_element("sumExpHeterozygosity");
}

// Turns heterozygosity into theta by inverting the expected value under each model. A
// heterozygosity of 0.5 gives 1 / 0.5 - 1 = 1 under the infinite-allele model and (1 / 0.25 - 1) /
// 2 = 1.5 under the stepwise model, which is used for microsatellites.
void write_theta_h_table(WithinSummary& s) {
  std::ostream& o = s.table.out;
  const bool microsat = data_type_code == MICROSAT;
  const int L = s.table.line_length(30);
  s.open_table("thetaH", "Theta(H)",
               microsat ? "\n------------------------------------------\nTheta(H) under the stepwise mutation model"
                        : "\n----------------------------------------\nTheta(H) under the infinite-allele model",
               "sumThetaH", "thetaH");
  write_dash_line(o, L);
  s.table.header("Locus#", 6);
  write_dash_line(o, L);
  o << std::fixed << std::setprecision(5);
  const int W = s.table.width();
  std::string lines;
  for (int k = 0; k < s.num_loci; ++k) {
    append_integer_cell(lines, k + 1, 6);
    MeanSdSums sums;
    const std::span<const std::uint8_t> typed = s.typed_at(k);
    for (std::size_t i = 0; i < s.pops.size(); ++i) {
      const double h = entry(s.pops[i]->locus_exp_het, k);
      // At 0 the stepwise theta carries no information, and at 1 the formula divides by zero. Such
      // cells show N.A., and the jump also keeps them out of the row's mean.
      if (microsat && !(h > 0.0 && h < 1.0)) {
        append_text_cell(lines, "N.A.", W);
        continue;
      }
      const double theta = microsat ? (1.0 / ((1.0 - h) * (1.0 - h)) - 1.0) / 2.0 : 1.0 / (1.0 - h) - 1.0;
      append_fixed_cell(lines, theta, W, 5);
      // A sample not flagged as typed at this locus has its theta printed but not averaged.
      if (typed[i]) sums.add(theta);
    }
    // With no value added there is no mean to show, so both summary columns read N.A.
    if (sums.m == 0) {
      append_text_cell(lines, "N.A.", 12);
      append_text_cell(lines, "N.A.", 12);
    } else {
      const MeanSd r = sums.result();
      append_fixed_cell(lines, r.mean, 12, 5);
      append_fixed_cell(lines, r.sd, 12, 5);
    }
    lines += '\n';
    write_lines(o, lines, table_piece);
  }
  // Writes the lines still held in the string; it must come before the dash line that goes
  // straight to the stream.
  write_lines(o, lines);
  write_dash_line(o, L);
  // Theta is computed from the mean heterozygosity and is not the average of the column above.
  // Under the infinite-allele model, heterozygosities 0.2 and 0.6 have thetas 0.25 and 1.5,
  // averaging 0.875, while their mean of 0.4 gives 0.66667. The stepwise form returns 9999 for a
  // mean of 1 instead of dividing by zero.
  s.table.double_row("Theta from\nMean H", 6, s.per_sample([microsat](const PopGenetics& p) {
    const double hm = p.mean_exp_het;
    if (!microsat) return 1.0 / (1.0 - hm) - 1.0;
    return hm == 1.0 ? 9999.0 : (1.0 / ((1.0 - hm) * (1.0 - hm)) - 1.0) / 2.0;
  }), 5, 5);
  o << '\n';
  write_dash_line(o, L);
  s.close_element("sumThetaH");
}

// Prints the number of alleles per locus and sample beside the number in the pooled copies, leaves
// the pooled numbers in total_allele_counts, and fills K.
void write_num_alleles_table(WithinSummary& s) {
  std::ostream& o = s.table.out;
  const int L = s.table.line_length(42);
  s.open_table("numAll", "No. of alleles", "\n-----------------\nNumber of alleles", "sumNumAlleles", "numAlleles");
  write_dash_line(o, L);
  s.table.header("Locus#", 6, "Tot. number");
  write_dash_line(o, L);
  o << std::fixed;
  const char missing = s.samples.profile.MissingData;
  MeanSdSums all, above_one;
  // Refilled with one entry per locus, in locus order, so position k belongs to locus k. Clearing
  // it first keeps a repeated call from appending.
  s.total_allele_counts.clear();
  // A negative number of loci would become a huge unsigned size, hence the lower bound of 0.
  s.total_allele_counts.reserve(static_cast<std::size_t>(std::max(s.num_loci, 0)));
  LocusRows rows(o, 1, 6);
  TAlleleDB& pooled = s.www.pooled_alleles();
  const bool with_missing = s.www.ComputeMissDataFreq != 0;
  PlainPatternValues<long> alleles;
  for (int k = 0; k < s.num_loci; ++k) {
    const std::span<const double> cells =
        s.per_sample_row([k](const PopGenetics& p) { return entry(p.locus_num_alleles, k); });
    const std::span<const std::uint8_t> typed = s.typed_at(k);
    const long T = alleles.at(pooled, k, [&] { return counted_alleles(pooled, k, missing, with_missing); });
    rows.row(cells, static_cast<double>(T), typed, [&](std::string& text) {
      s.table.integer_cells(text, cells, 3, typed);
      append_integer_cell(text, T, 12);
      text += '\n';
    });
    s.total_allele_counts.push_back(static_cast<double>(T));
    all.add(static_cast<double>(T));
    // Kept apart for DNA, where most sites may have one allele and would pull the average towards
    // 1: totals 1, 1, 2 and 4 average 2 over all loci and 3 over those with more than one.
    if (T > 1) above_one.add(static_cast<double>(T));
  }
  rows.flush();
  if (s.num_loci != 0) write_dash_line(o, L);
  const MeanSd row = s.table.double_row(
      "Mean", 6, s.per_sample([](const PopGenetics& p) { return p.mean_num_alleles; }), 3, 3);
  const MeanSd t_all = all.result(), t_above = above_one.result();
  o << std::setw(12) << t_all.mean << '\n';
  SumStatFamily& K = s.www.sum_stats().K;
  empty_values(K.values);
  empty_values(K.sd_values);
  // With known phase the value is the length of the sample's haplotype list, a plain count, so its
  // s.d. is entered as 0.
  for (const PopGenetics* p : s.pops) {
    K.values.add(s.phase_known ? static_cast<double>(p->hapl_list.count()) : p->mean_num_alleles);
    K.sd_values.add(s.phase_known ? 0.0 : p->sd_num_alleles);
  }
  const MeanSd distinct =
      mean_sd_of(s.per_sample([](const PopGenetics& p) { return static_cast<double>(p.hapl_list.count()); }));
  K.mean = s.phase_known ? distinct.mean : row.mean;
  K.sd = s.phase_known ? distinct.sd : row.sd;
  if (s.phase_known) {
    // The total is the number of haplotypes in the shared database, not the sum over samples, so a
    // haplotype found in several samples is not added up again.
    s.samples.nb_distinct_haplotypes = static_cast<int>(s.haplo_db.haplotypes.count());
    K.total = s.samples.nb_distinct_haplotypes;
  } else {
    K.total = data_type_code == DNA ? t_above.mean : t_all.mean;
  }
  if (s.num_loci != 0) {
    s.table.double_row("s.d.", 6, s.per_sample([](const PopGenetics& p) { return p.sd_num_alleles; }), 3, 3);
    o << std::setw(12) << (data_type_code == DNA ? t_above.sd : t_all.sd) << '\n';
  }
  write_dash_line(o, L);
  s.close_element("sumNumAlleles");
}
