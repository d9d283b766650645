/*
 * Prints the linkage disequilibrium results of a sample: a set of tables for a pair of loci, and a
 * summary of how many loci each locus is linked to. The pair part builds a two-locus table, has
 * all its statistics computed at once, then prints them through shared header and row helpers; its
 * last cell alone feeds the caller's running sums and the summary statistic lists. The summary
 * part starts from a matrix of p-values and writes to the result stream, an appended file and,
 * where switched on, a batch file. Number formats set on the result stream carry over from table
 * to table.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <iomanip>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "alleles/allele.h"
#include "core/message_log.h"
#include "core/tri_mat.h"
#include "core/written_file.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/sum_stats.h"
#include "output/text_escape.h"
#include "stats/ld_allele_names.h"
#include "stats/ld_histogram.h"
#include "stats/pop_genetics.h"

namespace {

// Row labels and the corner share this width, which lines up the columns. A corner such as
// Locus12\Locus34 fills the 15 columns exactly; setw pads but never cuts, so a longer one pushes
// its line to the right.
constexpr int kLabelWidth = 15;

// Header line of a pair's table: the corner label, then one column per allele of the
// second locus, each closed by "|".
void table_header(std::ostream& out, const std::string& corner, const TwoLocusTable& t, const LdAlleleNames& names,
                  int width) {
  out << std::right << std::setw(kLabelWidth) << corner << "|";
  for (const TAllele* a : t.col_alleles) out << std::setw(width) << as_markup(names.label(a)) << "|";
}

// The rows of one table: each allele of the first locus, then one value per cell in
// `width` columns, each closed by "|"; `row_end` ends row i.
void table_rows(std::ostream& out, const TwoLocusTable& t, const LdAlleleNames& names, int width,
                const std::function<void(int, int)>& cell, const std::function<void(int)>& row_end) {
  for (int i = 0; i < t.rows(); ++i) {
    out << std::right << std::setw(kLabelWidth) << as_markup(names.label(t.row_alleles[static_cast<std::size_t>(i)]))
        << "|";
    for (int j = 0; j < t.cols(); ++j) {
      // setw holds for the next formatted output only, so `cell` must write exactly one item; a
      // second one would go out unpadded.
      out << std::setw(width);
      cell(i, j);
      out << "|";
    }
    row_end(i);
  }
}

void add_value(my_vector<double>& values, double v) { values.add(v); }

}  // namespace

// Returns 0 when computing the values runs out of memory; a pair without a table returns 1, with
// `last` empty and both sums untouched. `last` is filled only when ComputeDvalues is on.
int PopGenetics::calc_d_sd_values(std::ostream& out, std::span<const LdEntry> entries, int a, int b, settings& www,
                                  LdAlleleNames& names, double& sum_dprime, double& sum_r2, int flank_first,
                                  int flank_last, std::optional<LdLastCell>& last) {
  // Cleared first, so that an early return cannot hand back the cell of an earlier pair.
  last.reset();
  TwoLocusTable t;
  const TableBuild built = make_all_table(entries, a, b, t);
  if (built != TableBuild::built) {
    // Too few alleles passes without a message; another build failure is logged, but returns 1
    // just the same.
    if (built != TableBuild::too_few_alleles)
      message_log.report(WARNING, "PopGenetics::calc_d_sd_values", MessageCode::unable_build_contingency_table);
    return 1;
  }
  LdTableValues v;
  try {
    v = disequilibrium_values(t);
  } catch (const std::bad_alloc&) {
    message_log.report(ERROR, "PopGenetics::calc_d_sd_values", MessageCode::not_enough_memory);
    return 0;
  }
  names.introduce(out, t, a, b);
  std::size_t longest = 3;
  for (const auto* list : {&t.row_alleles, &t.col_alleles})
    for (const TAllele* al : *list) longest = std::max(longest, names.label(al).size());
  // The longest label, counted as at least 3, sets the widths. With 3, wd is 3 and the D columns
  // are 8 wide with 4 decimals; with 10, wd is 7 and they are 12 wide with 8 decimals, so a label
  // still fits.
  const int w = static_cast<int>(longest);
  // The D tables give their extra width to decimals.
  const int wd = w == 3 ? 3 : w - 3;
  const std::string corner = "Locus" + std::to_string(a) + "\\Locus" + std::to_string(b);
  auto line_end = [&out](int) { out << std::endl; };
  auto newline = [&out](int) { out << "\n"; };

  out << "\n  1: Observed contingency table\n" << std::endl;
  table_header(out, corner, t, names, w + 1);
  out << std::endl;
  table_rows(out, t, names, w + 1, [&](int i, int j) { out << t.at(i, j); },
             [&](int i) { out << "   " << v.row_sums[static_cast<std::size_t>(i)] << std::endl; });
  out << std::setw(kLabelWidth) << "   " << "|";
  for (std::int64_t c : v.col_sums) out << std::setw(w + 1) << c << "|";
  out << std::endl << "  Total number of gametes : " << v.n << std::endl;

  out << "\n  2: Expected table\n" << std::endl;
  table_header(out, corner, t, names, w + 5);
  // These settings stay on the stream: the tables from D onwards change the precision to wd + 1
  // but keep the fixed notation.
  out << std::endl << std::fixed << std::showpoint << std::setprecision(2);
  table_rows(out, t, names, w + 5, [&](int i, int j) { out << v.at(i, j).expected; }, line_end);

  if (www.ComputeDvalues) {
    const settings::LinkageRequest& asked = www.linkage_request;
    SumStats& s = www.sum_stats();
    // Adjacent holds for either order of a and b, flanking only for a as the first and b as the
    // last locus.
    const bool adjacent = std::abs(a - b) == 1;
    const bool flanking = a == flank_first && b == flank_last;
    // One cell stands for the pair. With two alleles per locus only the sign of D depends on the
    // choice: counts 4, 1 / 2, 3 give 0.4 - 0.5*0.6 = 0.1 in the first cell, 0.3 - 0.5*0.4 = 0.1
    // in the last and -0.1 in the other two. With more alleles the cells can differ in size too.
    const int li = t.rows() - 1;
    const int lj = t.cols() - 1;
    const LdCell& lc = v.at(li, lj);
    LdLastCell cell;
    cell.d = lc.d;

    out << "\n 3: Table of disequilibrium values (D=pab-pa*pb) for all two-locus haplotypes\n\n";
    table_header(out, corner, t, names, wd + 5);
    out << std::endl << std::fixed << std::showpoint << std::right << std::setprecision(wd + 1);
    table_rows(out, t, names, wd + 5, [&](int i, int j) { out << v.at(i, j).d; }, newline);

    out << "\n 4: Table of standardized disequilibrium values (D'=D/Dmax)\n" << std::endl;
    table_header(out, corner, t, names, wd + 5);
    out << std::endl;
    table_rows(
        out, t, names, wd + 5,
        [&](int i, int j) {
          if (v.at(i, j).dmax > 0.0) {
            out << v.at(i, j).dprime;
          } else {
            message_log.report(ERROR, "PopGenetics::calc_d_sd_values()",
                               MessageCode::nucleotide_not_found_impossible_apply_tajima);
            out << "*";
          }
        },
        newline);
    // Without a positive Dmax the pair adds nothing to the D' sum and lists, yet still enters
    // those of r2 below. The sums and lists take the absolute value, while `cell` keeps the sign;
    // its sum_dprime is this table's own, not the caller's running total.
    if (lc.dmax > 0.0) {
      const double abs_dprime = std::fabs(lc.dprime);
      if (asked.adjacent_dprime && adjacent) add_value(s.adj_dprime_values, abs_dprime);
      sum_dprime += abs_dprime;
      if (asked.flanking_dprime && flanking) add_value(s.flank_dprime_values, abs_dprime);
      cell.dprime_defined = true;
      cell.dprime = lc.dprime;
      cell.sum_dprime = v.sum_dprime;
    }

    out << "\n 4: Table of standardized disequilibrium values (r2)\n" << std::endl;
    table_header(out, corner, t, names, wd + 5);
    out << "\n";
    table_rows(out, t, names, wd + 5, [&](int i, int j) { out << v.at(i, j).r2; }, newline);
    if (asked.adjacent_r2 && adjacent) add_value(s.adj_r2_values, lc.r2);
    sum_r2 += std::fabs(lc.r2);
    if (asked.flanking_r2 && flanking) add_value(s.flank_r2_values, std::fabs(lc.r2));
    cell.r = lc.r;
    cell.r2 = lc.r2;
    cell.sum_r2 = v.sum_r2;

    out << "\n 5: Table of Chi-square values ( Chi2=sqr(D)*n/(pa*(1-pa)*pb*(1-pb)) )\n" << std::endl;
    table_header(out, corner, t, names, wd + 5);
    out << std::endl;
    table_rows(out, t, names, wd + 5, [&](int i, int j) { out << v.at(i, j).chi2; }, line_end);

    out << "\n 6: Table of Chi-square P values (1 d.f.)\n" << std::endl;
    table_header(out, corner, t, names, wd + 5);
    out << std::endl;
    table_rows(out, t, names, wd + 5, [&](int i, int j) { out << v.at(i, j).chi2_p; }, newline);
    last = cell;
  }
  // Reached with or without the D tables, so a printed pair leaves the stream at precision 8,
  // still in fixed notation.
  out << std::setprecision(8);
  return 1;
}

void PopGenetics::print_ld_histo(std::ostream& out, std::span<const LdEntry> entries, const std::vector<int>& loci,
                                 TriMat& p_values, settings& www) {
  // The file collects the tables of every sample, each under the sample's name.
  WrittenFile file(www.LdDistFileName, std::ios::out | std::ios::app);
  const double level = www.SignificanceLevelLD;
  std::vector<LinkedLociRow> rows;
  // The rows are worked out before the first write, so running out of memory here leaves no
  // partial histogram behind.
  try {
    rows = linked_loci_rows([&p_values](int i, int j) { return p_values(i, j); }, init_all_min_allele(entries, loci),
                            level);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "PopGenetics::print_ld_histo()", MessageCode::not_enough_memory);
    return;
  }
  file << "Histogram for population : " << name << "\n\n";
  const std::size_t n = loci.size();
  // Null when the switch is off or there is no batch file, hence the test before each batch write.
  std::ostream* batch = www.batch().switches.linkage_disequilibrium ? www.batch().link_dis.get() : nullptr;

  auto file_header = [&] {
    file << "y\\Locus: ";
    for (int locus : loci) file << "\t" << locus;
    file << "\t" << "   No. of Loci" << std::endl;
  };
  // `cell` is the column width per locus, and must match the setw of the rows that follow. The 9
  // characters of the row title equal the 6 + 3 that open each row. The file's header is written
  // along with it.
  auto result_header = [&](const char* title, int cell) {
    out << title;
    out.precision(4);
    out << level << "):\n" << std::string(27 + static_cast<std::size_t>(cell) * n, '-') << std::endl;
    out << "y\\Locus: ";
    for (int locus : loci) out << std::setw(cell) << locus;
    out << std::setw(13) << "   No. of Loci" << std::endl;
    out << std::string(29 + static_cast<std::size_t>(cell) * n, '-') << std::endl;
    file_header();
  };

  result_header("\nNumber of linked loci per polymorphic locus (significance level=", 5);
  // The three tabs stand above the level, locus and usable count that open each batch row.
  if (batch) {
    *batch << "\t\t\t";
    for (int locus : loci) *batch << locus << "\t";
    *batch << "\n";
  }
  for (const LinkedLociRow& r : rows) {
    out << std::setw(6) << r.y << std::setw(3) << " ";
    file << r.y;
    if (batch) *batch << level << "\t" << r.y << "\t" << r.usable << "\t";
    for (int c : r.counts) {
      // A negative count marks a cell without a value: a star in the results, the raw number in
      // the file and the batch row.
      if (c < 0)
        out << std::setw(5) << "*";
      else
        out << std::setw(5) << c;
      file << "\t" << c;
      if (batch) *batch << c << "\t";
    }
    out << "  " << std::setw(11) << r.usable << std::endl << std::string(29 + 5 * n, '-') << std::endl;
    file << "\t" << r.usable << std::endl;
    if (batch) *batch << "\n";
  }
  out << "\n\n" << std::endl;
  file << "\n\n" << std::endl;

  result_header("\nPercentage of linked loci per locus (significance level=", 8);
  for (const LinkedLociRow& r : rows) {
    // Raised to 2 at least before it reaches linked_loci_percentage, and printed that way: a locus
    // with 1 usable locus shows 1 in the first table and 2 here.
    const int usable = std::max(r.usable, 2);
    out << std::setw(6) << r.y << std::setw(3) << " ";
    file << r.y;
    for (int c : r.counts) {
      if (c < 0) {
        out << std::setw(8) << "*";
        file << "\t" << -1;
      } else {
        const double pct = linked_loci_percentage(c, usable);
        // The one-decimal format applies to `out` alone; the file gets the percentage in its own
        // stream's format.
        out << std::fixed << std::setprecision(1) << std::setw(8) << pct;
        file << "\t" << pct;
      }
    }
    out << "  " << std::setw(11) << usable << std::endl << std::string(29 + 8 * n, '-');
    out.precision(13);
    out << std::endl;
    file << "\t" << usable << std::endl;
  }
  file << "\n\n";
  out << "\n\nRemark: All these results can be found in the file: " << www.LdDistFileShownName << "\n" << std::endl;
  // Closed only after the last write, so that the result of closing covers the whole histogram.
  www.diagnostics().note_unwritten_file(www.LdDistFileName, file.close_checked());
}
