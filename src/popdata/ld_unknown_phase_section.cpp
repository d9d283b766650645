// The section of the linkage-disequilibrium tests for unknown gametic phase: every pair
// of loci the test runs on, the histogram of linked loci and the table of significant
// pairs.
#include <algorithm>
#include <iomanip>
#include <new>
#include <ios>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "core/numerical.h"
#include "core/tri_mat.h"
#include "core/written_file.h"
#include "input/settings.h"
#include "popdata/hardy_weinberg_chain.h"
#include "popdata/individual_records_bound.h"
#include "popdata/ld_pair_sample.h"
#include "popdata/phen_db.h"
#include "popdata/population.h"

namespace {

void write_histogram(std::ostream& o, const std::vector<int>& counts) {
  const std::string dashes(69, '-');
  o << "\n" << "\nHistogram of the number of linked loci per locus\n" << "\n" << dashes << "\n";
  o << "Locus: ";
  for (std::size_t l = 0; l < counts.size(); ++l) o << std::setw(5) << l;
  o << "\n" << dashes << "\n" << "       ";
  for (int c : counts) o << std::setw(5) << c;
  o << "\n" << dashes << "\n" << "\n\n";
}

// The sentence that replaces the test of a pair with a locus typed in no individual, or
// an empty text when both loci are typed. The loci are numbered as the pairs, from 0,
// and as the per-locus tables (the Hardy-Weinberg test's), from 1.
std::string untyped_pair_text(const std::vector<bool>& typed, int first, int second) {
  const bool a = typed[static_cast<std::size_t>(first)];
  const bool b = typed[static_cast<std::size_t>(second)];
  if (a && b) return {};
  if (!a && !b)
    return "Loci " + std::to_string(first) + " and " + std::to_string(second) + " (loci " +
           std::to_string(first + 1) + " and " + std::to_string(second + 1) +
           " of the per-locus tables) are not typed in any individual: no test done.";
  const int locus = a ? second : first;
  return "Locus " + std::to_string(locus) + " (locus " + std::to_string(locus + 1) +
         " of the per-locus tables) is not typed in any individual: no test done.";
}

// The sentence that replaces the test of a pair that its individuals typed at both loci
// cannot test, or an empty text when the test ran.
std::string untested_pair_text(const LdPairStatistics& s, int first, int second) {
  if (s.none_typed) return "No individual is typed at both loci: no test done.";
  const auto locus = [](int l) { return std::to_string(l) + " (locus " + std::to_string(l + 1); };
  if (s.one_allele[0] && s.one_allele[1])
    return "Loci " + std::to_string(first) + " and " + std::to_string(second) + " (loci " + std::to_string(first + 1) +
           " and " + std::to_string(second + 1) +
           " of the per-locus tables) have one allele each among the individuals typed at both: no test done.";
  if (s.one_allele[0] || s.one_allele[1])
    return "Locus " + locus(s.one_allele[0] ? first : second) +
           " of the per-locus tables) has one allele among the individuals typed at both loci: no test done.";
  if (s.oversized > 0)
    return std::to_string(s.oversized) + " individuals are typed at both loci, more than the " +
           std::to_string(expanded_individuals_limit) + " the test expands: no test done (P-value N.A.).";
  return {};
}

// How many monomorphic loci the pairs listed leave out.
void write_left_out(std::ostream& o, int monomorphic, bool recessive) {
  if (monomorphic < 1) return;
  if (recessive)
    o << "Only pairs with a polymorphic locus are tested; monomorphic loci paired with each other left out: "
      << monomorphic << "\n\n";
  else
    o << "Only pairs of polymorphic loci are tested; monomorphic loci left out: " << monomorphic << "\n\n";
}

int entries_without_individual(TPhenDB& db) {
  int n = 0;
  for (long i = 0; i < db.phenotypes.count(); ++i) {
    const TPhenotype* p = db.phenotypes[i];
    if (p && individuals_of_entry(p->count) < 1) ++n;
  }
  return n;
}

// The pairs of loci the test lists. The test returns at once for a pair with a
// monomorphic locus (with recessive alleles, for a pair of two): such pairs are left out
// of the listing. A locus typed in no individual stays, its pairs saying so.
struct ListedPairs {
  bool recessive = false;
  std::vector<bool> typed;  // per locus
  std::vector<bool> kept;   // per locus: polymorphic, or typed in no individual
  std::vector<int> loci;      // the loci of the pairs listed, in order: the significance table's
  std::vector<int> position;  // per locus, its place among them (-1 for none)

  bool listed(int k, int j) const {
    const bool a = kept[static_cast<std::size_t>(k)];
    const bool b = kept[static_cast<std::size_t>(j)];
    return recessive ? a || b : a && b;
  }
};

ListedPairs list_pairs(const Population& sample, TPhenDB& db, int L, bool recessive) {
  ListedPairs pairs;
  pairs.recessive = recessive;
  for (int l = 0; l < L; ++l) {
    pairs.typed.push_back(locus_typed(db, l, sample.profile.MissingData));
    pairs.kept.push_back(sample.locus_is_polymorphic(l) || !pairs.typed.back());
  }
  pairs.position.assign(static_cast<std::size_t>(L), -1);
  for (int l = 0; l < L; ++l) {
    for (int m = 0; m < L; ++m) {
      if (m == l || !pairs.listed(l, m)) continue;
      pairs.position[static_cast<std::size_t>(l)] = static_cast<int>(pairs.loci.size());
      pairs.loci.push_back(l);
      break;
    }
  }
  return pairs;
}

// The head of the section: the test's settings, and what it cannot test or leaves out.
void write_test_head(std::ostream& o, TPhenDB& db, const settings& www, long permutations, int L,
                     const ListedPairs& pairs) {
  o << std::endl << std::endl << "Test of linkage disequilibrium for all pairs of loci:\n" << std::string(53, '-')
    << std::endl << std::endl;
  o << (pairs.recessive ? "\nResampling test using the EM algorithm (recessive data)"
                        : "\nPermutation test using the EM algorithm")
    << "\nNumber of permutations               : " << permutations
    << "\nNumber of initial conditions for EM  : " << www.InitialCondEMLD << "\n\n";
  if (L == 1) o << "\nThe permutation test is not possible with only 1 locus" << "\n";
  if (L > 1 && hw_batch_count(permutations) < 1) {
    o << "\nThe permutation test is not possible without permutations" << "\n";
    *log_stream << "\t\tNo permutation asked: P-values of linkage disequilibrium set to 1\n";
  }
  if (L > 1)
    write_left_out(o, static_cast<int>(std::count(pairs.kept.begin(), pairs.kept.end(), false)), pairs.recessive);
  const int empty_entries = entries_without_individual(db);
  if (empty_entries > 0)
    *log_stream << "\t\tEntries of count 0 left out of the linkage disequilibrium test, as they carry no gene "
                   "copy: "
                << empty_entries << "\n";
}

// What the test of every pair runs with.
struct PairTest {
  TPhenDB& db;
  settings& www;
  long permutations;
  int max_iterations;
  double epsilon;
};

// Tests the pair of loci (k, j) and writes its lines: its P-value, or none for a pair
// with a locus typed in no individual (which counts as P = 1 and is no linked pair).
std::optional<double> test_pair(Population& sample, std::ostream& o, const PairTest& test, const ListedPairs& pairs,
                                int k, int j) {
  settings& www = test.www;
  www.LdAuxReal = 1.0;
  const std::string untyped = untyped_pair_text(pairs.typed, k, j);
  // Every pair is named, also where only its chi-square line follows.
  o << "Pair(" << k << ", " << j << ")\n";
  if (!untyped.empty()) {
    o << std::string(10, ' ') << untyped << "\n";
    www.LdAuxFlag = 1;
    return std::nullopt;
  }
  const int pair[3] = {2, k, j};
  LdPairStatistics s;
  if (pairs.recessive)
    sample.calc_link_dis_recess(pair, test.db, www, s, test.permutations, test.max_iterations, test.epsilon);
  else
    sample.calc_link_dis_prob(pair, test.db, www, s, test.permutations, test.max_iterations, test.epsilon);
  o.setf(std::ios::fixed, std::ios::floatfield);
  o.setf(std::ios::right, std::ios::adjustfield);
  o << std::setprecision(5);
  const std::string untested = untested_pair_text(s, k, j);
  if (s.oversized > 0)
    www.diagnostics().warn_user("Linkage disequilibrium test of the pair (" + std::to_string(k) + ", " +
                                std::to_string(j) + ") not done: " + std::to_string(s.oversized) +
                                " individuals typed at both loci, more than the " +
                                std::to_string(expanded_individuals_limit) + " the test expands");
  if (!untested.empty()) {
    o << std::string(10, ' ') << untested << "\n";
  } else if (www.MakeExactTestLD) {
    const std::string indent(10, ' ');
    o << indent << "LnLHood LD : " << std::setw(10) << s.lnL_LD << indent << "LnLHood LE : " << std::setw(10)
      << s.lnL_LE << "\n"
      << indent << "Exact P= " << std::setw(8) << www.LdAuxReal << "  +-  " << std::setw(8) << www.PrecisionOnPValueLD
      << " (" << s.replicates << " permutations done)   ";
  }
  www.LdAuxFlag = 1;
  if (untested.empty()) {
    const double chi2_p = Prob_of_chi_sq(static_cast<float>(sample.chi2_df), static_cast<float>(s.chi2));
    o << "  Chi-square test value=" << std::setw(8) << s.chi2 << " (P = " << std::setw(8) << chi2_p << ",  "
      << sample.chi2_df << " d.f." << ")\n";
  }
  if (s.left_out > 0)
    o << std::string(10, ' ') << "Individuals not typed at both loci, left out: " << s.left_out << "\n";
  return www.LdAuxReal;
}

}  // namespace

void Population::calc_all_link_des(std::ostream& o, TPhenDB& db, settings& www, int, long permutations,
                                   int max_iterations, double epsilon) {
  const int L = db.num_loci();
  TriMat p_values;
  std::vector<int> counts;
  ListedPairs pairs;
  try {
    counts.assign(static_cast<std::size_t>(L), 0);
    pairs = list_pairs(*this, db, L, www.RecessiveAllelesEM != 0);
    p_values.resize(static_cast<int>(pairs.loci.size()));
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "Population::calc_all_link_des(", MessageCode::not_enough_memory);
    return;
  }

  if (www.LdAuxFlag || www.MakeExactTestLD) {
    write_test_head(o, db, www, permutations, L, pairs);
    const PairTest test{db, www, permutations, max_iterations, epsilon};
    bool stopped = false;
    for (int j = 1; j < L && !stopped; ++j) {
      for (int k = 0; k < j && !stopped; ++k) {
        if (!pairs.listed(k, j)) continue;
        const std::optional<double> p = test_pair(*this, o, test, pairs, k, j);
        p_values(pairs.position[static_cast<std::size_t>(j)], pairs.position[static_cast<std::size_t>(k)]) =
            p.value_or(1.0);
        if (p && www.SignificanceLevelLD > *p) {
          ++counts[static_cast<std::size_t>(k)];
          ++counts[static_cast<std::size_t>(j)];
        }
        stopped = www.StopFlag != 0;
      }
    }
  }

  write_histogram(o, counts);
  // Every sample's block, whatever the table's form: the file collects the samples.
  www.diagnostics().note_unwritten_file(www.LdDistFileName, print_ld_histogram(www.LdDistFileName, L, counts));
  www.print_signif_LD_table(p_values, static_cast<int>(pairs.loci.size()), pairs.loci.data());
}

std::string Population::print_ld_histogram(const std::string& file_name, int num_loci,
                                           std::span<const int> counts) const {
  WrittenFile f(file_name, std::ios::out | std::ios::app);
  f << "Histogram for population : " << name << "\n\n" << "Loci \t  Number of linked loci\t Polymorphic Locus" << "\n";
  for (int i = 0; i < num_loci && static_cast<std::size_t>(i) < counts.size(); ++i) {
    f << i << "\t" << counts[static_cast<std::size_t>(i)] << "\t" << (locus_is_polymorphic(i) ? "1" : "0") << "\n";
  }
  f << "\n\n";
  return f.close_checked();
}
