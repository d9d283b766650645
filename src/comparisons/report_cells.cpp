/*
 * Formatting helpers shared by the pairwise tables: cells, labels and headers go to the report,
 * and values to a batch row that may be null. Element tags appear just when xml_output is set.
 */
#include "comparisons/report_cells.h"

#include <iomanip>

#include "amova/variance_ratio.h"
#include "output/xml_tag.h"

namespace pairwise_cells {

void open_element(std::ostream& out, const char* name) {
  if (xml_output) out << XmlTag(my_string(name)).open_text() << '\n';
}

void close_element(std::ostream& out, const char* name) {
  if (xml_output) out << xml_close_to_data_text(my_string(name)) << '\n';
}

// Fixed notation and the number of decimals stay on the stream after the cell, and later plain
// numbers print with them.
void cell(std::ostream& out, double value, int width, int decimals) {
  out << std::fixed << std::setprecision(decimals) << std::setw(width) << RatioText{value};
}

void label(std::ostream& out, int number, int width) { out << std::setw(width) << number; }

void column_header(std::ostream& out, int last, int first_width, int width) {
  label(out, 1, first_width);
  for (int c = 2; c <= last; ++c) label(out, c, width);
  out << '\n';
}

// No format is set here, so the number follows the batch stream's own settings.
void batch_value(std::ostream* row, double value) {
  if (row) *row << RatioText{value} << '\t';
}

void batch_text(std::ostream* row, const char* text) {
  if (row) *row << text;
}

void write_p_triangle(std::ostream& out, TriMat& p, int n, int label_width, int width, std::ostream* row,
                      TriMat* not_computed) {
  out << '\n';
  batch_text(row, "\n");
  for (int r = 1; r < n; ++r) {
    label(out, r + 1, label_width);
    for (int c = 0; c < r; ++c) {
      // A mark of 1 replaces the P value in the report alone; the batch row still gets p.
      if (not_computed && (*not_computed)(r, c) == 1.0)
        out << std::setw(width) << "N.A.";
      else
        cell(out, p(r, c), width);
      batch_value(row, p(r, c));
    }
    out << '\n';
    batch_text(row, "\n");
  }
}

}  // namespace pairwise_cells
