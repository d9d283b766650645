/*
 * Turns the filled pairwise matrices into the text report, and in the same loops feeds the batch
 * rows and the summary-statistics vectors. write_pairwise_report drives the pieces: for each group
 * of tables it writes the heads of the batch rows, then the tables, then the line ends, so a piece
 * called alone leaves its rows without head or end. The matrices are read, not computed, and a
 * table that was not kept has order 0, so the options must agree with what was allocated. Number
 * formats stay on the stream from one table to the next, which makes the order of the tables part
 * of the output.
 */
#include "comparisons/pairwise_report.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iomanip>
#include <string>

#include "amova/amova_design.h"
#include "amova/variance_ratio.h"
#include "comparisons/report_cells.h"
#include "output/references.h"
#include "output/sum_stats.h"
#include "output/text_escape.h"

namespace {

constexpr const char* nine_blanks = "         ";

// Hands the vector's present capacity back to resize, or 10 when it has none, so the size asked
// for is not 0.
void empty_values(my_vector<double>& v) { v.resize(v.capacity() > 0 ? v.capacity() : 10); }

// Empties the values of a pairwise family for the pairs of n samples, in a block of just
// their size: a growing block would take up to twice that (168 MB for the 12.5 million
// pairs of 5,000 samples).
void hold_pairs(my_vector<double>& v, int n) { v.resize(std::max(1L, static_cast<long>(n) * (n - 1) / 2)); }

// The distance line of the FST matrix.
void write_fst_method_line(std::ostream& out, const PairwiseReportOptions& o) {
  if (o.conventional_fst) {
    out << "Computing conventional F-Statistics from haplotype frequencies\n";
  } else if (o.compute_distance_matrix) {
    out << "\nDistance method: ";
    const std::string_view name = amova_distance_method_name(o.data_type, o.distance_method);
    if (!name.empty()) out << name << '\n';
  }
}

// The distance line of the pairwise-difference matrix.
void write_differences_method_line(std::ostream& out, const PairwiseReportOptions& o) {
  if (o.conventional_fst) {
    out << "Computing conventional F-Statistics from haplotype frequencies\n";
  } else if (o.compute_distance_matrix) {
    out << "Distance method: ";
    const std::string_view name = amova_distance_method_name(o.data_type, o.distance_method);
    if (!name.empty()) out << name << '\n';
  }
}

// The infinity cell: W - 3 blanks and "inf".
void infinity_cell(std::ostream& out, int width) { out << std::setw(width) << "inf"; }

// The lower triangle (with the diagonal) of a table derived from FST: F < 0 shows "0",
// F >= 1 the infinity cell, otherwise the value.
template <class Derive>
void write_derived_triangle(std::ostream& out, const PairwiseReportInput& in, int width, std::ostream* row,
                            Derive derive) {
  using namespace pairwise_cells;
  // The table is derived cell by cell from the FST triangle, so that triangle must be kept and
  // filled.
  TriMat& fst = in.matrices->fst;
  const int n = static_cast<int>(in.labels.size());
  for (int r = 0; r < n; ++r) {
    label(out, r + 1, width + 2);
    for (int c = 0; c <= r; ++c) {
      const double f = fst(r, c);
      // A negative estimate counts as no differentiation. An FST that is not a number fails both
      // this test and the next one, goes through derive unchanged in kind, and is left to the cell
      // to show.
      if (f < 0.0) {
        out << std::setw(width) << "0";
        batch_value(row, 0.0);
      } else if (f >= 1.0) {
        // From FST = 1 on, the derived values have no finite result: ln(1 - F) and F / (1 - F)
        // both break down at 1. The batch text brings its own tab, because batch_text adds none.
        infinity_cell(out, width);
        batch_text(row, "inf\t");
      } else {
        const double v = derive(f);
        cell(out, v, width);
        batch_value(row, v);
      }
    }
    out << '\n';
  }
}

void write_fst_matrix_head(std::ostream& out) {
  out << "\n------------------------\n"
      << "Population pairwise FSTs"
      << "\n------------------------\n\n";
}

// Every batch row of the report starts with the quoted project path, and is written
// only with the table it holds.
void write_batch_row_heads(const PairwiseReportInput& in, std::initializer_list<std::ostream*> rows) {
  for (std::ostream* row : rows)
    if (row) *row << '"' << in.project_path << '"' << '\t';
}

// Ends the line that write_batch_row_heads began; both must be given the same rows, or a row would
// run into the next one.
void end_batch_rows(std::initializer_list<std::ostream*> rows) {
  for (std::ostream* row : rows) pairwise_cells::batch_text(row, "\n");
}

// Shared by the note in the report and the closing line of the log, so that both give the same
// reason.
constexpr const char* fst_not_computed_text = "Pairwise FSTs were not computed (ComputePairwiseFST is 0)";

}  // namespace

// The widths 11 and 13 are the cell widths of the difference matrix and of the corrected PXY P
// values. Without the difference tables the test does not matter and the base stays 10.
int pairwise_width_base(const PairwiseReportOptions& o) {
  if (!o.print_differences) return 10;
  return o.test_on ? 13 : 11;
}

// The samples are numbered from 1 here, and the matrices in this file label their rows and columns
// with these numbers alone, so this list is the key to them.
void write_pairwise_banner(std::ostream& out, std::span<const my_string> labels) {
  using namespace pairwise_cells;
  out << "\n======================================================================================"
      << "\n== Comparisons of pairs of population samples"
      << "\n======================================================================================\n"
      << "\nList of labels for population samples used below:"
      << "\n-------------------------------------------------\n";
  open_element(out, "pairDistPopLabels");
  out << "Label  \tPopulation name\n"
      << "-----  \t---------------\n";
  for (std::size_t s = 0; s < labels.size(); ++s) out << "  " << s + 1 << ":\t" << as_markup(labels[s].view()) << '\n';
  close_element(out, "pairDistPopLabels");
}

// Shows the lower triangle with its diagonal, but passes just the cells below the diagonal to the
// summary statistics. Three samples print rows of 1, 2 and 3 cells and store 3 values, in the
// order (2,1), (3,1), (3,2).
void write_fst_matrix(std::ostream& out, const PairwiseReportInput& in, SumStats& stats) {
  using namespace pairwise_cells;
  const int n = static_cast<int>(in.labels.size());
  const PairwiseBatchRows& b = in.batch;
  write_fst_matrix_head(out);
  open_element(out, "PairFstMat");
  write_fst_method_line(out, in.options);
  // The first width is the row label's 12 plus the cell's 10, so that the number 1 ends above the
  // end of the first column.
  column_header(out, n, 22, 10);
  hold_pairs(stats.pairwise_FST_values, n);
  TriMat& fst = in.matrices->fst;
  TriMat& va = in.matrices->va;
  for (int r = 0; r < n; ++r) {
    label(out, r + 1, 12);
    for (int c = 0; c <= r; ++c) {
      const double f = fst(r, c);
      cell(out, f, 10);
      if (c < r) stats.pairwise_FST_values.add(f);
      batch_value(b.pairdist, f);
      batch_value(b.FSTdist, f);
      // Va is kept only for its batch row.
      if (b.VCompdist) {
        batch_value(b.VCompdist, va(r, c));
        // As FST = Va / (Va + Vb), Va / FST gives back the total variance: Va 0.2 with FST 0.25
        // gives 0.8. An FST of 0 would divide by zero, so 0 is written instead.
        batch_value(b.VCompdist, f != 0.0 ? va(r, c) / f : 0.0);
      }
    }
    // pairdist breaks its line after each matrix row, while FSTdist and VCompdist hold the whole
    // triangle on the line that starts with the project path.
    batch_text(b.pairdist, "\n");
    out << '\n';
  }
  close_element(out, "PairFstMat");
}

void write_fst_not_computed(std::ostream& out, SumStats& stats) {
  write_fst_matrix_head(out);
  out << fst_not_computed_text << '\n';
  empty_values(stats.pairwise_FST_values);
}

// Must follow write_fst_matrix: it goes on in the same pairdist row, whose last matrix line has
// already been ended, so the heading of the P values starts on a fresh line.
void write_fst_p_values(std::ostream& out, const PairwiseReportInput& in) {
  using namespace pairwise_cells;
  const int n = static_cast<int>(in.labels.size());
  std::ostream* row = in.batch.pairdist;
  out << "\n\n------------\n"
      << "FST P values"
      << "\n------------\n\n"
      << "Number of permutations : " << in.options.permutations << "\n\n";
  open_element(out, "PairFstPvalMat");
  column_header(out, n, 24, 18);
  if (row) *row << "p-Values matrix : No of permutations : " << in.options.permutations << '\n';
  TriMat& p = in.matrices->p_fst;
  TriMat& sd = in.matrices->sd_fst;
  for (int r = 0; r < n; ++r) {
    label(out, r + 1, 12);
    for (int c = 0; c < r; ++c) {
      cell(out, p(r, c), 10);
      // "N.A." stands alone in the place of P +- s.d.
      if (ratio_computed(p(r, c))) {
        out << "+-";
        // Four decimals take six characters, as in 0.0123, and overrun the width of 5; a column is
        // then 10 + 2 + 6 = 18 wide, the step of the header.
        cell(out, sd(r, c), 5, 4);
      } else {
        // The stream keeps the 4 decimals the s.d. cell leaves, for the level below.
        out << std::setprecision(4) << std::string(7, ' ');
      }
      // The batch row gets the P value without its standard deviation.
      batch_value(row, p(r, c));
    }
    batch_text(row, "\n");
    out << nine_blanks << "  *" << '\n';
  }
  close_element(out, "PairFstPvalMat");
}

// Spreads the triangle of P values over a full square of signs. It relies on write_fst_p_values
// having run just before on the same stream: with two samples or more that leaves fixed notation
// with 4 decimals, and a level of 0.05 shows as 0.0500.
void write_significance_matrix(std::ostream& out, const PairwiseReportInput& in) {
  using namespace pairwise_cells;
  const int n = static_cast<int>(in.labels.size());
  const double level = in.options.significance_level;
  // The level keeps the notation the last cell left on the stream.
  out << "\n\n------------\n"
      << "Matrix of significant Fst P values"
      << "\nSignificance Level=" << level << "\n------------\n\n"
      << "Number of permutations : " << in.options.permutations << "\n\n";
  column_header(out, n, 22, 10);
  TriMat& p = in.matrices->p_fst;
  for (int r = 0; r < n; ++r) {
    label(out, r + 1, 12);
    for (int c = 0; c < n; ++c) {
      // P values are held below the diagonal, so the larger index goes first: the cell at r = 0, c
      // = 2 reads p(2, 0), and both halves show the same verdict.
      const double value = p(std::max(r, c), std::min(r, c));
      // A pair whose FST was not computed was not tested: no verdict.
      if (r != c && !ratio_computed(value)) {
        out << std::setw(10) << "N.A.";
        continue;
      }
      // Nine blanks and one sign make up the 10 characters of a column; the diagonal gets a tenth
      // blank.
      out << nine_blanks;
      if (r == c)
        out << ' ';
      else
        out << (value < level ? '+' : '-');
    }
    out << '\n';
  }
}

// Prints the square matrix whose two halves hold different quantities, then, with the test on, one
// P-value triangle for each of them. All three share the pairdiff batch row.
void write_pairwise_differences(std::ostream& out, const PairwiseReportInput& in, SumStats& stats) {
  using namespace pairwise_cells;
  const int n = static_cast<int>(in.labels.size());
  std::ostream* row = in.batch.pairdiff;
  out << "\n\n---------------------------------------\n"
      << "Population average pairwise differences"
      << "\n----------------------------------------\n"
      << "\nAbove diagonal    : Average number of pairwise differences between populations (PiXY)"
      << "\nDiagonal elements : Average number of pairwise differences within population (PiX)"
      << "\nBelow diagonal    : Corrected average pairwise difference (PiXY-(PiX+PiY)/2)\n\n";
  write_differences_method_line(out, in.options);
  open_element(out, "pairwiseDifferenceMatrix");
  column_header(out, n, 24, 11);
  hold_pairs(stats.pairwise_PI_values, n);
  RectMat& d = in.matrices->differences;
  for (int r = 0; r < n; ++r) {
    label(out, r + 1, 13);
    for (int c = 0; c < n; ++c) {
      cell(out, d(r, c), 11);
      // The stored value is PiXY from above the diagonal, not the corrected difference printed in
      // this cell: at r = 1, c = 0 the cell shows d(1, 0) and the vector gets d(0, 1). This keeps
      // the pair order of the FST values.
      if (c < r) stats.pairwise_PI_values.add(d(c, r));
      batch_value(row, d(r, c));
    }
    batch_text(row, "\n");
    out << '\n';
  }
  close_element(out, "pairwiseDifferenceMatrix");
  // The P-value triangles may be of order 0 without the permutation test, so they must not be read
  // then.
  if (!in.options.test_on) return;
  out << "\n\n-----------\n"
      << "PXY P value"
      << "\n-----------\n\n";
  // These triangles have no diagonal: rows run from 2 to n and columns from 1 to n - 1, hence the
  // shorter header. Its first width is the label's 14 plus the cell's 12.
  column_header(out, n - 1, 26, 12);
  write_p_triangle(out, in.matrices->p_pi_xy, n, 14, 12, row);
  out << "\n\n---------------------\n"
      << "Corrected PXY P value"
      << "\n---------------------\n\n";
  column_header(out, n - 1, 28, 13);
  write_p_triangle(out, in.matrices->p_corrected, n, 15, 13, row);
}

void write_delta_mu_square(std::ostream& out, const PairwiseReportInput& in, int width, SumStats& stats) {
  using namespace pairwise_cells;
  const int n = static_cast<int>(in.labels.size());
  hold_pairs(stats.pairwise_DMUSQ_values, n);
  out << "\n\n---------------------------------------------------------\n"
      << "Delta mu-square distance between all pairs of populations"
      << "\n---------------------------------------------------------\n\n";
  // Label width + 7 and cell width + 5 add up to the first header width: for a base of 11 that is
  // 18 + 16 = 34. Changing one of them means changing all three.
  column_header(out, n, 2 * width + 12, width + 5);
  TriMat& m = in.matrices->delta_mu_square;
  for (int r = 0; r < n; ++r) {
    label(out, r + 1, width + 7);
    for (int c = 0; c <= r; ++c) {
      cell(out, m(r, c), width + 5);
      if (c < r) stats.pairwise_DMUSQ_values.add(m(r, c));
    }
    out << '\n';
  }
}

// An FST of 0.2 gives -ln(0.8), about 0.223. The header's first width matches the label of width +
// 2 and the cell of width that write_derived_triangle uses.
void write_coancestry(std::ostream& out, const PairwiseReportInput& in, int width) {
  using namespace pairwise_cells;
  const int n = static_cast<int>(in.labels.size());
  out << "\n---------------------------------------------------\n"
      << "Matrix of coancestry coefficients as t/M=-ln(1-FST)\n"
      << "(M=N for haploid data, M=2N for diploid data)"
      << "\n---------------------------------------------------\n"
      << '\n';
  write_labelled_reference(out, "Reynolds_et_al_1983");
  open_element(out, "coancestryCoefficients");
  column_header(out, n, 2 * width + 2, width);
  // 0 - ln(1) is +0, where -ln(1) would show as "-0.00000".
  write_derived_triangle(out, in, width, in.batch.coanst_c, [](double f) { return 0.0 - std::log(1.0 - f); });
  close_element(out, "coancestryCoefficients");
}

void write_slatkin_and_m(std::ostream& out, const PairwiseReportInput& in, int width) {
  using namespace pairwise_cells;
  const int n = static_cast<int>(in.labels.size());
  out << "\n\n----------------------------------------------------\n"
      << "Matrix of Slatkin linearized FSTs as t/M=FST/(1-FST)\n"
      << "(M=N for haploid data, M=2N for diploid data)"
      << "\n----------------------------------------------------\n"
      << '\n';
  write_labelled_reference(out, "Slatkin_1995");
  open_element(out, "slatkinFst");
  column_header(out, n, 2 * width + 2, width);
  // An FST of 0.2 gives 0.2 / 0.8 = 0.25.
  write_derived_triangle(out, in, width, in.batch.slatkin, [](double f) { return f / (1.0 - f); });
  close_element(out, "slatkinFst");

  std::ostream* row = in.batch.NM_value;
  out << "\n\n------------------------------------------------------------------\n"
      << "Matrix of M values (M=Nm for haploid data, M=2Nm for diploid data)"
      << "\n------------------------------------------------------------------\n"
      << "\n";
  column_header(out, n, 2 * width + 2, width);
  TriMat& fst = in.matrices->fst;
  for (int r = 0; r < n; ++r) {
    label(out, r + 1, width + 2);
    // Unlike the two derived triangles, this table leaves out the diagonal, so the first row is a
    // bare label.
    for (int c = 0; c < r; ++c) {
      const double f = fst(r, c);
      // No differentiation means unlimited migration; the test also keeps an FST of 0 out of the
      // division below.
      if (f <= 0.0) {
        infinity_cell(out, width);
        batch_text(row, "inf\t");
        continue;
      }
      // An FST of 0.2 gives 0.8 / 0.4 = 2. Above 1 the formula would turn negative, so M is held
      // at 0.
      const double m = f > 1.0 ? 0.0 : (1.0 - f) / (2.0 * f);
      cell(out, m, width);
      batch_value(row, m);
    }
    out << '\n';
  }
  out << '\n';
}

void write_pairwise_report(std::ostream& out, std::ostream& log, const PairwiseReportInput& in,
                           SumStats& stats) {
  using namespace pairwise_cells;
  const PairwiseReportOptions& o = in.options;
  const PairwiseBatchRows& b = in.batch;
  write_pairwise_banner(out, in.labels);
  // FSTs that were never computed are zeros: no table may show them.
  const bool show_fst = o.print_fst_values && o.fst_computed;
  // The coancestry and Slatkin tables further down depend on this too, so turning off the printing
  // of the FSTs also turns them off.
  if (show_fst) {
    // The heads come before the matrix because the tables append to these rows; pairdist stays
    // open until the P values are written as well.
    write_batch_row_heads(in, {b.pairdist, b.FSTdist, b.VCompdist});
    write_fst_matrix(out, in, stats);
    if (o.test_on) {
      write_fst_p_values(out, in);
      write_significance_matrix(out, in);
    }
    end_batch_rows({b.pairdist, b.FSTdist, b.VCompdist});
  } else if (o.print_fst_values) {
    write_fst_not_computed(out, stats);
  }
  if (o.print_differences) {
    write_batch_row_heads(in, {b.pairdiff});
    write_pairwise_differences(out, in, stats);
    end_batch_rows({b.pairdiff});
  }
  const int width = pairwise_width_base(o);
  if (o.compute_delta_mu_square) write_delta_mu_square(out, in, width, stats);
  // The divergence matrices are optional and exist just when they were kept and fully allocated,
  // so their presence is checked before the tables read them.
  if (o.unequal_pop_size_div && o.print_differences && in.matrices->divergence) {
    write_batch_row_heads(in, {b.tau_uneq});
    write_divergence_tables(out, in, width);
    end_batch_rows({b.tau_uneq});
  }
  if (o.print_coancestry && show_fst) {
    write_batch_row_heads(in, {b.coanst_c});
    write_coancestry(out, in, width);
    end_batch_rows({b.coanst_c});
  }
  if (o.print_slatkin && show_fst) {
    write_batch_row_heads(in, {b.slatkin, b.NM_value});
    write_slatkin_and_m(out, in, width);
    end_batch_rows({b.slatkin, b.NM_value});
  }
  // The log line depends on whether the FST step ran, not on whether the report shows the FSTs.
  if (o.fst_computed)
    log << "\nAll FST distances have been computed and written to file\n" << '\n';
  else
    log << '\n' << fst_not_computed_text << '\n' << '\n';
}
