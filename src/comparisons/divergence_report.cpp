/*
 * Writes the three divergence tables, tau, k and theta0, each as a lower triangle with notes on
 * its marks, followed by a triangle of P values when the test is on. The same values go to one
 * batch stream in the order of the calls, so moving a call also moves its values there. The marks
 * come from the matrices that the fits filled and are shared by all three tables.
 */
#include <string>

#include "comparisons/pairwise_report.h"
#include "comparisons/report_cells.h"
#include "output/references.h"

namespace {

constexpr const char* not_converged_note =
    "\nAn * denotes the cases where the estimation of divergence time did not converge\n";
constexpr const char* not_estimated_note =
    "A # denotes the cases not estimated, as the mean number of pairwise differences within a sample or "
    "between the samples is 0\n";
// Goes to the result file as it stands, so "less than" is already written as an entity.
constexpr const char* no_solution_note =
    "N.A. denotes the cases where the model has no solution with tau >= 0 and 0 &lt; k &lt; 1: the mean number of "
    "pairwise differences between the samples must be above the mean within each\n";

bool any_marked(TriMat& marks, int n) {
  // Looks only below the diagonal, where the pairs are. The marks are stored as exactly 0.0 or
  // 1.0, so testing for equality works.
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < r; ++c)
      if (marks(r, c) == 1.0) return true;
  return false;
}

void heading(std::ostream& out, const char* title, std::size_t dashes) {
  const std::string rule(dashes, '-');
  out << "\n\n" << rule << '\n' << title << '\n' << rule << "\n\n";
}

// The lower triangle with the diagonal, a "*" after each value whose observed fit did
// not converge and a "#" after each value that is no estimate, then the notes on the
// marks. The batch row gets every value; `row_ends` puts each matrix row on a line of
// its own there, otherwise the triangle is one line.
void write_triangle(std::ostream& out, TriMat& values, DivergenceMatrices& m, int n, int width, std::ostream* row,
                    bool row_ends) {
  using namespace pairwise_cells;
  column_header(out, n, 2 * width + 2, width);
  for (int r = 0; r < n; ++r) {
    label(out, r + 1, width + 2);
    for (int c = 0; c <= r; ++c) {
      cell(out, values(r, c), width);
      out << "         ";
      // At most one sign follows a stored pair: the star needs a fitted pair, the # one that was
      // not fitted.
      if (m.not_converged(r, c) == 1.0) out << '*';
      if (m.not_estimated(r, c) == 1.0) out << '#';
      batch_value(row, values(r, c));
    }
    out << '\n';
    // For 3 samples this gives batch lines of 1, 2 and 3 values; without row_ends all 6 stand on
    // one line.
    if (row_ends) batch_text(row, "\n");
  }
  if (!row_ends) batch_text(row, "\n");
}

void write_notes(std::ostream& out, DivergenceMatrices& m, int n) {
  out << not_converged_note;
  // The star is explained under every table, the other two marks only when some pair has them.
  if (any_marked(m.not_estimated, n)) out << not_estimated_note;
  if (any_marked(m.no_solution, n)) out << no_solution_note;
}

void write_p_values(std::ostream& out, const char* title, std::size_t dashes, TriMat& p, TriMat& not_computed, int n,
                    int width, std::ostream* row) {
  using namespace pairwise_cells;
  heading(out, title, dashes);
  // P values exist for pairs only, so there is no diagonal and one column fewer than in the value
  // triangle.
  column_header(out, n - 1, 2 * width + 2, width);
  // A pair that was not fitted holds 0 in p, which by itself looks like a P value of 0;
  // not_computed is passed along to tell the two apart.
  write_p_triangle(out, p, n, width + 2, width, row, &not_computed);
}

}  // namespace

void write_divergence_tables(std::ostream& out, const PairwiseReportInput& in, int width) {
  using namespace pairwise_cells;
  // Dereferenced without a check: the caller must have set both the matrices and their divergence
  // part.
  DivergenceMatrices& m = *in.matrices->divergence;
  const int n = static_cast<int>(in.labels.size());
  const bool test_on = in.options.test_on;
  // The stream is named for tau but also takes the k and theta0 values and all the P values.
  std::ostream* row = in.batch.tau_uneq;

  heading(out, "Divergence times allowing for unequal population sizes (tau)", 60);
  write_labelled_reference(out, "divergence_unequal_sizes");
  open_element(out, "tauMatrix");
  heading(out, "tau values", 10);
  // tau is the one table whose batch values form a single line; k and theta0 put each matrix row
  // on its own line.
  write_triangle(out, m.tau, m, n, width, row, false);
  write_notes(out, m, n);
  close_element(out, "tauMatrix");
  if (test_on) write_p_values(out, "tau P values", 12, m.p_tau, m.p_not_computed, n, width, row);

  heading(out, "Unequal population sizes (k)", 60);
  write_triangle(out, m.k, m, n, width, row, true);
  write_notes(out, m, n);
  if (test_on) write_p_values(out, "k P values", 12, m.p_k, m.p_not_computed, n, width, row);

  heading(out, "Ancestral population sizes (theta0)", 60);
  open_element(out, "ancestralPopSize");
  write_triangle(out, m.theta0, m, n, width, row, true);
  // Closed before the notes, whereas tauMatrix encloses its notes; the k table has no element.
  close_element(out, "ancestralPopSize");
  write_notes(out, m, n);
  if (test_on) write_p_values(out, "theta0 P values", 15, m.p_theta0, m.p_not_computed, n, width, row);
}
