/*
 * Writes a report on haplotype classes: the haplotypes grouped by class, then a class by sample
 * table of counts, then the same table as relative frequencies. One flat list of positions, with
 * -1 after every class, drives all three parts, and the number of separators passed so far is the
 * class's row in the value matrix. The table object refers to that matrix instead of copying it,
 * so the counts must be printed before they are divided in place for the second table.
 */
#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <new>
#include <string>

#include "core/message_log.h"
#include "core/rect_mat.h"
#include "input/haplo_db.h"
#include "input/haplo_def.h"
#include "output/text_escape.h"
#include "output/xml_tag.h"
#include "popdata/slot_access.h"
#include "samples/haplotype_classes.h"
#include "samples/samples.h"

namespace {

// A name or id right-aligned in `width` columns of the rendered page: the padding
// follows the text as written in the data, the text itself is escaped for the markup.
void right_aligned(std::ostream& out, const my_string& text, int width) {
  const int pad = width - text.length();
  if (pad > 0) out << std::string(static_cast<std::size_t>(pad), ' ');
  out << markup_escape(text.view());
}

// The layout shared by the absolute and the relative frequency tables.
struct ClassTable {
  std::ostream& out;
  Samples& samples;
  Haplo_DB& list;
  const std::vector<int>& class_list;
  RectMat& values;
  int name_width;  // longest sample name
  int id_width;    // longest haplotype id
  // The caller sets it to the sum of the columns: with ids of 4, names of 6 and 3 samples, 4 + 10
  // + 3 * (6 + 5) = 47.
  int line_width;

  void header() const {
    right_aligned(out, my_string("Haplotype:"), id_width + 10);
    for (long s = 0; s < samples.populations.count(); ++s) {
      const Population* p = slot_at(samples.populations, s);
      right_aligned(out, p ? p->name : my_string(""), name_width + 5);
    }
    out << "\n" << std::string(static_cast<std::size_t>(id_width + 10), ' ');
    for (long s = 0; s < samples.populations.count(); ++s) {
      const Population* p = slot_at(samples.populations, s);
      char size[32];
      std::snprintf(size, sizeof size, "(%d)", p ? static_cast<int>(p->sample_size) : 0);
      out << std::setw(name_width + 5) << size;
    }
    out << "\n" << std::string(static_cast<std::size_t>(line_width), '-') << "\n";
  }

  // One line per member; the last member of a class carries the class's values.
  // Returns the number of classes written.
  int rows() const {
    // The row of the class being written; it moves on only when a class's last member has been
    // printed, so it ends as the number of classes.
    int c = 0;
    for (std::size_t k = 0; k < class_list.size(); ++k) {
      if (class_list[k] == -1) continue;
      const HaploDef* def = list.haplotypes[class_list[k]];
      right_aligned(out, def ? def->id : my_string(""), id_width);
      out << std::string(10, ' ');
      if (k + 1 < class_list.size() && class_list[k + 1] == -1) {
        // A value takes name_width + 2 columns and three blanks, which adds up to the name_width +
        // 5 of its heading.
        for (long s = 0; s < samples.populations.count(); ++s)
          out << std::setw(name_width + 2) << values(c, static_cast<int>(s)) << "   ";
        out << "\n" << std::string(static_cast<std::size_t>(line_width), ' ');
        ++c;
      }
      out << "\n";
    }
    return c;
  }
};

}  // namespace

// Classes come from `merge_classes` when it is not empty, else from zero distances in `matrix`.
// The class list indexes `list.haplotypes`, so `merge_classes` needs one entry per haplotype, in
// the same order. Every early return comes before the first write to `out`, and leaves
// nb_distinct_haplotypes as it was.
void Samples::print_out_haplo_cl(std::ostream& out, DistMat& matrix, Haplo_DB& list,
                                 std::span<const int> merge_classes) {
  const int n = static_cast<int>(list.haplotypes.count());
  // Classes given, the matrix is not read.
  if (merge_classes.empty() && !matrix.uniform && matrix.dim != n) {
    message_log.report(ERROR, " Samples::print_out_haplo_cl()",
                       MessageCode::haplotype_list_incompatible_distance_matrix);
    return;
  }
  const auto distance = [&matrix](int a, int b) { return matrix(a, b); };
  std::vector<int> class_list;
  std::vector<int> starts;
  try {
    class_list = merge_classes.empty() ? haplotype_class_list(n, distance) : haplotype_class_list(merge_classes);
    starts = haplotype_class_starts(class_list);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "Samples::print_out_haplo_cl()", MessageCode::not_enough_memory);
    return;
  }
  const int num_classes = static_cast<int>(std::count(class_list.begin(), class_list.end(), -1));
  // The starts serve only this check, and a mismatch is logged without stopping the report.
  if (static_cast<int>(starts.size()) != num_classes)
    *log_stream << "\n\tSamples::print_out_haplo_cl():the number of class separator is not right.\n" << std::endl;

  // Gene copies of every sample in every class. Each entry counts once, in the class of
  // its definition, so that a sample's column adds up to its size even where zero
  // distances are not transitive.
  const int num_samples = static_cast<int>(populations.count());
  // The additional row and column keep both dimensions above 0 when there are no classes or no
  // samples; they are not printed.
  RectMat values(num_classes + 1, num_samples + 1);
  if (!values.has_storage()) return;
  // Maps a definition's own index, which may differ from its position in the list, to its class
  // row; -1 marks an index no listed definition has. With indices equal to positions, the class
  // list 0, 2, -1, 1, -1 gives 0, 1, 0.
  std::vector<int> class_of_index;
  try {
    int c = 0;
    for (const int position : class_list) {
      if (position == -1) {
        ++c;
        continue;
      }
      const HaploDef* def = list.haplotypes[position];
      if (!def || def->index < 0) continue;
      const auto index = static_cast<std::size_t>(def->index);
      if (class_of_index.size() <= index) class_of_index.resize(index + 1, -1);
      class_of_index[index] = c;
    }
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "Samples::print_out_haplo_cl()", MessageCode::not_enough_memory);
    return;
  }
  for (int s = 0; s < num_samples; ++s) {
    const Population* p = slot_at(populations, s);
    if (!p) continue;
    for (long e = 0; e < p->hapl_list.count(); ++e) {
      const HaploFreq* entry = slot_at(p->hapl_list, e);
      if (!entry || !entry->def || entry->def->index < 0) continue;
      const auto index = static_cast<std::size_t>(entry->def->index);
      // An entry whose definition is not in the list has no row and is left out of the counts, and
      // so of the relative frequencies too.
      if (index < class_of_index.size() && class_of_index[index] >= 0) values(class_of_index[index], s) += entry->count;
    }
  }

  int name_width = 0;
  for (int s = 0; s < num_samples; ++s)
    if (const Population* p = slot_at(populations, s)) name_width = std::max(name_width, p->name.length());
  int id_width = 0;
  for (int h = 0; h < n; ++h)
    if (const HaploDef* def = list.haplotypes[h]) id_width = std::max(id_width, def->id.length());
  const ClassTable table{out,      *this,      list, class_list, values, name_width,
                         id_width, (name_width + 5) * num_samples + id_width + 10};

  // Numbers and sizes written with setw must be padded on the left to stand under the
  // right-aligned names.
  out.setf(std::ios::right, std::ios::adjustfield);
  out << "\n\nHaplotype frequency distribution among the samples:\n" << std::string(51, '=') << "\n\n"
      << "\nHaplotype list" << "\n" << std::string(14, '=') << "\n"
      << "Haplotype id" << std::string(18, ' ') << "Haplotype definition\n"
      << std::string(12, '-') << std::string(18, ' ') << std::string(20, '-') << "\n";
  for (std::size_t k = 0; k < class_list.size(); ++k) {
    if (class_list[k] == -1) continue;
    const HaploDef* def = list.haplotypes[class_list[k]];
    if (!def) continue;
    out << "   " << markup_escape(def->id.view());
    // Only the last member of a class carries the definition. It starts at column 30, under its
    // heading (12 + 18): 3 blanks, the id, and 27 minus the id's length. An id of more than 26
    // characters still gets one blank.
    if (k + 1 < class_list.size() && class_list[k + 1] == -1)
      out << std::string(static_cast<std::size_t>(std::max(1, 27 - def->id.length())), ' ')
          << markup_escape(def->definition.view());
    out << "\n";
  }
  out << "\n\n";

  out << "\nHaplotype frequencies in populations" << "\n" << std::string(36, '=') << "\n\n";
  if (xml_output) {
    XmlTag tag(my_string("absHapFreq"));
    tag.attribute_name = "samp";
    tag.attribute_value = "whatever";
    out << tag.open_text() << "\n";
  }
  out << std::string(static_cast<std::size_t>(table.line_width), '-') << "\n";
  table.header();
  // Kept from the first table only; the second call of rows() walks the same list and would return
  // the same number.
  nb_distinct_haplotypes = table.rows();
  if (xml_output) out << xml_close_to_data_text(my_string("absHapFreq")) << "\n";

  // Divides by the column's own total, not by sample_size, so the printed column adds up to 1 even
  // when entries were left out: counts 6, 3 and 1 become 0.6, 0.3 and 0.1. A column without counts
  // stays 0 instead of being divided by 0.
  for (int s = 0; s < num_samples; ++s) {
    double total = 0.0;
    for (int c = 0; c < num_classes; ++c) total += values(c, s);
    if (total > 0.0)
      for (int c = 0; c < num_classes; ++c) values(c, s) /= total;
  }
  out << "\n\nRelative frequencies:\n\n";
  if (xml_output) {
    XmlTag tag(my_string("relHapFreq"));
    tag.attribute_name = "samp";
    tag.attribute_value = "whatever";
    out << tag.open_text() << "\n";
  }
  table.header();
  // Set after the counts are printed, so it does not round them; it stays set on `out` after the
  // return.
  out << std::setprecision(3);
  table.rows();
  if (xml_output) out << xml_close_to_data_text(my_string("relHapFreq")) << "\n";
}
