/*
 * Lays out the results of analyses with individuals as a level, as fixed-width tables for the
 * result file and as tab-separated values for the batch line. Each table function describes its
 * rows as VariationRow data and hands them to one shared writer, which works out the percentages,
 * and the fixation indices follow below. The permutation table of population-specific FIS values
 * is built separately because its width depends on the names. The functions keep no state of their
 * own, but the formatting flags they set stay on the stream.
 */
#include "amova/individual_report.h"

#include <iomanip>
#include <string>
#include <vector>

#include "amova/individual_amova.h"
#include "amova/one_group_report.h"
#include "amova/report_number.h"
#include "amova/variance_ratio.h"
#include "output/text_escape.h"

namespace {

const char* const dash_line = "----------------------------------------------------------------------";

// One source of variation: its label lines, its d.f. at `df_width`, sum of squares,
// component (named `name`) and percentage, then `end`.
struct VariationRow {
  const char* label;
  // The width depends on the last line of the label, so that the d.f. ends in column 19: "
  // individuals" takes 12 characters and needs 7, " groups" takes 7 and needs 12. The total row
  // follows the same sum with 6 + 13.
  int df_width;
  int df;
  double ssd;
  double component;
  const char* name;
  // Holds the line breaks after the row, and may also carry the start of the next row's label.
  const char* end;
};

void write_variation_table(std::ostream& os, std::span<const VariationRow> rows, int df_total, double ssd_t,
                           double vt) {
  os.setf(std::ios::fixed | std::ios::showpoint | std::ios::right);
  os << dash_line << '\n'
     << " Source of                  Sum of      Variance         Percentage\n"
     << " variation      d.f.        squares     components       of variation\n"
     << dash_line << '\n';
  // The components are gathered before a row is written, since each percentage is a share of them
  // together. Components 1 and 3 give 25.00 and 75.00.
  std::vector<double> components;
  for (const VariationRow& row : rows) components.push_back(row.component);
  for (const VariationRow& row : rows)
    os << row.label << std::setw(row.df_width) << row.df << Num{row.ssd, 15, 3} << Num{row.component, 15, 5} << ' '
       << row.name << Num{100.0 * variance_ratio(row.component, components), 17, 2} << row.end;
  os << dash_line << '\n';
  os << " Total" << std::setw(13) << df_total << Num{ssd_t, 15, 3} << Num{vt, 15, 5} << '\n';
  os << dash_line << '\n';
}

struct IndexLine {
  const char* name;
  double value;
};

void write_index_lines(std::ostream& os, std::span<const IndexLine> lines) {
  os << " Fixation Indices\n";
  for (const IndexLine& line : lines) os << "      " << line.name << " : " << Num{line.value, 12, 5} << '\n';
  os << dash_line << std::endl;
}

}  // namespace

void write_one_population_table(std::ostream& os, const OnePopulationOfIndividuals& r, double gene_copies) {
  const VariationRow rows[] = {
      {" Among\n individuals", 7, r.df_ai, r.ssd_ai, r.va, "Va", "\n"},
      {" Within\n individuals", 7, r.df_wi, r.ssd_wi, r.vb, "Vb", "\n"},
  };
  // The total d.f. is one less than the gene copies, so 40 copies give 39. The cast drops a
  // fraction instead of rounding it.
  write_variation_table(os, rows, static_cast<int>(gene_copies - 1.0), r.ssd_t, r.vt);
  os << " Fixation Index     FIS : " << Num{r.fis, 12, 5} << '\n';
  os << dash_line << std::endl;
}

void write_populations_of_individuals_table(std::ostream& os, const PopulationsOfIndividuals& r) {
  const VariationRow rows[] = {
      {" Among\n populations", 7, r.df_ap, r.ssd_ap, r.va, "Va", "\n\n"},
      {" Among\n individuals\n within\n populations", 7, r.df_aiwp, r.ssd_aiwp, r.vb, "Vb", "\n\n"},
      {" Within\n individuals", 7, r.df_wi, r.ssd_wi, r.vc, "Vc", "\n"},
  };
  write_variation_table(os, rows, static_cast<int>(r.N - 1.0), r.ssd_t, r.vt);
  const IndexLine indices[] = {{"FIS", r.fis}, {"FST", r.fst}, {"FIT", r.fit}};
  write_index_lines(os, indices);
}

void write_groups_of_individuals_table(std::ostream& os, const GroupsOfIndividuals& r) {
  // The third row's ending already writes "Within", so the last label holds only "individuals".
  // This keeps the two rows together without a blank line, unlike the rows above. Changing one of
  // these strings means changing the other.
  const VariationRow rows[] = {
      {" Among\n groups", 12, r.df_ag, r.ssd_ag, r.va, "Va", "\n\n"},
      {" Among\n populations\n within\n groups", 12, r.df_apwg, r.ssd_apwg, r.vb, "Vb", "\n\n"},
      {" Among\n individuals\n within\n populations", 7, r.df_aiwp, r.ssd_aiwp, r.vc, "Vc", "\n Within\n"},
      {" individuals", 7, r.df_wi, r.ssd_wi, r.vd, "Vd", "\n"},
  };
  write_variation_table(os, rows, static_cast<int>(r.N - 1.0), r.ssd_t, r.vt);
  const IndexLine indices[] = {{"FIS", r.fis}, {"FSC", r.fsc}, {"FCT", r.fct}, {"FIT", r.fit}};
  write_index_lines(os, indices);
}

void write_pop_specific_fis_tests(std::ostream& os, std::span<const my_string> names, std::span<const double> values,
                                  std::span<const double> p_values, long long permutations) {
  const int w = pop_specific_name_width(names);
  // The 41 is the sum of the heading's fixed widths, 6 + 10 + 25, to which the name column is
  // added. With a name width of 12 the rule is 53 dashes long. A changed column width has to be
  // carried over here.
  const std::string rule(static_cast<std::size_t>(w + 41), '-');
  os.setf(std::ios::fixed | std::ios::showpoint | std::ios::right);
  os << "\n-------------------------------------------------------"
     << "\nPopulation specific FIS indices (" << permutations << " permutations)\n"
     << rule << '\n';
  os << std::setw(6) << "Pop#" << std::setw(w) << "Name" << std::setw(10) << "FIS" << std::setw(25)
     << "P(Rand FIS>=Obs FIS)\n";
  os << rule << '\n';
  // The names set the number of rows, so values and p_values must be at least as long. The number
  // printed is the place in this list, counted from 1, not the sample index.
  for (std::size_t p = 0; p < names.size(); ++p) {
    os << std::setw(6) << p + 1 << std::setw(w) << as_markup(names[p].view());
    // No variance, no index: a P-value beside it would read as a result.
    if (values[p] <= fis_not_available)
      os << std::setw(10) << "N.A." << std::setw(20) << "N.A.";
    else
      os << Num{values[p], 10, 5} << Num{p_values[p], 20, 6};
    os << '\n';
  }
  os << rule << "\n\n";
}

// The line has twelve fields in each of the three batch writers: four d.f., four components and
// four indices. Levels that this design lacks are filled with 0 to keep the field count. FIS
// stands here in the ninth field, where the other two designs write FIT.
void write_one_population_batch_values(std::ostream& os, const OnePopulationOfIndividuals& r) {
  os << r.df_ai << '\t' << r.df_wi << "\t0\t0\t" << RatioText{r.va} << '\t' << RatioText{r.vb} << "\t0\t0\t" << RatioText{r.fis}
     << "\t0\t0\t0";
}

// Three levels leave one 0 at the end of each block of four. The indices run FIT, FST, FIS, so FIS
// is in the eleventh field here.
void write_populations_of_individuals_batch_values(std::ostream& os, const PopulationsOfIndividuals& r) {
  os << r.df_ap << '\t' << r.df_aiwp << '\t' << r.df_wi << "\t0\t" << RatioText{r.va} << '\t' << RatioText{r.vb} << '\t' << RatioText{r.vc}
     << "\t0\t" << RatioText{r.fit} << '\t' << RatioText{r.fst} << '\t' << RatioText{r.fis} << "\t0";
}

// With four levels no filler is needed. The indices run FIT, FCT, FSC, FIS, which puts FIS in the
// twelfth field.
void write_groups_of_individuals_batch_values(std::ostream& os, const GroupsOfIndividuals& r) {
  os << r.df_ag << '\t' << r.df_apwg << '\t' << r.df_aiwp << '\t' << r.df_wi << '\t' << RatioText{r.va} << '\t'
     << RatioText{r.vb} << '\t' << RatioText{r.vc} << '\t' << RatioText{r.vd} << '\t' << RatioText{r.fit} << '\t' << RatioText{r.fct} << '\t' << RatioText{r.fsc}
     << '\t' << RatioText{r.fis};
}
