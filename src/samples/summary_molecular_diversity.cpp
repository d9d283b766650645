/*
 * Writes the molecular diversity table, with one column per sample: for DNA, counts of
 * substitution types and sites and the Pi row, then whichever theta estimates the settings ask
 * for. Sites polymorphic over the pooled samples are counted first, because the total is printed
 * inside the DNA block and stored again after it. Private sites are recounted on the sample
 * objects just before their row reads them. Besides printing, the code passes the private-site
 * counts, the Pi values and the pooled total to the shared summary statistics, so printed and
 * stored numbers come from the same vectors.
 */
#include <iomanip>
#include <string>
#include <vector>

#include "datatypes/haplotype_list.h"
#include "datatypes/popul_dna.h"
#include "datatypes/popul_rflp.h"
#include "datatypes/substitution_site_marks.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "output/sum_stats.h"
#include "samples/pooled_substitution_sites.h"
#include "samples/samples.h"
#include "samples/within_summary.h"
#include "stats/locus_diversity.h"
#include "stats/pop_genetics.h"

namespace {

using Na = SummaryTable::NaRule;

// Hands the vector's own capacity back to resize, or 10 when it has none yet, ahead of the add
// calls that refill it.
void empty_values(my_vector<double>& v) { v.resize(v.capacity() > 0 ? v.capacity() : 10); }

// A site past the end of the vector counts as not flagged, so a sample whose flag vector is
// shorter than the list of marks, or empty, needs no check by the caller.
template <class T>
bool flag_at(const std::vector<T>& v, std::size_t s) {
  return s < v.size() && v[s] != 0;
}

// Sites polymorphic over the samples of the pass taken together, fixed differences
// between samples included, by the rule of each sample's own count.
int total_substitution_sites(const WithinSummary& s) {
  if (s.pops.empty()) return 0;
  // The first sample's settings and class decide the rules for the whole pool, so the samples of a
  // pass are taken to share their missing-data mark and weights.
  const PopGenetics& first = *s.pops.front();
  SubstitutionRules rules;
  rules.missing = first.profile.MissingData;
  rules.dna = data_type_code == DNA;
  if (const auto* d = dynamic_cast<const PopulDNA*>(&first)) {
    // A kind of change with weight zero is switched off, so it cannot make a site polymorphic in
    // the pooled count.
    rules.transitions = d->transition_weight > 0.0;
    rules.transversions = d->transversion_weight > 0.0;
  } else if (const auto* r = dynamic_cast<const PopulRFLP*>(&first)) {
    rules.deletions = r->deletion_weight > 0.0;
  }
  std::vector<SiteSample> samples;
  samples.reserve(s.pops.size());
  // Pairs a sample's haplotype definitions with its own locus_usable flags, so a locus may be
  // usable in one sample and not in another.
  for (const PopGenetics* p : s.pops) samples.push_back({list_definitions(*p), p->locus_usable});
  return pooled_substitution_sites(samples, substitution_site_marks.size(), rules);
}

// The pointer to member lets one function serve the whole list of count rows. A sample that is not
// PopulDNA gives 0 instead of failing.
int dna_int(const PopGenetics& p, int PopulDNA::*member) {
  const auto* d = dynamic_cast<const PopulDNA*>(&p);
  return d ? d->*member : 0;
}

}  // namespace

// Adds one to a sample's num_private_sites for a marked site where that sample alone has a
// transition or transversion flag. The counts stay as they were when the data are not DNA, there
// are no DNA samples, or the first one has a transition weight of zero.
void Samples::count_private_sites() {
  if (data_type_code != DNA || populations.count() == 0) return;
  std::vector<PopulDNA*> dna;
  for (long i = 0; i < populations.count(); ++i)
    if (auto* d = dynamic_cast<PopulDNA*>(populations[i])) dna.push_back(d);
  if (dna.empty() || dna.front()->transition_weight == 0.0) return;
  // The counters live on the samples and the table may be written again, so without this reset a
  // second call would add to the first one's counts.
  for (PopulDNA* d : dna) d->num_private_sites = 0;
  for (std::size_t site = 0; site < substitution_site_marks.size(); ++site) {
    if (!substitution_site_marks[site]) continue;
    // Holds the last flagged sample, which is the sole one just when count ends at 1. Flags 0, 1,
    // 0 give count 1 and credit the second sample; flags 1, 1, 0 give count 2 and credit nobody.
    PopulDNA* only = nullptr;
    int count = 0;
    for (PopulDNA* d : dna)
      if (flag_at(d->site_transition, site) || flag_at(d->site_transversion, site)) {
        ++count;
        only = d;
      }
    if (count == 1) ++only->num_private_sites;
  }
}

void write_molecular_diversity_table(WithinSummary& s) {
  std::ostream& o = s.table.out;
  const int L = s.table.line_length(49);
  const bool dna = data_type_code == DNA;
  s.open_table("moldiv", "Molecular diversity", "\n---------------------------\nMolecular diversity indexes",
               "sumMolecDivIndexes", "moldiv");
  write_dash_line(o, L);
  s.table.header("Statistics", 25);
  write_dash_line(o, L);
  const int total_sites = total_substitution_sites(s);
  if (dna) {
    // Has to run before the private-site row below, which reads the counters it fills.
    s.samples.count_private_sites();
    struct IntRow {
      const char* label;
      int PopulDNA::*member;
    };
    const IntRow rows[] = {{"No. of transitions", &PopulDNA::num_transitions},
                           {"No. of transversions", &PopulDNA::num_transversions},
                           {"No. of substitutions", &PopulDNA::num_substitutions},
                           {"No. of indels", &PopulDNA::num_indels},
                           {"No. of ts. sites", &PopulDNA::sites_with_transitions},
                           {"No. of tv. sites", &PopulDNA::sites_with_transversions},
                           {"No. of subst. sites", &PopulDNA::sites_with_substitutions}};
    for (const IntRow& r : rows) {
      s.table.integer_row(r.label, 25, s.per_sample([&r](const PopGenetics& p) { return double(dna_int(p, r.member)); }), 3);
      // The row functions end no line, so the pooled total can still be put on the
      // substitution-site row before the line break.
      if (r.member == &PopulDNA::sites_with_substitutions) o << "  Total:" << std::setw(12) << total_sites;
      o << '\n';
    }
    empty_values(s.www.sum_stats().private_S_values);
    const std::vector<double> priv = s.per_sample([](const PopGenetics& p) { return double(p.num_private_sites); });
    for (double v : priv) s.www.sum_stats().private_S_values.add(v);
    s.table.integer_row("No. private subst. sites", 25, priv, 3);
    o << '\n';
    s.table.integer_row("No. of indel sites", 25,
                        s.per_sample([](const PopGenetics& p) { return double(dna_int(p, &PopulDNA::sites_with_indels)); }), 3);
    o << '\n';
    const std::vector<double> pi = s.per_sample([](const PopGenetics& p) { return p.mean_pairwise_diff; });
    // The -1 makes the cells use the stream's current precision, which the integer row just above
    // left at 3. The mean and s.d. get 5 decimals, and the stream stays at 5 afterwards.
    const MeanSd r = s.table.double_row("Pi", 25, pi, -1, 5);
    o << "\n\n";
    empty_values(s.www.sum_stats().PI.values);
    for (double v : pi) s.www.sum_stats().PI.values.add(v);
    s.www.sum_stats().PI.mean = r.mean;
    s.www.sum_stats().PI.sd = r.sd;
  }
  // Set for every data type, not just DNA. The per-sample values, mean and s.d. of this family are
  // filled by write_basic_indices.
  s.www.sum_stats().S.total = total_sites;
  const int theta = s.www.ComputeTheta;
  // For DNA the Pi row has already been printed, so no theta row counts as the first one.
  bool first_row = !dna;
  // Prints one estimate with 5 decimals, except that the first row of non-DNA data takes its cell
  // decimals from the stream unless own_decimals is set. Na::full shows a negative estimate as
  // N.A. and then blanks the row's mean and s.d. too.
  auto theta_row = [&](const char* label, double (*value)(const PopGenetics&), bool own_decimals = false) {
    s.table.double_row(label, 25, s.per_sample(value), first_row && !own_decimals ? -1 : 5, 5, Na::full);
    o << '\n';
    first_row = false;
  };
  if ((theta & THETA_K) && s.phase_known) {
    theta_row("Theta_k", [](const PopGenetics& p) { return p.theta_k; }, true);
    theta_row("Theta_k_lower", [](const PopGenetics& p) { return p.theta_k_low; });
    theta_row("Theta_k_upper", [](const PopGenetics& p) { return p.theta_k_high; });
  }
  if (theta & THETA_HOM) {
    theta_row("Theta_H", [](const PopGenetics& p) { return p.theta_hom; });
    theta_row("s.d. Theta_H", [](const PopGenetics& p) { return p.theta_hom_sd; });
  }
  if (dna || data_type_code == RFLP) {
    if (theta & THETA_S) {
      theta_row("Theta_S", [](const PopGenetics& p) { return p.theta_s; });
      theta_row("s.d. Theta_S", [](const PopGenetics& p) { return p.theta_s_sd; });
    }
    if (theta & THETA_PI) {
      theta_row("Theta_pi", [](const PopGenetics& p) { return p.theta_pi; });
      theta_row("s.d. Theta_pi", [](const PopGenetics& p) { return p.theta_pi_sd; });
    }
  }
  s.close_element("sumMolecDivIndexes");
  write_dash_line(o, L);
}
