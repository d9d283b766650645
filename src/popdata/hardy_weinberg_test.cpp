#include <iomanip>
#include <new>
#include <string>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "input/batch_row_project.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "popdata/genotype_classes.h"
#include "popdata/hardy_weinberg_chain.h"
#include "popdata/population.h"

namespace {

// The haplotype-level test switches to independent batches above this chain length.
constexpr long kLongestSingleChain = 200000;

// The hw.sum stream when its switch opened it, else null.
std::ostream* hw_batch_row(BatchSummaryStreams& batch) {
  if (batch.switches.hardy_weinberg && batch.hw) return batch.hw.get();
  return nullptr;
}

// The forecast is the requested length; the chain goes past it to fill whole batches, so 1000
// gives 31 batches of 33, or 1023 steps done.
void write_chain_lines(std::ostream& out, const char* what, const settings& www) {
  out << "\nExact test using a Markov chain (for all " << what << "):"
      << "\nForecasted chain length     :" << www.MarkovChainStepsHW
      << "\nDememorization steps        :" << www.MarkovChainDememorisationStepsHW << "\n\n";
}

void write_dash_line(std::ostream& out) { out << std::string(72, '-') << "\n"; }

// The typed individuals of a table's classes, in 64 bits.
long typed_individuals(const GenotypeClasses& classes) {
  long n = 0;
  for (long c : classes.count) n += c;
  return n;
}

void warn_oversized(settings& www, const std::string& what, long individuals) {
  www.diagnostics().warn_user("Hardy-Weinberg test of " + what + " not done: its " + std::to_string(individuals) +
                              " typed individuals are more than the " + std::to_string(hw_individuals_limit) +
                              " the exact test's genotype table holds; P-value not computed (N.A.)");
}

// A P-value or its s.d. in the stream's format, or "N.A." when the chain did not run.
void write_p_value(std::ostream& out, int width, double value, bool computed) {
  // setw holds for the next output only, so it pads the value or N.A. alike; the width 0 used for
  // the tab-separated row adds no padding.
  out << std::setw(width);
  if (computed)
    out << value;
  else
    out << "N.A.";
}

}  // namespace

// loci[1] chooses the data: an index from 0 up takes that locus, a negative one the whole
// haplotypes. loci[0] is overwritten with the number of classes, or with 0 when there are fewer
// than two classes or too many individuals.
int Population::make_hw_table(std::span<int> loci) {
  // These three members describe the current call alone and are cleared first, since
  // test_hardy_weinberg reads them afterwards to choose what to print.
  monomorphic_locus = 0;
  untyped_locus = 0;
  oversized_individuals = 0;
  free_genotype_table(loci);
  try {
    GenotypeClasses classes;
    if (loci[1] >= 0) {
      if (!locus_genotype_classes(phen_db, loci[1], profile.MissingData, classes)) {
        message_log.report(ERROR, "Population::make_hw_table() ", MessageCode::invalid_index_contingency_table);
        return 0;
      }
      if (classes.num_classes < 2) {
        loci[0] = 0;
        monomorphic_locus = 1;
        untyped_locus = classes.num_classes == 0 ? 1 : 0;
        return 0;
      }
    } else {
      if (!haplotype_genotype_classes(phen_db, profile.MissingData, classes)) {
        message_log.report(ERROR, "Population::make_hw_table()", MessageCode::invalid_index_contingency_table);
        return 0;
      }
      if (classes.num_classes < 2) {
        loci[0] = 0;
        // Unlike a monomorphic locus, fewer than two haplotype classes return 1 with loci[0] at 0,
        // which run_hw_test answers with P 1 and credited progress.
        return 1;
      }
    }
    // Checked before the table is built, because its cells are int: the sum is taken in long, and
    // an excess leaves genotype_table empty.
    if (const long n = typed_individuals(classes); n > hw_individuals_limit) {
      loci[0] = 0;
      oversized_individuals = n;
      return 0;
    }
    genotype_table = make_genotype_table(classes);
    loci[0] = classes.num_classes;
    return 1;
  } catch (const std::bad_alloc&) {
    free_genotype_table(loci);
    message_log.report(MEMORY, "Population::make_hw_table()", MessageCode::not_enough_memory);
    return 0;
  }
}

// Swapping with an empty temporary gives the memory back, which clear() need not do; a second call
// on an empty table changes nothing.
void Population::free_genotype_table(sel_loci) { GenotypeTable().swap(genotype_table); }

namespace {

enum class HwChainKind { single, batches };

// The common frame of make_hw_test2 and make_hw_test3.
double run_hw_test(Population& pop, HwChainKind kind, const long* chain_length, long* aux, settings& www,
                   long* steps_done, std::span<int> loci) {
  *steps_done = 0;
  if (!pop.make_hw_table(loci)) {
    pop.free_genotype_table(loci);
    www.PrecisionOnPValueHW = 0.0;
    return 1.0;
  }
  if (loci[0] <= 1) {
    // The chain functions advance the progress themselves; no chain runs here, so the whole length
    // is credited at once.
    progress_done += static_cast<double>(*chain_length);
    update_progress();
    pop.free_genotype_table(loci);
    www.PrecisionOnPValueHW = 0.0;
    return 1.0;
  }
  // The stop flag is passed by address so that a running chain sees it change; PrecisionOnPValueHW
  // still holds the required precision at this point.
  const HwChainSettings chain{*chain_length, www.MarkovChainDememorisationStepsHW, www.PrecisionOnPValueHW,
                              &www.StopFlag};
  HwChainResult result;
  try {
    result = kind == HwChainKind::single ? hw_single_chain(pop.genotype_table, chain)
                                         : hw_batch_chains(pop.genotype_table, chain);
  } catch (const std::bad_alloc&) {
    pop.free_genotype_table(loci);
    www.PrecisionOnPValueHW = 0.0;
    message_log.report(MEMORY, kind == HwChainKind::single ? "Population::make_hw_test2()" : "Population::make_hw_test3()",
                       MessageCode::not_enough_memory);
    return 1.0;
  }
  pop.free_genotype_table(loci);
  // A stopped chain leaves its other values unset, so nothing is copied to www; -1000 cannot be
  // mistaken for a P-value.
  if (result.stopped) return -1000.0;
  *steps_done = result.steps_done;
  www.HwAuxReal = result.p_value;
  www.PrecisionOnPValueHW = result.sd;
  *aux = 0;
  return result.p_value;
}

}  // namespace

double Population::make_hw_test2(long* chain_length, long* aux, settings& www, long* steps_done,
                                 std::span<int> loci) {
  return run_hw_test(*this, HwChainKind::single, chain_length, aux, www, steps_done, loci);
}

double Population::make_hw_test3(long* chain_length, long* aux, settings& www, long* steps_done,
                                 std::span<int> loci) {
  return run_hw_test(*this, HwChainKind::batches, chain_length, aux, www, steps_done, loci);
}

void Population::test_hardy_weinberg(std::ostream& out, TPhenDB& phenotypes, long* chain_length, settings& www) {
  const int num_loci = phenotypes.num_loci();
  const bool phase_known = profile.GameticPhase != 0;
  const bool haplotypes_only = www.TypeOfTestHW == 1 && phase_known;
  std::ostream* row = hw_batch_row(www.batch());
  const bool haplotype_level = www.TypeOfTestHW == 1 || www.TypeOfTestHW == 2;
  if (www.MakeHWExactTest && haplotype_level && profile.GenotypicData != 0 && !phase_known)
    www.diagnostics().warn_user("Hardy-Weinberg test: TypeOfTestHW=" + std::to_string(www.TypeOfTestHW) +
                                " asks for the test at the haplotype level, which needs the gametic phase: "
                                "genotypes of unknown phase are tested locus by locus only");

  if (!haplotypes_only) write_chain_lines(out, "Loci", www);
  write_dash_line(out);
  out << std::right << std::setw(5) << "Locus" << std::setw(8) << "#Genot" << std::setw(15) << "Obs.Het."
      << std::setw(13) << "Exp.Het." << std::setw(10) << "P-value" << std::setw(9) << "s.d." << std::setw(13)
      << "Steps done\n";
  write_dash_line(out);
  if (row) *row << "\"" << batch_row_project(www) << "\"\t\"" << name.view() << "\"\n";

  // Without a step the chain estimates nothing: the P-values are marked as not computed.
  const bool chain_runs = hw_batch_count(*chain_length) >= 1;
  if (www.MakeHWExactTest && !chain_runs)
    *log_stream << "\t\tHardy-Weinberg test not run: MarkovChainStepsHW is " << *chain_length
                << ", the Markov chain makes no step; P-values not computed (N.A.)\n";

  const double entry_precision = www.PrecisionOnPValueHW;
  for (int i = 0; i < num_loci; ++i) {
    int loci[2] = {1, i};
    // run_hw_test leaves HwAuxReal alone when it returns early, so this reset keeps the previous
    // locus's P-value out of the current row.
    www.HwAuxReal = 1.0;
    if (www.MakeHWExactTest && !haplotypes_only) {
      out << std::setw(5) << i + 1;
      long steps_done = 0;
      long aux = 0;
      make_hw_test2(chain_length, &aux, www, &steps_done, loci);
      // Asked before monomorphic_locus, because a locus without any class sets both flags.
      if (untyped_locus) {
        // No genotype: no heterozygosity and no P-value exist.
        out << "   This locus is not typed in any individual: no test done.";
        if (row) *row << i + 1 << "\tN.A.\tN.A.\tN.A.\tN.A.\n";
      } else if (monomorphic_locus) {
        out << "   This locus is monomorphic: no test done.";
        if (row) *row << i + 1 << "\t0\t0\t1\t0\n";
      } else {
        double observed = 0.0;
        double expected = 0.0;
        long genotyped = 0;
        // Counted afresh from the phenotypes, not from the genotype table, which is freed by now;
        // an oversized locus therefore still gets its heterozygosities beside the N.A.
        locus_heterozygosity(i, observed, expected, genotyped);
        const bool tested = chain_runs && oversized_individuals == 0;
        if (oversized_individuals != 0) warn_oversized(www, "locus " + std::to_string(i + 1), oversized_individuals);
        out << std::fixed << std::setprecision(5) << std::setw(8) << genotyped << std::setw(14) << observed
            << std::setw(13) << expected;
        write_p_value(out, 11, www.HwAuxReal, tested);
        write_p_value(out, 9, www.PrecisionOnPValueHW, tested);
        out << std::setw(12) << steps_done;
        if (row) {
          *row << i + 1 << "\t" << std::fixed << std::setprecision(6) << observed << "\t" << expected << "\t";
          write_p_value(*row, 0, www.HwAuxReal, tested);
          *row << "\t";
          write_p_value(*row, 0, www.PrecisionOnPValueHW, tested);
          *row << "\n";
        }
      }
    }
    // Without this, the s.d. of one locus would be taken as the required precision of the next
    // test.
    www.PrecisionOnPValueHW = entry_precision;
    out << "\n";
  }
  write_dash_line(out);

  if (www.MakeHWExactTest && (www.TypeOfTestHW == 1 || www.TypeOfTestHW == 2) && phase_known) {
    www.HwAuxReal = 1.0;
    write_chain_lines(out, "Haplotypes", www);
    out << "Markov Chain test:  P value : ";
    int loci[2] = {1, -1};
    long steps_done = 0;
    long aux = 0;
    // Exactly 200000 steps still make a single chain; from 200001 on, the independent batches can
    // end early once the required precision is reached. Only they use that setting.
    const double p = *chain_length > kLongestSingleChain ? make_hw_test3(chain_length, &aux, www, &steps_done, loci)
                                                         : make_hw_test2(chain_length, &aux, www, &steps_done, loci);
    const bool tested = chain_runs && oversized_individuals == 0;
    if (oversized_individuals != 0) warn_oversized(www, "the haplotypes", oversized_individuals);
    out << std::fixed << std::setprecision(5);
    write_p_value(out, 0, p, tested);
    out << " +/- ";
    write_p_value(out, 10, www.PrecisionOnPValueHW, tested);
    out << std::setw(8) << " (" << steps_done << " steps done\n";
    www.PrecisionOnPValueHW = entry_precision;
  }

  if (row) *row << "\n" << std::endl;
  out << "\n" << std::endl;
}
