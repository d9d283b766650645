#include "output/result_style_sheet.h"

#include "core/written_file.h"

namespace {

// The elements of the result file flow as the text of the HTML result file does: the
// analyses' tables keep their line breaks and columns; the run header stands out and
// the citations are in italics as there.
constexpr const char* style_sheet = R"css(/* Style of a zelsumstat XML result file: shows it as preformatted text. */
Zelmoran {
  display: block;
  white-space: pre;
  font-family: "Courier New", Courier, monospace;
  font-size: 8pt;
  background-color: white;
  color: black;
  margin: 10px;
}
header {
  font-weight: bold;
  font-size: 10pt;
}
Reference {
  font-style: italic;
}
)css";

}  // namespace

std::string write_result_style_sheet(const std::string& folder) {
  WrittenFile out(folder + result_style_sheet_name);
  out << style_sheet;
  return out.close_checked();
}
