#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "core/phase_clock.h"
#include "input/haplo_def.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "output/table_cells.h"
#include "popdata/known_allele.h"
#include "popdata/pop_haplotype.h"
#include "popdata/slot_access.h"
#include "stats/haplotype_list_columns.h"
#include "stats/locus_diversity.h"
#include "stats/locus_records.h"
#include "stats/mean_allele_sizes.h"
#include "stats/plain_locus_outcomes.h"
#include "stats/pop_genetics.h"

namespace {

// Distinct known alleles of one locus in order of first appearance, with counts (an
// allele of a locus kept without records is the only one of its locus). One tally
// serves every locus in turn: clear() keeps the room.
struct LocusTally {
  std::vector<RecordCount> known;
  std::int64_t n = 0;

  void clear() {
    known.clear();
    n = 0;
  }
  void add(const RecordCount& r) {
    n += r.count;
    for (RecordCount& a : known)
      if (a.record == r.record) {
        a.count += r.count;
        return;
      }
    known.push_back(r);
  }
  void add(TAllele* a, std::int64_t c) { add(RecordCount{a, c}); }
  std::size_t size() const { return known.size(); }
  double sum_sq() const {
    double s = 0.0;
    for (const RecordCount& a : known) s += static_cast<double>(a.count) * static_cast<double>(a.count);
    return s;
  }
};

// Frequencies of the tally's alleles at locus k into `f`, also stored into the sample's
// entries (through `columns` for an allele without record); false where one could not
// be stored.
bool tally_frequencies(const LocusTally& t, int sample, std::vector<double>& f, const HaplotypeListColumns* columns,
                       std::size_t k) {
  f.assign(t.size(), 0.0);
  if (t.known.empty() || t.n <= 0) return true;
  bool stored = true;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const RecordCount& a = t.known[i];
    f[i] = static_cast<double>(a.count) / static_cast<double>(t.n);
    if (a.record)
      stored = store_sample_frequency(*a.record, sample, f[i]) && stored;
    else if (columns)
      stored = columns->store_frequency(k, a, sample, f[i]) && stored;
  }
  return stored;
}

// What a locus enters into the per-locus lists (the sizes for microsatellites only).
struct LocusValues {
  int num_alleles = 0;
  int gene_copies = 0;
  double obs_het = 0.0;
  double exp_het = 0.0;
  AlleleSizeSummary sizes;
};

int clamp_int(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void separator(std::ostream& out, bool microsat) { out << std::string(microsat ? 69 : 49, '-') << '\n'; }

// Shared part of both per-locus operations: resets the lists, walks the loci with the
// given per-locus tally, and sets the summary values; writes the table when asked.
class LocusStatsRun {
 public:
  LocusStatsRun(PopGenetics& p, TAlleleDB& pooled, bool genotypic, bool microsat_values)
      : p_(p), pooled_(pooled), genotypic_(genotypic), microsat_(microsat_values) {}

  int prepare() {
    const int L = p_.num_loci ? p_.num_loci : p_.count_loci();
    p_.locus_gene_copies.resize(L);
    p_.locus_num_alleles.resize(L);
    p_.locus_obs_het.resize(genotypic_ ? L : 0);  // haplotypes have no observed heterozygosity
    p_.locus_exp_het.resize(L);
    if (data_type_code == MICROSAT) {
      p_.locus_allele_range.resize(L);
      p_.locus_gw_index.resize(L);
      p_.locus_min_allele_size.resize(L);
      p_.locus_max_allele_size.resize(L);
      p_.mean_allele_sizes.resize(L);
    }
    if (pooled_.num_loci() == 0) pooled_.clear();
    return L;
  }

  // The locus's values from its tally, entered into the lists; its frequencies are
  // stored into the sample's entries, `stored` cleared where one could not be.
  LocusValues finish_locus(const LocusTally& t, double obs_het, bool& stored,
                           const HaplotypeListColumns* columns = nullptr, std::size_t k = 0) {
    stored = tally_frequencies(t, p_.number, freqs_, columns, k);
    LocusValues v;
    v.num_alleles = static_cast<int>(t.size());
    v.gene_copies = clamp_int(t.n);
    v.obs_het = obs_het;
    v.exp_het = expected_heterozygosity(t.n, t.sum_sq());
    if (microsat_) {
      sizes_.clear();
      for (const RecordCount& a : t.known) sizes_.push_back(allele_size(std::string(a.name())));
      v.sizes = summarize_allele_sizes(sizes_, freqs_);
    }
    add(v);
    return v;
  }
  void add(const LocusValues& v) {
    p_.locus_num_alleles.add(v.num_alleles);
    p_.locus_gene_copies.add(v.gene_copies);
    if (genotypic_) p_.locus_obs_het.add(v.obs_het);
    p_.locus_exp_het.add(v.exp_het);
    if (!microsat_) return;
    p_.locus_min_allele_size.add(v.sizes.min_size);
    p_.locus_max_allele_size.add(v.sizes.max_size);
    p_.mean_allele_sizes.add(v.sizes.mean_size);
    p_.locus_allele_range.add(clamp_int(v.sizes.range));
    p_.locus_gw_index.add(v.sizes.gw_index);
  }

  // Whether locus k is one of the polymorphic loci of the table and of the means over
  // them. DNA genotypes of unknown phase take the sites at which the sample shows two
  // known bases: the site flags leave out a site with more missing data than
  // AllowedLevelOfMissingData, which a typed-in-part locus of other data keeps, and
  // count an ambiguity code as a base of its own.
  bool polymorphic(int k, bool dna_genotypic) const {
    if (dna_genotypic) return p_.locus_num_alleles[k] > 1;
    return k < static_cast<int>(p_.polymorphic_loci.size()) && p_.polymorphic_loci[k];
  }

  // The table (when `out` is given) and the summary values.
  void conclude(std::ostream* out, bool layout, int L) {
    const bool dna_genotypic = genotypic_ && data_type_code == DNA;
    MeanSdSums n_p, a_p, ho_p, he_p, r_p, gw_p;  // over polymorphic loci
    MeanSdSums n_all;                             // over all loci
    // A sample's means of alleles and heterozygosity leave out the loci where it has
    // no known gene copy: an untyped locus is no locus of one allele and H 0.
    MeanSdSums a_typed, he_typed;
    int first_typed_alleles = 0;
    int np = 0;
    const bool ms_cols = microsat_ && layout;
    if (out) {
      std::ostream& o = *out;
      o << std::fixed << std::showpoint << std::right << std::setprecision(5);
      o << "\n\nResults are only shown for polymorphic loci\n";
      if (layout) separator(o, ms_cols);
      o << std::setw(16) << "Num.\n" << std::setw(15) << "gene" << std::setw(9) << "Num.";
      if (genotypic_)
        o << std::setw(12) << "Obs." << std::setw(10) << "Exp.";
      else
        o << std::setw(12) << "Exp.";
      if (ms_cols) o << std::setw(10) << "Allelic" << std::setw(11) << "G-W";
      o << '\n' << std::setw(6) << "Locus#" << std::setw(10) << "copies" << std::setw(10) << "alleles";
      if (genotypic_) o << std::setw(10) << "Het.";
      o << std::setw(10) << "Het";
      if (ms_cols) o << std::setw(10) << "range" << std::setw(12) << "stat.";
      o << '\n';
      if (layout) separator(o, ms_cols);
    }
    std::string lines;
    for (int k = 0; k < L; ++k) {
      const double n = p_.locus_gene_copies[k], a = p_.locus_num_alleles[k], he = p_.locus_exp_het[k];
      n_all.add(n);
      if (n > 0) {
        if (a_typed.m == 0) first_typed_alleles = p_.locus_num_alleles[k];
        a_typed.add(a);
        he_typed.add(he);
      }
      if (!polymorphic(k, dna_genotypic)) continue;
      ++np;
      n_p.add(n);
      a_p.add(a);
      he_p.add(he);
      if (genotypic_) ho_p.add(p_.locus_obs_het[k]);
      if (microsat_) {
        r_p.add(p_.locus_allele_range[k]);
        gw_p.add(p_.locus_gw_index[k]);
      }
      if (!out) continue;
      append_integer_cell(lines, k + 1, 6);
      append_integer_cell(lines, p_.locus_gene_copies[k], 10);
      append_integer_cell(lines, p_.locus_num_alleles[k], 10);
      if (genotypic_) append_fixed_cell(lines, p_.locus_obs_het[k], 10, 5);
      append_fixed_cell(lines, he, 10, 5);
      if (ms_cols) {
        append_integer_cell(lines, p_.locus_allele_range[k], 10);
        append_fixed_cell(lines, p_.locus_gw_index[k], 12, 5);
      }
      lines += '\n';
      write_lines(*out, lines, table_piece);
    }
    if (out) write_lines(*out, lines);
    const MeanSd mn = n_p.result(), ma = a_p.result(), mho = ho_p.result(), mhe = he_p.result(), mr = r_p.result(),
                 mgw = gw_p.result();
    if (out) {
      std::ostream& o = *out;
      if (layout) separator(o, ms_cols);
      if (np > 0 && L > 1) {
        auto row = [&](const char* label, double vn, double va, double vho, double vhe, double vr, double vgw) {
          o << std::setw(6) << label << std::setprecision(3) << std::setw(10) << vn << std::setw(10) << va
            << std::setprecision(5);
          if (genotypic_) o << std::setw(10) << vho;
          o << std::setw(10) << vhe;
          if (ms_cols) o << std::setprecision(3) << std::setw(10) << vr << std::setprecision(5) << std::setw(12) << vgw;
          o << '\n';
        };
        row("Mean", mn.mean, ma.mean, mho.mean, mhe.mean, mr.mean, mgw.mean);
        row("s.d.", mn.sd, ma.sd, mho.sd, mhe.sd, mr.sd, mgw.sd);
        if (layout) separator(o, ms_cols);
        o << '\n';
      } else {
        o << '\n';
      }
    }
    if (np > 0 && L > 1) {
      const MeanSd he = he_typed.result(), a = a_typed.result(), n = n_all.result();
      p_.mean_exp_het = dna_genotypic ? mhe.mean : he.mean;
      p_.sd_exp_het = dna_genotypic ? mhe.sd : he.sd;
      p_.mean_num_alleles = dna_genotypic ? ma.mean : a.mean;
      p_.sd_num_alleles = dna_genotypic ? ma.sd : a.sd;
      p_.mean_gene_copies = n.mean;
      p_.sd_gene_copies = n.sd;
      if (microsat_) {
        p_.mean_allele_range = mr.mean;
        p_.sd_allele_range = mr.sd;
        p_.mean_gw_index = mgw.mean;
        p_.sd_gw_index = mgw.sd;
      }
    } else {
      p_.mean_exp_het = he_p.sum;
      p_.mean_num_alleles = first_typed_alleles;
      p_.mean_gene_copies = n_p.sum;
      p_.sd_exp_het = p_.sd_num_alleles = p_.sd_gene_copies = 0.0;
      if (microsat_) {
        p_.mean_allele_range = r_p.sum;
        p_.mean_gw_index = gw_p.sum;
        p_.sd_allele_range = p_.sd_gw_index = 0.0;
      }
    }
  }

 private:
  PopGenetics& p_;
  TAlleleDB& pooled_;
  bool genotypic_;
  bool microsat_;
  // Room reused from locus to locus.
  std::vector<double> freqs_;
  std::vector<int> sizes_;
};

}  // namespace

void PopGenetics::print_locus_stats_genotypic(TPhenDB&, std::ostream& out, settings& www, bool layout1, bool layout2,
                                              bool print) {
  const PhaseScope phase(Phase::locus_tables);
  if (data_type_code == FREQUENCY) return;
  const bool layout = layout1 || layout2;
  LocusStatsRun run(*this, www.pooled_alleles(), true, data_type_code == MICROSAT && layout);
  const int L = run.prepare();
  const char missing = profile.MissingData;
  const bool dna = data_type_code == DNA;
  const auto known = [missing, dna](const TAllele& a) { return is_known_allele(a.name.view(), missing, dna); };
  LocusRecords seen;
  LocusTally t;
  for (int k = 0; k < L; ++k) {
    seen.clear();
    t.clear();
    std::int64_t individuals = 0, heterozygotes = 0;
    for (long p = 0; p < phen_db.phenotypes.count(); ++p) {
      const TPhenotype* ph = slot_at(phen_db.phenotypes, p);
      if (!ph) continue;
      const std::int64_t c = static_cast<std::int64_t>(ph->count);
      TAllele* a1 = ph->pseudo_hapl1 ? ph->pseudo_hapl1->allele(k) : nullptr;
      TAllele* a2 = ph->pseudo_hapl2 ? ph->pseudo_hapl2->allele(k) : nullptr;
      const bool k1 = a1 && seen.add(a1, c, known);
      const bool k2 = a2 && seen.add(a2, c, known);
      if (k1 && k2) {
        individuals += c;
        if (a1 != a2) heterozygotes += c;
      }
    }
    // Counts are whole numbers: entered per record rather than per entry, they sum alike.
    for (std::size_t i = 0; i < seen.records.size(); ++i) {
      enter_pooled(www.pooled_alleles(), k, RecordCount{seen.records[i], 0},
                   seen.known[i] ? static_cast<double>(seen.counts[i]) : 0.0);
      if (seen.known[i]) t.add(seen.records[i], seen.counts[i]);
    }
    const double obs = individuals > 0 ? static_cast<double>(heterozygotes) / static_cast<double>(individuals) : 0.0;
    bool stored = true;
    run.finish_locus(t, obs, stored);
  }
  run.conclude(print ? &out : nullptr, layout, L);
}

void PopGenetics::print_locus_stats_haplotypic(std::ostream& out, settings& www, bool, bool, bool) {
  const PhaseScope phase(Phase::locus_tables);
  if (data_type_code == FREQUENCY) return;
  LocusStatsRun run(*this, www.pooled_alleles(), false, data_type_code == MICROSAT);
  const int L = run.prepare();
  const char missing = profile.MissingData;
  const bool dna = data_type_code == DNA;
  // Counts are whole numbers: entered per record rather than per entry, they sum alike.
  HaplotypeListColumns columns(hapl_list);
  TAlleleDB& pooled = www.pooled_alleles();
  // A locus that both databases keep without records (a monomorphic site) ends as the
  // earlier locus of the same start did.
  using Outcomes = PlainLocusOutcomes<LocusValues>;
  Outcomes outcomes;
  LocusTally t;
  for (int k = 0; k < L; ++k) {
    const auto at = static_cast<std::size_t>(k);
    const std::optional<HaplotypeListColumns::PlainLocus> plain = columns.plain_locus(at);
    const LocusPatterns::Id pooled_from = plain ? pooled.entry_pattern(k) : LocusPatterns::none;
    const Outcomes::Start start{plain ? plain->pattern : LocusPatterns::none, pooled_from,
                                plain ? plain->position : 0, plain ? plain->count : 0};
    if (pooled_from != LocusPatterns::none)
      if (const Outcomes::Outcome* o = outcomes.find(start)) {
        plain->database->set_plain_pattern(k, o->sample);
        pooled.set_plain_pattern(k, o->pooled);
        run.add(o->values);
        continue;
      }
    t.clear();
    for (const RecordCount& r : columns.at(at)) {
      const bool known = is_known_allele(r.name(), missing, dna);
      enter_pooled(pooled, k, r, known ? static_cast<double>(r.count) : 0.0);
      if (known) t.add(r);
    }
    bool stored = true;
    const LocusValues v = run.finish_locus(t, 0.0, stored, &columns, at);
    // An outcome that logged a frequency not stored is worked out again.
    if (pooled_from == LocusPatterns::none || !stored) continue;
    const Outcomes::Outcome o{plain->database->plain_pattern(k), pooled.plain_pattern(k), v};
    if (o.sample != LocusPatterns::none && o.pooled != LocusPatterns::none) outcomes.keep(start, o);
  }
  loci_taken_as_before = outcomes.counts().taken;
  run.conclude(&out, true, L);
}
