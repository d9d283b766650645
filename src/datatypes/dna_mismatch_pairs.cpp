// The mismatch distribution of a DNA sample counted pair by pair: a matrix between its
// distinct sequences would grow with their square.
#include <ctime>
#include <optional>
#include <sstream>
#include <vector>

#include "core/message_log.h"
#include "core/phase_clock.h"
#include "core/progress.h"
#include "datatypes/dna_distance_matrix.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_dna.h"
#include "input/settings.h"
#include "stats/distance_rows.h"

// Collects the pair counts and passes them to mismatch_from_pairs, or passes null when there are
// none to use: no distance source, a refusal, or a count that did not complete. A fallback through
// the full matrix returns early.
void PopulDNA::mismatch_by_pairs(settings& www) {
  std::optional<std::vector<long long>> pairs;
  {
    // The inner block destroys this object, and the sequences' source with it, before
    // mismatch_from_pairs runs.
    const PhaseScope phase(Phase::distances);
    std::optional<DistanceSource> source = distance_source(www, 1);
    if (source) {
      std::optional<DnaMismatchCounts> counted;
      if (!source->sequences.front().empty()) {
        DistanceRows rows;
        rows.of_entry = source->rows;
        std::vector<int> copies;
        // Sequences are weighted by the copies in their row; the cast to int drops a fraction, if
        // there is one.
        for (double c : row_counts(rows, list_counts())) copies.push_back(static_cast<int>(c));
        // Called back during the count to show progress; returning true asks it to stop.
        counted = count_dna_mismatches(matrix_input(*source), copies, [&www] {
          update_progress();
          return www.StopFlag != 0;
        });
        if (!counted) {
          // Entries of one sequence with rows of their own: only the matrix orders them.
          compute_distance_matrix(nullptr, www, 1);
          // compute_mm_distr requires a stream, but its text is not wanted here: with failbit set,
          // insertions produce nothing. The matrix is released afterwards, as it served this one
          // step.
          std::ostringstream discarded;
          discarded.setstate(std::ios::failbit);
          compute_mm_distr(discarded);
          distance_matrix.reset();
          distance_rows.clear();
          return;
        }
      }
      // Reset first, so that only a complete count leaves a largest distance behind.
      max_pairwise_distance = 0;
      *log_stream << "\t\t\tBeginning distance computations ...\n";
      const std::clock_t start = std::clock();
      // Sequences without sites were not counted. They give an empty list, not null, so they are
      // not taken for a failure.
      if (!counted) {
        pairs.emplace();
      } else if (counted->outcome.status == DnaMatrixOutcome::complete) {
        max_pairwise_distance = counted->outcome.largest;
        pairs = std::move(counted->pairs);
      } else if (counted->outcome.status == DnaMatrixOutcome::refused) {
        report_refusal(counted->outcome.refusal);
        message_log.report(ERROR, "PopulDNA::compute_distance_matrix(ofstream)",
                           MessageCode::distance_matrix_could_not_computed);
      }
      if (pairs) log_done(start, "\t\t\t");
    }
  }
  mismatch_from_pairs(pairs ? &*pairs : nullptr);
}
