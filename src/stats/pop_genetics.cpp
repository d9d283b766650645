/*
 * Computes the statistics of one population sample by handing its counts, size and genealogy tree
 * to free functions and storing what comes back in members. Methods returning a pointer point into
 * the sample, so a later call can change the value behind it. Where a computation leaves an
 * optional result out, the member keeps its former value. The mismatch analysis starts from the
 * distance matrix or from ready pair counts, and both ways meet in mismatch_distribution.
 */
#include "stats/pop_genetics.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>

#include "alleles/allele.h"
#include "core/message_log.h"
#include "input/haplo_def.h"
#include "popdata/slot_access.h"
#include "simulation/mutation_state.h"
#include "simulation/tree_node.h"
#include "stats/bnum_mat.h"
#include "stats/ewens_probabilities.h"
#include "stats/gene_diversity.h"
#include "stats/mean_allele_sizes.h"
#include "stats/mismatch_distribution.h"
#include "stats/tajima_d.h"
#include "stats/theta_estimators.h"
#include "stats/theta_hom.h"
#include "stats/theta_k.h"

PopGenetics::PopGenetics() { init(); }

PopGenetics::~PopGenetics() {
  // A sample used for simulations leaves the shared hit counters sized for it.
  if (tree.sample_size() != 0) clear_site_hit_counts();
}

// Estimates and p-values that start at -1 can be told from a computed 0. The constructor does
// nothing but call this, so a new member needs its starting value here.
void PopGenetics::init() {
  Population::init();
  num_polymorphic_loci = 0;
  tajima_d = 0.0;
  tajima_d_p = -1.0;
  tajima_pi = 0.0;
  fu_fs = 0.0;
  fu_fs_p = -1.0;
  sum_sq_freq = 0.0;
  theta_k = theta_k_low = theta_k_high = -1.0;
  theta_s = theta_s_sd = -1.0;
  theta_hom = theta_hom_sd = -1.0;
  theta_pi = theta_pi_sd = -1.0;
  slatkin_test_on = 1;
  homozygosity = gene_diversity = -1.0;
  gene_diversity_sd = 0.0;
  slatkin_p = -1.0;
  list_sum_sq_freq = -1.0;
  ewens_mean_f = -1.0;
  ewens_p = -1.0;
  chakraborty_p = -1.0;
  slatkin_obs_stat = 0.0;
  reference_hapl_name = "";
  reference_hapl = "";
  locus_missing_freq.clear();
  missing_data_level = 0.0;
  locus_usable.clear();
  num_usable_loci = 0;
  num_loci = 0;
  max_pairwise_distance = 0;
  last_mismatch_class = 0;
  distance_matrix.reset();
  distance_triangle.reset();
  distance_rows.clear();
  num_simulated_mutations = 0;
  mean_pairwise_diff = mean_pairwise_diff_sd = 0.0;
  gibbs_sample.reset();
  mismatch_mean = mismatch_variance = mismatch_theta0 = mismatch_tau = 0.0;
  mismatch_raggedness = mismatch_chi2 = 0.0;
  mismatch_chi2_p = -1.0;
  mismatch_chi2_df = 0;
  mismatch_observed.clear();
  mismatch_expected.clear();
  mean_exp_het = sd_exp_het = mean_allele_range = sd_allele_range = 0.0;
  mean_gw_index = sd_gw_index = mean_mod_gw_index = sd_mod_gw_index = 0.0;
  mean_num_alleles = sd_num_alleles = mean_gene_copies = sd_gene_copies = 0.0;
  exp_num_alleles = 0.0;
  chakraborty_p_last = -1.0;
  ewens_beyond_limits = chakraborty_beyond_limits = false;
  mismatch_fit_values.fill(0.0);
  num_private_sites = 0;
}

// The plain numbers are copied first because that cannot fail; the containers and the matrix
// allocate, so they sit in the try block. If memory runs out there, the target keeps the new
// numbers with empty containers and no matrix, and the failure is reported, not thrown.
PopGenetics& PopGenetics::operator=(const PopGenetics& source) {
  // Without this test the reset of distance_matrix below would destroy the very matrix to be
  // copied.
  if (this == &source) return *this;
  Population::operator=(source);
  num_polymorphic_loci = source.num_polymorphic_loci;
  tajima_d = source.tajima_d;
  tajima_d_p = source.tajima_d_p;
  tajima_pi = source.tajima_pi;
  sum_sq_freq = source.sum_sq_freq;
  theta_k = source.theta_k;
  theta_k_low = source.theta_k_low;
  theta_k_high = source.theta_k_high;
  theta_s = source.theta_s;
  theta_s_sd = source.theta_s_sd;
  theta_hom = source.theta_hom;
  theta_hom_sd = source.theta_hom_sd;
  theta_pi = source.theta_pi;
  theta_pi_sd = source.theta_pi_sd;
  slatkin_test_on = source.slatkin_test_on;
  homozygosity = source.homozygosity;
  gene_diversity = source.gene_diversity;
  gene_diversity_sd = source.gene_diversity_sd;
  slatkin_p = source.slatkin_p;
  list_sum_sq_freq = source.list_sum_sq_freq;
  ewens_mean_f = source.ewens_mean_f;
  ewens_p = source.ewens_p;
  chakraborty_p = source.chakraborty_p;
  slatkin_obs_stat = source.slatkin_obs_stat;
  missing_data_level = source.missing_data_level;
  num_usable_loci = source.num_usable_loci;
  num_loci = source.num_loci;
  max_pairwise_distance = source.max_pairwise_distance;
  mean_pairwise_diff = source.mean_pairwise_diff;
  mean_pairwise_diff_sd = source.mean_pairwise_diff_sd;
  exp_num_alleles = source.exp_num_alleles;
  chakraborty_p_last = source.chakraborty_p_last;
  ewens_beyond_limits = source.ewens_beyond_limits;
  chakraborty_beyond_limits = source.chakraborty_beyond_limits;
  num_simulated_mutations = source.num_simulated_mutations;
  try {
    locus_missing_freq = source.locus_missing_freq;
    locus_usable = source.locus_usable;
    mismatch_observed = source.mismatch_observed;
    mismatch_expected = source.mismatch_expected;
    distance_matrix.reset();
    distance_rows = source.distance_rows;
    if (source.distance_matrix) {
      const RectMat& from = *source.distance_matrix;
      auto copy = std::make_unique<RectMat>(from.nrows(), from.ncols());
      copy->uniform = from.uniform;
      copy->diagonal = from.diagonal;
      copy->off_diagonal = from.off_diagonal;
      RectMat& readable = *source.distance_matrix;
      for (int i = 0; i < from.nrows(); ++i)
        for (int j = 0; j < from.ncols(); ++j) (*copy)(i, j) = readable(i, j);
      // Installed after the last element is copied, so a failed allocation cannot leave a
      // half-filled matrix.
      distance_matrix = std::move(copy);
    }
  } catch (const std::bad_alloc&) {
    locus_missing_freq.clear();
    locus_usable.clear();
    mismatch_observed.clear();
    mismatch_expected.clear();
    distance_matrix.reset();
    distance_rows.clear();
    message_log.report(MEMORY, "PopGenetics::operator=(const PopGenetics& P)", MessageCode::not_enough_memory);
  }
  return *this;
}

void PopGenetics::release_static_tables() { release_stirling_table(); }

int PopGenetics::count_loci() {
  // A non-zero count is returned as it stands, so after a change to the list num_loci must go back
  // to 0 to be worked out anew. The first haplotype speaks for the whole list.
  if (num_loci == 0) {
    const HaploFreq* first = slot_at(hapl_list, 0);
    num_loci = first && first->def ? static_cast<int>(first->def->alleles.size()) : 0;
  }
  return num_loci;
}

// Merges entries that share a definition, compared by address and not by content. The first entry
// keeps its place and takes the later counts: A 3, B 2, A 4 becomes A 7, B 2. Empty slots
// disappear, and entries without a definition are merged into one.
int PopGenetics::check_phaplodef_redond() {
  try {
    std::vector<std::unique_ptr<HaploFreq>> merged;
    std::unordered_map<const HaploDef*, HaploFreq*> by_def;
    for (long i = 0; i < hapl_list.count(); ++i) {
      const HaploFreq* entry = slot_at(hapl_list, i);
      if (!entry) continue;
      auto [it, fresh] = by_def.try_emplace(entry->def, nullptr);
      if (!fresh) {
        it->second->count += entry->count;
        continue;
      }
      merged.push_back(std::make_unique<HaploFreq>(*entry));
      it->second = merged.back().get();
    }
    // Emptied once the merged copies are complete, so running out of memory while building them
    // leaves the list untouched.
    hapl_list.flush();
    for (auto& entry : merged) hapl_list.add(std::move(entry));
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "PopGenetics::check_phaplodef_redond()", MessageCode::not_enough_memory);
    return 0;
  }
  return 1;
}

std::vector<double> PopGenetics::list_counts() const {
  std::vector<double> counts;
  counts.reserve(static_cast<std::size_t>(hapl_list.count()));
  for (long i = 0; i < hapl_list.count(); ++i) {
    const HaploFreq* entry = slot_at(hapl_list, i);
    // An empty slot gives 0 instead of being skipped, so that position i here is still entry i of
    // the list.
    counts.push_back(entry ? entry->count : 0.0);
  }
  return counts;
}

// The leading :: picks the free function; without it the member would call itself.
int PopGenetics::compute_BMat() { return ::compute_BMat(); }

double PopGenetics::calc_exp_no_alleles(double theta, std::int64_t n) {
  exp_num_alleles = ::calc_exp_no_alleles(theta, n);
  return exp_num_alleles;
}

double* PopGenetics::calc_gene_diversity() {
  const std::vector<double> counts = list_counts();
  const GeneDiversity g = ::calc_gene_diversity(sample_size, num_entries, counts);
  gene_diversity = g.gene_diversity;
  homozygosity = g.homozygosity;
  if (g.sum_sq_freq) sum_sq_freq = *g.sum_sq_freq;
  // Points to the homozygosity; the gene diversity has to be read from its member.
  return &homozygosity;
}

double* PopGenetics::calc_gene_diversity_sd() {
  const std::vector<double> counts = list_counts();
  sum_sq_freq = sum_square_freqs(counts, sample_size);
  // With one copy or none the deviation is set to 0 without calling the free function.
  if (sample_size <= 1) {
    gene_diversity_sd = 0.0;
  } else if (const std::optional<double> sd = ::calc_gene_diversity_sd(sample_size, counts)) {
    gene_diversity_sd = *sd;
  }
  return &gene_diversity_sd;
}

double* PopGenetics::calc_sum_square_freqs() {
  sum_sq_freq = sum_square_freqs(list_counts(), sample_size);
  return &sum_sq_freq;
}

// The homozygosity of the given list goes back to the caller alone; the member of that name keeps
// its value.
double PopGenetics::calc_homozygosity_list(std::span<const double> list) {
  const ListHomozygosity h = ::calc_homozygosity_list(sample_size, list);
  if (h.list_sum_sq_freq) list_sum_sq_freq = *h.list_sum_sq_freq;
  return h.homozygosity;
}

namespace {

// Stores what a theta(Hom) computation produced into the sample's members.
void take_theta_hom(const ThetaHom& t, PopGenetics& p) {
  p.theta_hom = t.theta;
  if (t.theta_sd) p.theta_hom_sd = *t.theta_sd;
  if (t.diversity) {
    p.gene_diversity = t.diversity->gene_diversity;
    p.homozygosity = t.diversity->homozygosity;
    if (t.diversity->sum_sq_freq) p.sum_sq_freq = *t.diversity->sum_sq_freq;
  }
  // Comes after the diversity block, so when both carry a sum of squares this one stays.
  if (t.sum_sq_freq) p.sum_sq_freq = *t.sum_sq_freq;
  if (t.gene_diversity_sd) p.gene_diversity_sd = *t.gene_diversity_sd;
  if (t.list_sum_sq_freq) p.list_sum_sq_freq = *t.list_sum_sq_freq;
}

}  // namespace

double* PopGenetics::calc_theta_hom() {
  // gene_diversity_sd goes in with its present value and may be replaced afterwards, so what the
  // computation sees depends on the calls made before.
  take_theta_hom(::calc_theta_hom(sample_size, num_entries, list_counts(), gene_diversity_sd), *this);
  return &theta_hom;
}

double PopGenetics::calc_theta_hom_list(std::span<const double> list) {
  take_theta_hom(::calc_theta_hom_list(sample_size, list, list_counts(), gene_diversity_sd), *this);
  return theta_hom;
}

double* PopGenetics::calc_theta_S(std::int64_t n, int S) {
  const ThetaEstimate t = ::calc_theta_S(n, S);
  theta_s = t.theta;
  theta_s_sd = t.sd;
  return &theta_s;
}

double* PopGenetics::calc_theta_pi(double pi) {
  const ThetaEstimate t = ::calc_theta_pi(sample_size, pi);
  theta_pi = t.theta;
  theta_pi_sd = t.sd;
  return &theta_pi;
}

double* PopGenetics::calc_theta_k(std::int64_t n, int k, double alpha) {
  const ThetaK t = ::calc_theta_k(stirling_table, stirling_table_ready, n, k, alpha);
  theta_k = t.theta;
  theta_k_low = t.low;
  theta_k_high = t.high;
  // calc_exp_no_alleles writes this member too, so the later call decides its value.
  if (t.exp_num_alleles) exp_num_alleles = *t.exp_num_alleles;
  return &theta_k;
}

double* PopGenetics::calc_tajima_D(std::int64_t n, double pi, double S) {
  const TajimaD d = ::calc_tajima_D(n, pi, S);
  tajima_d = d.d;
  if (d.p) tajima_d_p = *d.p;
  return &tajima_d;
}

// Writes the same members as calc_tajima_D, so a caller needing both results must save the first
// before making the second call.
double* PopGenetics::calc_tajima_D_simulated(std::int64_t n, double pi, double S) {
  const TajimaD d = ::calc_tajima_D_simulated(n, pi, S);
  tajima_d = d.d;
  if (d.p) tajima_d_p = *d.p;
  return &tajima_d;
}

// Works on the tree as it stands, whereas the simulate methods below also pass the sample size.
std::int64_t* PopGenetics::sprinkle_mutations(const MutationSettings& m) {
  num_simulated_mutations = ::sprinkle_mutations(tree, m);
  return &num_simulated_mutations;
}

int PopGenetics::simulate_neutral_sample(const MutationSettings& m) {
  num_simulated_mutations = ::simulate_neutral_sample(tree, sample_size, m);
  return 1;
}

int PopGenetics::simulate_sudden_expansion_sample(const MutationSettings& m, double T, double factor, long scale) {
  num_simulated_mutations = ::simulate_sudden_expansion_sample(tree, sample_size, m, T, factor, scale);
  return 1;
}

int PopGenetics::simulate_spatial_expansion_sample(const MutationSettings& m, double T, double M, long scale) {
  num_simulated_mutations = ::simulate_spatial_expansion_sample(tree, sample_size, m, T, M, scale);
  return 1;
}

int PopGenetics::compute_mm_distr(std::ostream& listing) {
  // The function passed here dereferences distance_matrix unchecked, which holds because
  // mismatch_distribution calls it after finding have_distances true.
  return mismatch_distribution(distance_matrix != nullptr, [this, &listing](int L) {
    // The gene copies of one row are at distance 0 from each other.
    std::vector<int> counts;
    // Counts are per matrix row, not per list entry, so that i and j below index the matrix
    // directly. The cast cuts off fractions.
    for (double c : row_counts(distance_rows, list_counts())) counts.push_back(static_cast<int>(c));
    RectMat& d = *distance_matrix;
    return count_mismatches(counts, [&d](int i, int j) { return d(i, j); }, L, listing);
  });
}

int PopGenetics::mismatch_from_pairs(const std::vector<long long>* pairs) {
  return mismatch_distribution(pairs != nullptr, [pairs](int L) {
    std::vector<long long> observed(2 * static_cast<std::size_t>(L) + 1, 0);
    // Fits the given counts to 2L + 1 classes. With L = 3 there are 7: five given counts are
    // followed by two zeros, nine lose their last two.
    std::copy_n(pairs->begin(), std::min(pairs->size(), observed.size()), observed.begin());
    return observed;
  });
}

// The pair counts arrive as a function so that counting starts after the checks have passed. A
// largest distance of 0 ends in success with zero moments before the list or the distances are
// looked at. A return of 0 means an empty haplotype list; missing distances and lack of memory are
// reported but return 1, with both class vectors empty.
int PopGenetics::mismatch_distribution(bool have_distances, const std::function<std::vector<long long>(int)>& observed) {
  mismatch_observed.clear();
  mismatch_expected.clear();
  const int L = max_pairwise_distance;
  if (L == 0) {
    mismatch_mean = mismatch_variance = mismatch_theta0 = mismatch_tau = 0.0;
    return 1;
  }
  if (hapl_list.count() == 0) {
    message_log.report(ERROR, "PopGenetics::compute_mm_distr()", MessageCode::haplotype_list_empty);
    return 0;
  }
  if (!have_distances) {
    message_log.report(ERROR, "PopGenetics::compute_mm_distr(ofstream ofs)", MessageCode::distance_matrix_not_exist);
    return 1;
  }
  try {
    const HaploFreq* first = slot_at(hapl_list, 0);
    // Without a definition text for the first haplotype, the classes are filled with zeros instead
    // of being left empty, so 2L + 1 entries still exist.
    if (!first || !first->def || first->def->definition.is_empty()) {
      mismatch_observed.assign(static_cast<std::size_t>(2 * L + 1), 0);
      mismatch_expected.assign(static_cast<std::size_t>(2 * L + 1), 0.0);
      return 1;
    }
    // The members are filled after the whole analysis has returned; if it runs out of memory, the
    // moments and the fit keep their former values.
    MismatchResult r = mismatch_from_observed(observed(L), L);
    mismatch_observed = std::move(r.observed);
    mismatch_expected = std::move(r.expected);
    mismatch_mean = r.moments.mean;
    mismatch_variance = r.moments.variance;
    mismatch_theta0 = r.moments.theta0;
    mismatch_tau = r.moments.tau;
    mismatch_raggedness = r.moments.raggedness;
    last_mismatch_class = r.last_class;
    mismatch_chi2 = r.fit.chi2;
    mismatch_chi2_df = r.fit.df;
    mismatch_chi2_p = r.fit.p;
  } catch (const std::bad_alloc&) {
    mismatch_observed.clear();
    mismatch_expected.clear();
    message_log.report(MEMORY, "PopGenetics::compute_mm_distr()", MessageCode::not_enough_memory);
  }
  return 1;
}

void PopGenetics::calc_mean_allele_sizes() {
  count_loci();
  mean_allele_sizes.resize(num_loci + 1);
  const char missing = profile.MissingData;
  double total = 0.0;
  for (long p = 0; p < phen_db.phenotypes.count(); ++p)
    if (const TPhenotype* ph = slot_at(phen_db.phenotypes, p)) total += ph->count;
  // Phenotypes are the source when their counts total at least 1. The cast makes a total such as
  // 0.6 count as none, and the haplotype list is used instead.
  const bool genotypic = static_cast<int>(total) != 0;
  for (int l = 0; l < num_loci; ++l) {
    std::vector<WeightedAllele> copies;
    if (genotypic) {
      for (long p = 0; p < phen_db.phenotypes.count(); ++p) {
        const TPhenotype* ph = slot_at(phen_db.phenotypes, p);
        if (!ph) continue;
        // A phenotype of count 4 with alleles 120 and 124 adds both with weight 4. A haplotype
        // that is absent, too short or without an allele at this locus adds nothing.
        for (const TPopHaplotype* h : {ph->pseudo_hapl1.get(), ph->pseudo_hapl2.get()}) {
          if (h && l < h->num_loci() && h->alleles()[static_cast<std::size_t>(l)])
            copies.push_back({std::string(h->alleles()[static_cast<std::size_t>(l)]->name.view()), ph->count});
        }
      }
    } else {
      for (long i = 0; i < hapl_list.count(); ++i) {
        const HaploFreq* entry = slot_at(hapl_list, i);
        // An entry of count 0 would bring in an allele with no gene copy behind it.
        if (!entry || entry->count == 0 || !entry->def) continue;
        if (l < static_cast<int>(entry->def->alleles.size()) && entry->def->alleles[static_cast<std::size_t>(l)])
          copies.push_back({std::string(entry->def->alleles[static_cast<std::size_t>(l)]->name.view()),
                            static_cast<double>(entry->count)});
      }
    }
    // Added for each locus, even when no copy was found, so the values follow the order of the
    // loci.
    mean_allele_sizes.add(mean_allele_size(copies, missing));
  }
}
