/*
 * Writes a population's haplotype section: the distance matrix if asked for, the list of
 * haplotypes, then the minimum spanning tree with its alternative links. All parts use one column
 * width taken from the longest identifier, and read distances through one accessor that maps list
 * entries to matrix rows. The list is written even when there is no distance matrix, while the
 * other two parts are then left out. XML elements wrap the matrix and the list only when XML
 * output is on.
 */
#include <algorithm>
#include <iomanip>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_log.h"
#include "core/rect_mat.h"
#include "input/haplo_def.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "output/references.h"
#include "output/text_escape.h"
#include "output/xml_tag.h"
#include "popdata/slot_access.h"
#include "stats/min_spa_net.h"
#include "stats/pop_genetics.h"

namespace {

const HaploDef* definition_at(const HaploFreqList& list, int i) {
  const HaploFreq* e = slot_at(list, i);
  return e ? e->def : nullptr;
}

// A slot without entry or definition gives an empty text, so it still fills its padded cell and
// the columns after it stay aligned.
std::string_view id_at(const HaploFreqList& list, int i) {
  const HaploDef* d = definition_at(list, i);
  return d ? d->id.view() : std::string_view();
}

void open_element(std::ostream& out, const char* element, const my_string& pop_name) {
  if (!xml_output) return;
  XmlTag tag(element);
  tag.attribute_name = "pop";
  tag.attribute_value = pop_name;
  out << tag.open_text().view() << "\n";
}

void close_element(std::ostream& out, const char* element) {
  if (xml_output) out << xml_close_to_data_text(element).view() << "\n";
}

}  // namespace

// Also refreshes num_entries from the list. The settings choose the matrix and the network
// separately, but both need distance_matrix.
void PopGenetics::print_hapl_list_and_mst(std::ostream& out, settings& www) {
  num_entries = static_cast<int>(hapl_list.count());
  const int n = num_entries;
  std::size_t longest = 0;
  for (int i = 0; i < n; ++i) longest = std::max(longest, id_at(hapl_list, i).size());
  // The minimum of 8 keeps the widths w - 5 and w - 3 used below positive. A longest identifier of
  // 10 characters gives 14, one of 3 gives 8.
  const int w = std::max(8, static_cast<int>(longest) + 4);
  const bool wants_matrix = www.PrintHaplDistMat || www.PrintMinSpannNetworkPop;
  // Logged once for both parts; the function goes on, since the list of haplotypes needs no
  // distances.
  if (wants_matrix && !distance_matrix)
    *log_stream << "\t\t\tNo distance matrix between the haplotypes of " << name.view()
                << ": matrix and spanning network not written\n";

  // Entries of one sequence share a row of the matrix; it is written with a row per entry.
  const auto M = [this](int i, int j) { return entry_distance(*distance_matrix, distance_rows, i, j); };
  if (www.PrintHaplDistMat && distance_matrix) {
    *log_stream << "\t\t\tWriting matrix to file ...\n";
    out << "\nInter-haplotypic distance matrix (s.d. above diagonal):\n\n";
    open_element(out, "interHapDistMatrix", name);
    out << std::setw(w) << ' ';
    for (int i = 0; i < n; ++i) out << std::setw(w) << as_markup(id_at(hapl_list, i));
    out << "\n" << '\n';
    // Microsatellite and standard distances carry no s.d.: only the lower triangle.
    const bool with_sd = data_type_code != MICROSAT && data_type_code != STANDARD;
    out << std::fixed << std::showpoint << std::setprecision(4) << std::right;
    for (int i = 0; i < n; ++i) {
      out << std::setw(w) << as_markup(id_at(hapl_list, i));
      for (int j = 0; j < i; ++j) out << std::setw(w) << M(i, j);
      if (with_sd) {
        // A blank cell stands in for the diagonal, so the s.d. of column j falls under the
        // identifier of j. With three entries, row 1 shows one distance, the blank and one s.d.
        out << std::setw(w) << ' ';
        for (int j = i + 1; j < n; ++j) out << std::setw(w) << M(i, j);
      }
      out << "\n";
    }
    out << "\n";
    close_element(out, "interHapDistMatrix");
  }

  out << "\nList of Haplotypes:\n\n";
  open_element(out, "interHapDistMatrixLabels", name);
  for (int i = 0; i < n; ++i) {
    const HaploDef* d = definition_at(hapl_list, i);
    out << std::right << std::setw(w) << as_markup(id_at(hapl_list, i)) << " : " << as_markup(d ? d->definition.view() : "") << '\n';
  }
  out << "\n";
  close_element(out, "interHapDistMatrixLabels");

  // The network is built from distances alone, so nothing more can be written without the matrix.
  if (!www.PrintMinSpannNetworkPop || !distance_matrix) return;
  // When entries share matrix rows the matrix is smaller than the list, so the number of entries
  // comes from the row map. Otherwise the smaller dimension keeps both indices within the matrix.
  const int entries = distance_rows.shared() ? static_cast<int>(distance_rows.of_entry.size())
                                             : std::min(distance_matrix->nrows(), distance_matrix->ncols());
  TMinSpaNet net(entries, M);
  // Has to run before the results are read: the connections, their lengths and the alternative
  // links are taken from net below.
  net.MakeNetwork();
  const int otus = net.num_otus();
  const std::string double_rule(43, '='), single_rule(43, '-'), wide_rule(67, '=');
  out << "\n\n" << double_rule << "\n" << "MINIMUM SPANNING TREE between " << std::setw(8) << n << " OTUs\n"
      << double_rule << "\n";
  write_labelled_reference(out, "Prim_1957");
  // Blank of w - 5 plus the 7 characters of the label makes w + 2, the width of the rule on the
  // next line and of an identifier with its two spaces.
  out << "\n" << std::setw(w - 5) << ' ' << "OTU 1  " << std::setw(w - 5) << ' ' << "OTU 2  "
      << "  Connection length\n";
  out << std::setw(w + 2) << "=====  " << std::setw(w) << "=====" << "    =================\n";
  // A tree over the OTUs has one connection fewer than OTUs: 4 OTUs give 3 lines. Writing the
  // bound as s + 1 < otus gives no line for 0 or 1.
  for (int s = 0; s + 1 < otus; ++s) {
    const std::size_t k = static_cast<std::size_t>(s);
    out << std::fixed << std::showpoint << std::right << std::setw(w) << as_markup(id_at(hapl_list, net.from[k])) << "  "
        << std::setw(w) << as_markup(id_at(hapl_list, net.to[k])) << "  " << std::setw(18) << std::setprecision(5)
        << net.length[k] << "\n";
  }
  out << '\n';
  out << "\n" << single_rule << "\n" << "NEXUS notation for MST" << "\n" << single_rule << "\n\n";
  net.write_nexus_tree_hapl(out, name, hapl_list);
  out << '\n';

  out << "\n\n" << wide_rule << "\n" << "Alternative connections between OTUs\n"
      << "to extend the minimum spanning tree into a MINIMUM SPANNING NETWORK\n" << wide_rule << "\n\n";
  out << std::setw(w - 3) << ' ' << "OTU" << std::right << std::setw(30) << "List of alternative links\n";
  // The 25 signs and the line break make 26 characters, like the heading above, so a width of 30
  // indents both by 4.
  out << std::setw(w) << "===" << std::setw(30) << std::string(25, '=') + "\n";
  out << std::fixed << std::showpoint << std::setprecision(5);
  for (int i = 0; i < otus; ++i) {
    const std::vector<int>& links = net.alt_links[static_cast<std::size_t>(i)];
    // An OTU without alternative links gets no line at all.
    if (links.empty()) continue;
    out << std::setw(w) << as_markup(id_at(hapl_list, i));
    for (int k : links)
      out << std::setw(w + 1) << as_markup(id_at(hapl_list, k)) << " (" << net.distance(std::max(i, k), std::min(i, k)) << ") ";
    out << "\n";
  }
  out << "\n" << '\n';
}
