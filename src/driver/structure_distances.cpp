/*
 * Writes the distance matrix and the minimum spanning network of the genetic structure section to
 * the result stream, each when its setting asks for it. Project::output_structure_distances first
 * gets a matrix with one row per haplotype, and the matrix writer prints it followed by the
 * haplotype list. For the network, the triangle is copied into a full square, from which
 * TMinSpaNet finds the links. Rows, OTUs and labels are matched by index alone, so the matrix rows
 * must follow the order of haplo_db.haplotypes.
 */
#include <algorithm>
#include <iomanip>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_log.h"
#include "core/rect_mat.h"
#include "driver/project.h"
#include "input/dist_mat_result.h"
#include "input/haplo_def.h"
#include "output/distance_methods.h"
#include "output/references.h"
#include "output/text_escape.h"
#include "output/xml_tag.h"
#include "popdata/slot_access.h"
#include "stats/min_spa_net.h"

namespace {

// Publications of the seven DNA distance methods, in method order.
constexpr const char* kMethodReferences[7] = {"Nei_and_Li_1979", "Jukes_and_Cantor_1969", "Kimura_1980", "Nei_1987",
                                              "Tajima_and_Nei_1984", "Tamura_1992", "Tamura_and_Nei_1993"};

// An empty slot gives an empty id, so the network tables can still write the row of that OTU.
std::string_view id_at(const Haplo_DB& list, int i) {
  const HaploDef* d = slot_at(list.haplotypes, i);
  return d ? d->id.view() : std::string_view();
}

// A method unknown for the data type is logged, and the line is still written, with an empty name.
void write_method_line(std::ostream& out, int method) {
  const auto name = structure_distance_method_name(data_type_code, method);
  if (!name)
    *log_stream << "\t\tDistance method " << method << " is not a method of " << data_type_name(data_type_code)
                << " data: the distance method line of the genetic structure names none\n";
  out << "     Distance method: " << name.value_or(std::string_view()) << "\n\n";
}

void write_distance_matrix(std::ostream& out, DistMat& matrix, Haplo_DB& list, const my_string& title, int method) {
  const std::string dashes(75, '-'), rule(66, '=');
  out << dashes << "\n" << "Matrix of Euclidian square distances used in the genetic structure section:\n" << dashes
      << "\n\n";
  // All seven references are printed whatever the method; the one in use is named by
  // write_method_line below. The loop covers indices 1 to 5, as the first and last have their own
  // calls.
  write_reference(out, my_string(kMethodReferences[0]), 0);
  for (int k = 1; k < 6; ++k) write_reference_line(out, my_string(kMethodReferences[k]));
  write_reference(out, my_string(kMethodReferences[6]), 2);
  out << "\nEuclidean square distance matrix used for AMOVA computations: " << as_markup(title.view()) << "\n\n";
  write_method_line(out, method);
  write_result_matrix_block(out, matrix);
  out << "\n\n" << rule << "\n\n";
  out << "Corresponding list of Haplotypes: " << as_markup(title.view()) << "\n\n" << "\n";
  if (xml_output) out << XmlTag("hapDistMatrixLabels").open_text() << "\n";
  out << "Ext_Id  \tFreq." << std::endl;
  for (long i = 0; i < list.haplotypes.count(); ++i) {
    const HaploDef* d = slot_at(list.haplotypes, i);
    // Empty slots get no line, so the list can be shorter than haplotypes.count().
    if (d) out << as_markup(d->id.view()) << "\t" << d->count << "\t" << as_markup(d->definition.view()) << "\n";
  }
  if (xml_output) out << xml_close_to_data_text("hapDistMatrixLabels") << "\n";
  out << rule << "\n\n";
}

// The full square of the project's triangle (or of its uniform values).
void fill_square(DistMat& matrix, RectMat& square, int m) {
  // The matrix is a lower triangle, so the larger index goes first: square(1, 3) and square(3, 1)
  // both read matrix(3, 1).
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) square(i, j) = matrix(std::max(i, j), std::min(i, j));
}

void write_spanning_network(std::ostream& out, RectMat& square, const Haplo_DB& list) {
  const int n = static_cast<int>(list.haplotypes.count());
  TMinSpaNet net(square);
  // The links, their lengths and the alternative links read below are results of this call.
  net.MakeNetwork();
  const int otus = net.num_otus();
  std::size_t longest = 0;
  for (int i = 0; i < n; ++i) longest = std::max(longest, id_at(list, i).size());
  // Column width is the longest id plus 4, but at least 8: a longest id of 10 characters gives 14,
  // one of 3 gives 8. The minimum also keeps the w - 5 and w - 3 of the headings positive.
  const int w = std::max(8, static_cast<int>(longest) + 4);
  const std::string double_rule(43, '='), single_rule(43, '-'), wide_rule(67, '=');

  out << "\n\n" << double_rule << "\n" << "MINIMUM SPANNING TREE between " << std::setw(8) << n << " OTUs\n"
      << double_rule << "\n";
  write_labelled_reference(out, "Prim_1957");
  out << "\n";
  // Padding of w - 5 plus the 7 characters of "OTU 1  " makes w + 2, the width of an id column and
  // its two spaces in the rows below.
  out << std::setw(w - 5) << ' ' << "OTU 1  " << std::setw(w - 5) << ' ' << "OTU 2  " << "  Connection length\n";
  out << std::right << std::setw(w + 2) << "=====  " << std::setw(w) << "=====" << "    =================\n";
  // A tree over k OTUs has k - 1 links, so 5 OTUs give 4 rows; none or one gives no row.
  for (int s = 0; s + 1 < otus; ++s) {
    const std::size_t k = static_cast<std::size_t>(s);
    out << std::fixed << std::right << std::showpoint << std::setprecision(5);
    out << std::setw(w) << as_markup(id_at(list, net.from[k])) << "  " << std::setw(w)
        << as_markup(id_at(list, net.to[k])) << "  "
        << std::setw(18) << net.length[k] << "\n";
  }
  out << "\n" << single_rule << "\n" << "NEXUS notation for MST" << "\n" << single_rule << "\n\n";
  net.write_nexus_tree(out, my_string("MST_AMOVA"), list.haplotypes);
  out << std::endl;

  out << "\n\n" << wide_rule << "\n" << "Alternative connections between OTUs\n"
      << "to extend the minimum spanning tree into a MINIMUM SPANNING NETWORK\n" << wide_rule << "\n\n";
  out << std::setw(w - 3) << ' ' << "OTU" << std::right << std::setw(30) << "List of alternative links\n";
  out << std::setw(w) << "===" << std::setw(30) << std::string(25, '=') + "\n";
  // Set again because the loop over the tree links sets these formats only when there is a link;
  // the distances below depend on them.
  out << std::fixed << std::right << std::showpoint << std::setprecision(5);
  for (int a = 0; a < otus; ++a) {
    const std::vector<int>& links = net.alt_links[static_cast<std::size_t>(a)];
    if (links.empty()) continue;
    out << std::setw(w) << as_markup(id_at(list, a));
    for (int b : links) out << std::setw(w + 1) << as_markup(id_at(list, b)) << " (" << net.distance(a, b) << ") ";
    out << "\n";
  }
  out << "\n" << std::endl;
}

// The matrix with a row per haplotype of the list, as the sections show it: the rows
// of a matrix computed by definition repeated for every haplotype of the definition.
void spread_rows(DistMat& source, std::span<const int> rows, DistMat& target) {
  // rows[i] is the source row of haplotype i. With rows {0, 0, 1}, target(1, 0) takes source(0,
  // 0), while target(2, 0) and target(2, 1) both take source(1, 0).
  const int n = static_cast<int>(rows.size());
  target.MatrixName = source.MatrixName;
  target.labels = source.labels;
  target.uniform = source.uniform;
  target.diagonal = source.diagonal;
  target.off_diagonal = source.off_diagonal;
  // A uniform matrix has no values per pair to copy, so its storage stays at size 2 however many
  // haplotypes there are.
  target.TriMat::resize(source.uniform ? 2 : n);
  if (!source.uniform)
    for (int i = 1; i < n; ++i)
      for (int j = 0; j < i; ++j)
        target(i, j) = source(rows[static_cast<std::size_t>(i)], rows[static_cast<std::size_t>(j)]);
  // Set after the resize, so that a uniform matrix too reports n rows and not 2; the network is
  // written only if this equals the haplotype count.
  target.MatrixSize = n;
}

}  // namespace

void Project::output_structure_distances() {
  if (!www.ResultStream) return;
  std::ostream& out = *www.ResultStream;
  DistMat spread;
  // An empty dist_mat_rows means that dist_mat is used as it stands. Otherwise the copy is local
  // to this call and dist_mat keeps its smaller form.
  if (!dist_mat_rows.empty()) spread_rows(dist_mat, dist_mat_rows, spread);
  DistMat& matrix = dist_mat_rows.empty() ? dist_mat : spread;
  const bool group_pass = samples && samples->group_level;
  if (www.PrintDistanceMatrix) {
    www.add_result_link(2, my_string(group_pass ? "_gr_amova_dm" : "_pop_amova_dm"), my_string("Euclidean distances"));
    write_distance_matrix(out, matrix, haplo_db, profile.Title, www.DistanceMethodAMOVA);
  }
  if (!www.PrintMinSpannNetworkGlob) return;
  const int n = static_cast<int>(haplo_db.haplotypes.count());
  const int m = matrix.MatrixSize;
  if (m != n) {
    // The computation of the distances failed: OTUs and haplotype labels would not match.
    *log_stream << "\t\tMinimum spanning network not written: the distance matrix has " << m
                << " rows for " << n << " haplotypes\n";
    return;
  }
  www.add_result_link(2, my_string(group_pass ? "_gr_glob_spann" : "_pop_glob_spann"),
                      my_string("Minimum Spanning Network"));
  RectMat square(m, m);
  // Only a non-empty square without storage is a failed allocation. With no haplotypes the code
  // goes on and writes the headings with empty tables.
  if (m > 0 && !square.has_storage()) return;  // reported by the allocation
  fill_square(matrix, square, m);
  write_spanning_network(out, square, haplo_db);
}
