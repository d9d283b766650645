/*
 * Measures linkage disequilibrium between the polymorphic loci of a sample whose haplotypes are
 * known. calc_all_gam_des picks the loci and condenses the haplotype list into entries, runs a
 * Markov-chain exact test per pair when asked, then hands the same entries and loci to
 * disequilibrium_pass for the D tables. Each exact test first turns the entries into a two-locus
 * table with make_all_table and then runs a short or a long chain on it. Results go to `out` as
 * text, to optional batch rows, and to summary lists held by the settings. StopFlag is read
 * between pairs and, through the progress callback, by a running chain.
 */
#include <iomanip>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "core/message_log.h"
#include "core/progress.h"
#include "core/tri_mat.h"
#include "input/batch_row_project.h"
#include "input/haplo_def.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/sum_stats.h"
#include "popdata/slot_access.h"
#include "stats/ld_allele_names.h"
#include "stats/ld_exact_test.h"
#include "stats/pop_genetics.h"

namespace {

// The linkage-disequilibrium batch rows begin with the project and the sample.
std::string ld_batch_prefix(const settings& www, const my_string& sample_name) {
  return quoted_batch_row_project(www) + "\t\"" + std::string(sample_name.view()) + "\"\t";
}

// Averages only the values from index `first` on, so a list that keeps growing can give the mean
// of its latest part. With 5 values before and 8 now, indexes 5, 6 and 7 are summed and divided by
// 3. Nothing added gives 0.0, which also avoids dividing by zero.
double mean_since(const my_vector<double>& v, long first) {
  if (v.count() <= first) return 0.0;
  double sum = 0.0;
  for (long i = first; i < v.count(); ++i) sum += v[i];
  return sum / static_cast<double>(v.count() - first);
}

// Advances the run's progress by the work a chain reports and tells it to stop when
// the run was stopped.
ChainProgress run_progress(settings& www) {
  // The callback holds `www` by reference, so it must not outlive the settings. Returning true
  // asks the chain to stop.
  return [&www](double work) {
    progress_done += work;
    update_progress();
    return www.StopFlag != 0;
  };
}

}  // namespace

// Collects the two alleles and the count of every entry, then lets build_two_locus_table make the
// table. One entry that lacks either locus abandons the whole table. Callers must treat
// too_few_alleles as an ordinary outcome and bad_index as an error that has already been reported;
// bad_index also covers a failed allocation.
PopGenetics::TableBuild PopGenetics::make_all_table(std::span<const LdEntry> entries, int a, int b,
                                                    TwoLocusTable& table) {
  std::vector<PairEntry> pairs;
  try {
    for (const LdEntry& e : entries) {
      // An entry without a definition counts as having no loci, so the range check below rejects
      // it before `def` is dereferenced.
      const std::size_t loci = e.def ? e.def->alleles.size() : 0;
      // The sign is tested before the cast, since a negative index would turn into a huge unsigned
      // one.
      if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= loci || static_cast<std::size_t>(b) >= loci) {
        message_log.report(ERROR, "PopGenetics::make_all_table()", MessageCode::invalid_index_contingency_table);
        return TableBuild::bad_index;
      }
      pairs.push_back({e.def->alleles[static_cast<std::size_t>(a)], e.def->alleles[static_cast<std::size_t>(b)],
                       e.count});
    }
    return build_two_locus_table(pairs, profile.MissingData, table) ? TableBuild::built
                                                                    : TableBuild::too_few_alleles;
  } catch (const std::bad_alloc&) {
    table = TwoLocusTable{};
    message_log.report(MEMORY, "PopGenetics::make_all_table()", MessageCode::not_enough_memory);
    return TableBuild::bad_index;
  }
}

ChainResult PopGenetics::calc_gam_des_prob2(std::span<const LdEntry> entries, int a, int b, long chain_length,
                                            settings& www) {
  TwoLocusTable table;
  if (make_all_table(entries, a, b, table) != TableBuild::built) {
    // A pair that cannot be tested still advances the progress, as no chain will report work for
    // it. The division is on integers: a length of 2500 adds 2, and one below 1000 adds 0.
    progress_done += static_cast<double>(chain_length / 1000);
    update_progress();
    www.LdAuxReal = 1.0;
    return ChainResult{};
  }
  try {
    const ChainResult r = short_ld_chain(table, chain_length, www.MarkovChainDememorisationStepsLD, run_progress(www));
    // After a stop there is no P-value, so LdAuxReal keeps its earlier value.
    if (!r.stopped) www.LdAuxReal = r.p;
    return r;
  } catch (const std::bad_alloc&) {
    message_log.report(ERROR, "PopGenetics::calc_gam_des_prob2()", MessageCode::not_enough_memory);
    return ChainResult{0.0, 0.0, 0, false};
  }
}

ChainResult PopGenetics::calc_gam_des_prob3(std::span<const LdEntry> entries, int a, int b, long chain_length,
                                            settings& www) {
  TwoLocusTable table;
  const TableBuild built = make_all_table(entries, a, b, table);
  if (built != TableBuild::built) {
    // Too few alleles is a normal property of the data and passes silently; only a real failure is
    // reported here, on top of the report make_all_table made.
    if (built != TableBuild::too_few_alleles)
      message_log.report(ERROR, "PopGenetics::calc_gam_des_prob3()", MessageCode::unable_build_contingency_table);
    www.LdAuxReal = 1.0;
    return ChainResult{};
  }
  try {
    const ChainResult r = long_ld_chain(table, chain_length, www.MarkovChainDememorisationStepsLD,
                                        www.PrecisionOnPValueLD, run_progress(www));
    if (!r.stopped) www.LdAuxReal = r.p;
    return r;
  } catch (const std::bad_alloc&) {
    message_log.report(ERROR, "PopGenetics::calc_gam_des_prob3()", MessageCode::not_enough_memory);
    return ChainResult{0.0, 0.0, 0, false};
  }
}

std::vector<std::int64_t> PopGenetics::init_all_min_allele(std::span<const LdEntry> entries,
                                                           const std::vector<int>& loci) {
  std::vector<std::int64_t> second(loci.size(), 0);
  std::vector<const TAllele*> alleles;
  std::vector<std::int64_t> counts;
  for (std::size_t k = 0; k < loci.size(); ++k) {
    alleles.clear();
    counts.clear();
    for (const LdEntry& e : entries) {
      if (!e.def || static_cast<std::size_t>(loci[k]) >= e.def->alleles.size()) {
        message_log.report(ERROR, "PopGenetics::init_all_min_allele()", MessageCode::invalid_index_contingency_table);
        // Skipping before either push keeps `alleles` and `counts` parallel, one count per allele.
        continue;
      }
      alleles.push_back(e.def->alleles[static_cast<std::size_t>(loci[k])]);
      counts.push_back(e.count);
    }
    second[k] = second_allele_count(alleles, counts, profile.MissingData);
  }
  return second;
}

void PopGenetics::calc_all_gam_des(std::ostream& out, long chain_length, settings& www) {
  const HaploFreq* first = slot_at(hapl_list, 0);
  if (!first) {
    message_log.report(ERROR, "PopGenetics::calc_all_gam_des()", MessageCode::haplotype_list_empty);
    return;
  }
  const std::size_t num_loci_list = first->def ? first->def->alleles.size() : 0;
  std::vector<int> loci;
  try {
    // `loci` keeps the original locus numbers in ascending order: flags 1, 0, 1, 1 give {0, 2, 3}.
    // Later loops run over positions in this list and translate through it. Both bounds are needed
    // because the definition and the flag array may differ in length.
    for (std::size_t k = 0; k < num_loci_list && k < polymorphic_loci.size(); ++k)
      if (polymorphic_loci[k]) loci.push_back(static_cast<int>(k));
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "PopGenetics::calc_all_gam_des()", MessageCode::not_enough_memory);
    return;
  }
  const int npoly = static_cast<int>(loci.size());
  if (npoly < 2) {
    message_log.report(WARNING, "PopGenetics::calc_all_gam_des()",
                       MessageCode::linkage_disequilibrium_cannot_computed_single_locus);
    return;
  }
  // Every pair of loci counts the same entries: lines of one sequence are counted once.
  std::vector<LdEntry> entries;
  try {
    entries = ld_entries(hapl_list);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "PopGenetics::calc_all_gam_des()", MessageCode::not_enough_memory);
    return;
  }

  // A chain length below 1 asks for no test.
  if (www.MakeExactTestLD && chain_length > 0) {
    TriMat p_values(npoly);
    out << "Test of linkage disequilibrium for all pairs of loci:\n" << std::string(53, '-') << "\n\n" << std::endl;
    out << "Exact test using a Markov chain :" << "\nChain length     :" << chain_length
        << "\nDememorization   :" << www.MarkovChainDememorisationStepsLD
        << "\nNote: The test is only performed for polymorphic pairs of loci" << "\n\n";

    BatchSummaryStreams& batch = www.batch();
    BatchFile* row = batch.switches.linkage_disequilibrium ? batch.l_d_pro.get() : nullptr;
    bool stopped = false;
    // Visits each unordered pair once, with l < k: three loci give (1,0), (2,0) and (2,1). The
    // inner break leaves only one loop, so `stopped` ends the outer one.
    for (int k = 1; k < npoly && !stopped; ++k) {
      for (int l = 0; l < k; ++l) {
        if (www.StopFlag) {
          stopped = true;
          break;
        }
        const ChainResult r = chain_length <= kShortChainMax
                                  ? calc_gam_des_prob2(entries, loci[l], loci[k], chain_length, www)
                                  : calc_gam_des_prob3(entries, loci[l], loci[k], chain_length, www);
        // A stopped chain has no P-value: the pair stays untested.
        if (r.stopped) {
          stopped = true;
          break;
        }
        // The matrix is indexed by position in `loci`, not by locus number; the printed lines use
        // the locus numbers.
        p_values(k, l) = r.p;
        out << "Pair (" << loci[l] << ", " << loci[k] << ") Exact P=" << r.p << "  +-  " << r.sd << " (" << r.steps
            << " Steps done)" << std::endl;
        if (row) {
          *row << std::defaultfloat << std::setprecision(6) << ld_batch_prefix(www, name) << loci[l] << "\t" << loci[k]
               << "\t" << r.steps << "\t" << r.p << "\t" << r.sd << std::endl;
        }
      }
    }
    // Also reached after a stop. `loci` goes along to turn matrix positions back into locus
    // numbers.
    www.print_signif_LD_table(p_values, npoly, loci.data());
    print_ld_histo(out, entries, loci, p_values, www);
  }
  disequilibrium_pass(out, entries, loci, www);
}

void PopGenetics::disequilibrium_pass(std::ostream& out, std::span<const LdEntry> entries,
                                      const std::vector<int>& loci, settings& www) {
  const settings::LinkageRequest& asked = www.linkage_request;
  SumStats& s = www.sum_stats();
  // The adjacent-pair lists may already hold values from earlier, so their lengths are noted
  // before the pairs add to them; the means at the end then cover this pass alone.
  const long adj_dprime_before = s.adj_dprime_values.count();
  const long adj_r2_before = s.adj_r2_values.count();
  double sum_dprime = 0.0;
  double sum_r2 = 0.0;
  int pairs = 0;
  BatchSummaryStreams& batch = www.batch();
  BatchFile* row = batch.switches.linkage_disequilibrium ? batch.l_d_val.get() : nullptr;
  const int npoly = static_cast<int>(loci.size());
  LdAlleleNames names;
  bool stopped = false;
  for (int m = 1; m < npoly && !stopped; ++m) {
    for (int l = 0; l < m; ++l) {
      if (www.StopFlag) {
        stopped = true;
        break;
      }
      out << "\n--------------------\n" << "Loci " << loci[l] << " and " << loci[m] << "\n" << "--------------------\n";
      double pair_dprime = 0.0;
      double pair_r2 = 0.0;
      std::optional<LdLastCell> last;
      // `names` is shared by the pairs of the pass, so that a long allele name is written whole
      // only once. The first and last polymorphic loci are passed as the flanking pair.
      calc_d_sd_values(out, entries, loci[l], loci[m], www, names, pair_dprime, pair_r2, loci.front(), loci.back(),
                       last);
      sum_dprime += pair_dprime;
      sum_r2 += pair_r2;
      ++pairs;
      // A pair without D tables has no values: it gets no row rather than a row cut short.
      if (row && last) {
        std::ostream& r = *row;
        r << ld_batch_prefix(www, name) << loci[l] << "\t" << loci[m] << "\t" << std::defaultfloat << std::setprecision(3)
          << std::setw(7) << last->d << "\t";
        // An undefined D' fills both of its columns with stars, so the r columns stay in place.
        if (last->dprime_defined)
          r << std::setw(7) << last->dprime << "\t" << std::setw(7) << last->sum_dprime << "\t";
        else
          r << std::setw(7) << "*" << "\t" << std::setw(7) << "*" << "\t";
        r << std::setw(7) << last->r << "\t" << std::setw(7) << last->r2 << "\t" << std::setw(7) << last->sum_r2
          << "\n";
      }
    }
  }
  // When no adjacent value was collected, this still adds 0.0, whereas the all-pairs means below
  // are left out if no pair was reached, as after an early stop.
  if (asked.adjacent_dprime) s.mean_adj_dprime_values.add(mean_since(s.adj_dprime_values, adj_dprime_before));
  if (asked.adjacent_r2) s.mean_adj_r2_values.add(mean_since(s.adj_r2_values, adj_r2_before));
  if (pairs > 0) {
    // The divisor counts every pair visited, including those that gave no D tables.
    if (asked.all_pairs_dprime) s.mean_all_dprime_values.add(sum_dprime / pairs);
    if (asked.all_pairs_r2) s.mean_all_r2_values.add(sum_r2 / pairs);
  }
}
