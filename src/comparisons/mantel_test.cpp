#include <algorithm>
#include <cctype>
#include <functional>
#include <iomanip>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "amova/variance_ratio.h"
#include "comparisons/mantel.h"
#include "comparisons/mantel_transform.h"
#include "core/message_log.h"
#include "comparisons/mantel_triangles.h"
#include "input/settings.h"
#include "output/text_escape.h"
#include "popdata/population.h"

namespace {

const char* const equal_signs = "===============================================================================";

void print_matrix(std::ostream& result, const char* head, const TriMat& m) {
  result << head << std::endl;
  print_square(result, m);
  result << "  }\n" << std::endl;
}

// A pair of used labels whose pairwise value the YMatrix type is not defined for.
struct UndefinedCell {
  int a, b;  // positions of the two used labels, b <= a
  double value;
};

std::string fixed_text(double v) {
  std::ostringstream os;
  os << std::fixed << std::setprecision(6) << v;
  return os.str();
}

// Ends the section with the refusal (when given), and says why in the log and on
// standard error.
void leave_test_out(const std::string& why, settings* www, std::ostream* result) {
  if (result) *result << "Computations were not performed..." << std::endl;
  const std::string text = "the Mantel test was not performed: " + why;
  *log_stream << "WARNING: " << text << std::endl;
  if (www) www->diagnostics().warn_on_standard_error(text);
}

// Says in the section, the log and on standard error that the test was left out, and
// for which pairs.
void refuse_undefined_y(std::span<const UndefinedCell> cells, const std::vector<my_string>& labels,
                        std::string_view type, settings* www, std::ostream& result) {
  const auto label = [&labels](int k) -> const my_string& { return labels[static_cast<std::size_t>(k)]; };
  const auto fixed = [](double v) {
    // A pair whose FST was not computed is written as the result file writes it.
    if (!ratio_computed(v)) return std::string("N.A. (taken as 0)");
    return fixed_text(v);
  };
  const std::string domain(mantel_y_domain(type));
  result << "Y (" << type << ") is not defined for " << cells.size() << (cells.size() == 1 ? " pair" : " pairs")
         << ": " << type << " needs a pairwise FST " << domain << "\n";
  for (const UndefinedCell& c : cells)
    result << "   \"" << as_markup(label(c.b).view()) << "\" and \"" << as_markup(label(c.a).view())
           << "\": FST = " << fixed(c.value) << "\n";

  const UndefinedCell& first = cells.front();
  std::string why = "YMatrix=\"" + std::string(type) + "\" needs a pairwise FST " + domain + ", and the FST of \"" +
                    label(first.b).str() + "\" and \"" + label(first.a).str() + "\" is " + fixed(first.value);
  if (cells.size() > 1) why += " (" + std::to_string(cells.size()) + " such pairs, listed in the result file)";
  leave_test_out(why, www, &result);
}

// Whether the pairs below the diagonal of a matrix of n >= 2 rows hold one value only:
// a correlation with it would divide 0 by 0.
bool one_value_over_pairs(const TriMat& m, int n) {
  for (int a = 1; a < n; ++a)
    for (int b = 0; b < a; ++b)
      if (m.at(a, b) != m.at(1, 0)) return false;
  return true;
}

// Leaves the test out when a matrix has no variation over the used pairs, where no
// correlation is defined; an FST not computed for any pair is said as such. True when
// the test was left out.
bool refuse_matrix_without_variation(std::span<const TriMat* const> matrices, std::span<const std::string> names,
                                     bool no_fst_computed, std::string_view type, settings* www,
                                     std::ostream& result) {
  const int n = matrices.front()->dim;
  if (no_fst_computed) {
    result << "Y (" << type << ") is not defined: the pairwise FST of every pair of used samples is N.A.\n";
    leave_test_out("YMatrix=\"" + std::string(type) +
                       "\" is made of the pairwise FSTs, and the FST of every pair of used samples is N.A. (not "
                       "computed)",
                   www, &result);
    return true;
  }
  for (std::size_t k = 0; k < matrices.size(); ++k) {
    const TriMat& m = *matrices[k];
    if (!one_value_over_pairs(m, n)) continue;
    const std::string value = fixed_text(m.at(1, 0));
    result << names[k] << " takes one value, " << value
           << ", for every pair: no correlation with it is defined (N.A.)\n";
    leave_test_out(std::string(names[k]) + " takes one value, " + value +
                       ", for every pair of used labels, and no correlation with it is defined",
                   www, &result);
    return true;
  }
  return false;
}

// A label of YMatrixLabels that differs from `used` in case only (a typo of either
// list), between quotes; empty when none does.
std::string case_twin(const std::string& used, const std::vector<my_string>& listed) {
  const auto same_letters = [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  };
  for (const my_string& label : listed) {
    const std::string text = label.str();
    if (std::equal(text.begin(), text.end(), used.begin(), used.end(), same_letters)) return "\"" + text + "\"";
  }
  return std::string();
}

// Why the used labels cannot be tested: the labels that are none of YMatrixLabels (no
// row of the user's matrices), else those that name no sample of the pass, by their
// names.
std::string labels_not_found_text(const std::vector<std::string>& unlisted, const std::vector<std::string>& missing,
                                  bool group_pass, const std::vector<my_string>& listed) {
  const std::vector<std::string>& named = unlisted.empty() ? missing : unlisted;
  std::string names;
  for (std::size_t k = 0; k < named.size(); ++k) names += (k ? ", \"" : "\"") + named[k] + "\"";
  const bool one = named.size() == 1;
  const std::string labels = std::string("the ") + (one ? "label " : "labels ") + names + " of UsedYMatrixLabels ";
  if (!unlisted.empty()) {
    std::string text = labels + (one ? "is" : "are") + " not among YMatrixLabels";
    // The list at fault may be YMatrixLabels: labels are compared with their case.
    for (const std::string& label : unlisted)
      if (const std::string twin = case_twin(label, listed); !twin.empty()) {
        text += ", which gives " + twin + " (labels are compared with their case)";
        break;
      }
    return text;
  }
  return labels + (one ? "names no " : "name no ") +
         (group_pass ? "group of the group pass (its samples are the groups, pooled)" : "sample of the project");
}

}  // namespace

std::optional<double> Mantel::y_value(int i, int j, TriMat& pairwise) {
  // A custom Y is indexed by label positions, which are no rows of the pairwise matrix.
  if (YMatrix == custom_ymatrix_type) return custom_Y(i, j);
  // A pair whose FST was not computed (no variation to divide by) counts as 0.
  return mantel_y_transform(YMatrix.view(), ratio_or_zero(pairwise(i, j)), i == j);
}

bool Mantel::needs_pairwise_fst(long task) const {
  // Without used labels there is no test (no [MANTEL] section was read).
  return (task & TASK_MANTEL) != 0 && !UsedYMatrixLabels.empty() && YMatrix != custom_ymatrix_type;
}

namespace {

// Each used label's row in the Y source and in the user matrices (-1 where it has none),
// and the labels without one.
struct UsedRows {
  std::vector<int> y, x;
  std::vector<std::string> missing;   // without a row in either
  std::vector<std::string> unlisted;  // none of YMatrixLabels
};

// The Y matrix and the user matrices over the used labels, as triangles, with the
// pairs whose Y is not defined.
struct TestMatrices {
  TriMat Y, x1, x2;
  std::vector<UndefinedCell> undefined;
  bool any_fst_computed = false;  // over the used pairs
};

// Says in the section, the log and on standard error that labels name no row.
void refuse_labels_not_found(UsedRows& rows, std::span<const my_string> used, const std::vector<my_string>& listed,
                             bool group_pass, settings* www, std::ostream& result) {
  *log_stream << "   Mantel::do_mantel_test(...): error while checking matrices, Label(s) not found" << std::endl
              << "                                check the labels defined in the " << std::endl
              << "                                DistMatMantel and UsedYMatrixLabels sections" << std::endl;
  result << "  Error while checking matrices, Label(s) not found\n"
         << "  check the labels defined in the\n"
         << "  DistMatMantel and UsedYMatrixLabels sections" << std::endl;
  if (rows.missing.empty())
    for (const my_string& label : used) rows.missing.push_back(label.str());
  leave_test_out(labels_not_found_text(rows.unlisted, rows.missing, group_pass, listed), www, nullptr);
}

// The section's head: its result entries, the banner and the used labels; false, with
// the refusal written, when the matrices are too small for a test.
bool write_section_head(std::ostream& result, settings* www, bool group_pass, bool custom,
                        std::span<const my_string> labels, int matrices) {
  if (www) {
    www->add_result_folder(2, my_string(group_pass ? "_gr_mantel" : "_pop_mantel"), my_string("Mantel test"));
    www->add_result_link(2, my_string(group_pass ? "_gr_dm_correl" : "_pop_dm_correl"),
                         my_string("Matrix correlation"));
  }
  result << equal_signs << std::endl
         << "== MATRIX CORRELATION ANALYSIS (MANTEL TESTS)\n"
         << equal_signs << "\n" << std::endl;
  result << (custom ? "Labels of Y matrix rows={\n" : "Labels of population samples={\n");
  for (const my_string& label : labels) result << "   \"" << as_markup(label.view()) << "\"" << std::endl;
  const auto n = static_cast<int>(labels.size());
  const int smallest = matrices == 3 ? 4 : 3;
  if ((matrices == 2 || matrices == 3) && n < smallest) {
    result << "The minimum size of matrices is " << smallest << " in order to perform a Mantel test\n"
           << "Computations were not performed..." << std::endl;
    return false;
  }
  result << "}" << std::endl;
  return true;
}

// Each used label's row in the Y source (the sample of that name, or the label's row of
// a custom Y) and in the user matrices (`x_row`).
UsedRows find_used_rows(std::span<const my_string> used, std::span<Population* const> populations, int samples,
                        bool custom, const std::function<int(const my_string&)>& x_row) {
  UsedRows rows;
  for (const my_string& label : used) {
    const int x = x_row(label);
    if (x < 0) rows.unlisted.push_back(label.str());
    int y = custom ? x : -1;
    for (int s = 0; !custom && s < samples && y < 0; ++s)
      if (populations[static_cast<std::size_t>(s)] && populations[static_cast<std::size_t>(s)]->name == label) y = s;
    if (y < 0 || x < 0) rows.missing.push_back(label.str());
    rows.y.push_back(y);
    rows.x.push_back(x);
  }
  return rows;
}

// The triangles of Y (from `y_of` on two Y-source rows), X1 and, for a partial test, X2
// over the used labels' rows; the pairs whose Y is undefined, in row order.
TestMatrices used_matrices(const UsedRows& rows, bool custom, bool partial, TriMat& pairwise,
                           const std::function<std::optional<double>(int, int)>& y_of, TriMat& X1, TriMat& X2) {
  const int n = static_cast<int>(rows.y.size());
  TestMatrices m;
  m.Y.resize(n);
  m.x1.resize(n);
  m.x2.resize(partial ? n : 0);
  for (int a = 0; a < n; ++a) {
    const int ya = rows.y[static_cast<std::size_t>(a)];
    const int xa = rows.x[static_cast<std::size_t>(a)];
    for (int b = 0; b <= a; ++b) {
      const int yb = rows.y[static_cast<std::size_t>(b)];
      const int xb = rows.x[static_cast<std::size_t>(b)];
      if (const std::optional<double> y = y_of(ya, yb))
        m.Y(a, b) = *y;
      else
        m.undefined.push_back({a, b, pairwise(ya, yb)});
      if (b < a && !custom && ratio_computed(pairwise(ya, yb))) m.any_fst_computed = true;
      m.x1(a, b) = X1(xa, xb);
      if (partial) m.x2(a, b) = X2(xa, xb);
    }
  }
  return m;
}

}  // namespace

void Mantel::do_mantel_test(TriMat& pairwise, std::span<Population* const> populations, int count,
                            std::ostream& result, long permutations) {
  if (UsedYMatrixLabels.empty()) return;
  const bool custom = YMatrix == custom_ymatrix_type;
  const int samples = std::min(count, static_cast<int>(populations.size()));
  UsedRows rows = find_used_rows(UsedYMatrixLabels, populations, samples, custom,
                                 [this](const my_string& label) { return label_position(label); });
  if (samples < 1 || !rows.missing.empty()) {
    // Only the group pass of a project without groups has no sample.
    const bool group_pass = samples < 1 || (populations[0] && populations[0]->alt_anchor_flag != 0);
    refuse_labels_not_found(rows, UsedYMatrixLabels, YMatrixLabels, group_pass, profile.run_settings, result);
    return;
  }
  const bool tested = MatrixNumber == 2 || MatrixNumber == 3;
  TestMatrices m = used_matrices(
      rows, custom, MatrixNumber == 3, pairwise, [&](int i, int j) { return y_value(i, j, pairwise); }, X1, X2);
  matrix_cells = m.Y.cells.size() + m.x1.cells.size() + m.x2.cells.size();
  const bool group_pass = populations[0] && populations[0]->alt_anchor_flag != 0;
  if (!write_section_head(result, profile.run_settings, group_pass, custom, UsedYMatrixLabels, MatrixNumber)) return;
  if (tested && !m.undefined.empty()) {
    // A stand-in number for such a cell would decide r and its test alone.
    refuse_undefined_y(m.undefined, UsedYMatrixLabels, YMatrix.view(), profile.run_settings, result);
    return;
  }
  if (tested) {
    std::vector<const TriMat*> matrices = {&m.Y, &m.x1};
    std::vector<std::string> names = {"Y (" + YMatrix.str() + ")", "X1"};
    if (MatrixNumber == 3) {
      matrices.push_back(&m.x2);
      names.emplace_back("X2");
    }
    if (refuse_matrix_without_variation(matrices, names, !custom && !m.any_fst_computed, YMatrix.view(),
                                        profile.run_settings, result))
      return;
  }
  result << "\nList of matrices:\n";
  if (!tested) return;
  run_tests(m.Y, m.x1, m.x2, result, permutations);
}

void Mantel::run_tests(const TriMat& Y, const TriMat& x1, const TriMat& x2, std::ostream& result, long permutations) {
  // The matrices in the format of the statistics that follow them.
  result << std::fixed << std::setprecision(6);
  print_matrix(result, "  X1={", x1);
  if (MatrixNumber == 3) print_matrix(result, "  X2={", x2);
  result << "  Y (" << YMatrix << ")={" << std::endl;
  print_square(result, Y);
  result << "  }\n" << std::endl;
  if (MatrixNumber == 2) {
    compute_regression(Y, x1);
    print_regression(result);
    permutation_test(Y, x1, permutations);
  } else {
    compute_partial_regression(Y, x1, x2);
    print_regression(result);
    partial_permutation_test(Y, x1, x2, permutations);
  }
  print_significance(result);
}
