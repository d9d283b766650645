#include "input/dist_mat.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/message_log.h"
#include "input/dist_mat_result.h"
#include "input/read_problem.h"
#include "input/project_line_functions.h"
#include "output/text_escape.h"
#include "output/xml_tag.h"

namespace {

const char* const read_location = "DistMat::ReadDistanceMatrix()";

// Next blank- or tab-separated token of a line; empty at the end of the line.
my_string next_token(std::istream& is) {
  for (int c = is.peek(); c == ' ' || c == '\t'; c = is.peek()) is.get();
  my_string token;
  token.read_word(is);
  return token;
}

bool is_section_line(my_string upper) {
  upper.to_upper();
  return upper.contains("[SAMPLES]") || upper.contains("[STRUCTURE]") || upper.contains("[MANTEL]");
}

// Why the block is refused, for the failure line of the run (the log says it in its own
// words).
void note_refusal(const DistMat& matrix, const std::string& why) {
  note_read_problem(matrix.profile, "the [[DistanceMatrix]] \"" + matrix.MatrixName.str() + "\": " + why);
}

std::string on_line(int counter) { return " on line " + std::to_string(counter); }

// Reads one line of the block, cut at its comment.
bool read_block_line(std::istream& is, my_string& line, int& counter) {
  if (!read_counted_line(is, line, counter, read_location)) return false;
  line.strip_comment();
  return true;
}

}  // namespace

bool parse_distance(const char* token, double& value) {
  char* end = nullptr;
  value = std::strtod(token, &end);
  return *end == '\0' && std::isfinite(value);
}

DistMat::DistMat() : TriMat(0) {}

void DistMat::clear() {
  MatrixSize = 0;
  MatrixName = "";
  external_file = "";
  labels.clear();
  zero();
  uniform = 0;
}

void DistMat::resize(const int& n) {
  MatrixSize = n;
  free_matrix();
  TriMat::resize(n);
  labels.clear();
  labels.resize(static_cast<std::size_t>(n));
}

DistMat& DistMat::operator=(const DistMat& other) {
  if (this == &other) return *this;
  clear();
  profile = other.profile;
  MatrixName = other.MatrixName;
  external_file = other.external_file;
  LabelPosition = other.LabelPosition;
  MatrixSize = other.MatrixSize;
  labels.assign(static_cast<std::size_t>(MatrixSize), my_string());
  for (int k = 0; k < MatrixSize && k < static_cast<int>(other.labels.size()); ++k)
    labels[static_cast<std::size_t>(k)] = other.labels[static_cast<std::size_t>(k)];
  free_matrix();
  dim = other.dim;
  allocate_matrix();
  DistMat& source = const_cast<DistMat&>(other);  // element access is not const
  for (int i = 0; i < dim; ++i)
    for (int j = 0; j <= i; ++j) (*this)(i, j) = source(i, j);
  return *this;
}

int DistMat::ReadDistanceMatrix(std::istream& is, int external, int& counter) {
  const int n = dim;
  my_string line;
  for (int c = is.peek(); c == ' ' || c == '\t'; c = is.peek()) is.get();

  if (LabelPosition == LINE) {
    if (!read_block_line(is, line, counter)) return 0;
    if (line.contains('}')) {
      *log_stream << "\tUnexpected closing brace found on line " << counter
                  << ". Aborting reading distance matrix." << std::endl;
      message_log.report(ERROR, read_location, MessageCode::error_reading_haplotype_labels);
      note_refusal(*this, "a \"}\"" + on_line(counter) + " where its labels were expected");
      return 0;
    }
    std::istringstream tokens(line.str());
    my_string last;
    for (int k = 0; k < n; ++k) {
      my_string label = next_token(tokens);
      if (label.is_empty()) {
        *log_stream << "\tMissing labels on line " << counter << ". Only " << k
                    << " labels were found while " << n
                    << " were expected. Last correctly read label was \"" << last
                    << "\". Aborting reading Distance Matrix" << std::endl;
        message_log.report(ERROR, read_location, MessageCode::error_reading_haplotype_labels);
        note_refusal(*this, "line " + std::to_string(counter) + " holds " + std::to_string(k) + " labels of " +
                                std::to_string(n));
        return 0;
      }
      last = label;
      labels[static_cast<std::size_t>(k)] = label;
    }
    if (!next_token(tokens).is_empty()) {
      *log_stream << "\tWarning: More labels than anticipated (" << MatrixSize
                  << ") are declared on line " << counter << std::endl;
      message_log.report(WARNING, read_location, MessageCode::invalid_value_assigned_matrixsize);
    }
  }

  bool brace_seen = false;
  for (int i = 0; i < n; ++i) {
    if (is.fail() || is.bad()) {
      *log_stream << "\tInvalid dimension for distance matrix: " << n
                  << " rows were expected, but only " << i
                  << " were found. Aborting reading project." << std::endl;
      message_log.report(ERROR, read_location, MessageCode::error_reading_distance_matrix);
      note_refusal(*this, std::to_string(n) + " rows were expected, " + std::to_string(i) + " were found");
      return 0;
    }
    if (!read_block_line(is, line, counter)) return 0;
    const int brace = line.index_of('}');
    if (brace >= 0) {
      line.erase(brace, line.length() - brace);
      brace_seen = true;
    }
    std::istringstream tokens(line.str());
    if (LabelPosition == COLUMN) {
      my_string label = next_token(tokens);
      if (label.is_empty()) {
        *log_stream << "\tUnable to read label #" << i + 1 << " on line " << counter
                    << ". Aborting reading Distance Matrix" << std::endl;
        message_log.report(ERROR, read_location, MessageCode::error_reading_haplotype_labels);
        note_refusal(*this, "label #" + std::to_string(i + 1) + on_line(counter) + " is missing");
        return 0;
      }
      labels[static_cast<std::size_t>(i)] = label;
    }
    for (int j = 0; j <= i; ++j) {
      my_string token = next_token(tokens);
      if (token.is_empty()) {
        *log_stream << "\tUnable to read distance #" << j + 1 << " on line " << counter
                    << ". Aborting reading distance matrix." << std::endl;
        message_log.report(ERROR, read_location, MessageCode::error_reading_distance_matrix);
        note_refusal(*this, "distance #" + std::to_string(j + 1) + on_line(counter) + " is missing (row " +
                                std::to_string(i + 1) + " of the lower triangle holds " + std::to_string(i + 1) +
                                " distances)");
        return 0;
      }
      double value = 0.0;
      if (!parse_distance(token.c_str(), value)) {
        *log_stream << "\tBad value (\"" << token << "\") for distance #" << j + 1 << " on line "
                    << counter << ". Aborting reading distance matrix." << std::endl;
        message_log.report(ERROR, read_location, MessageCode::error_reading_distance_matrix);
        const std::string quoted = unquoted_file.empty() ? ", \"" + token.str() + "\","
                                                         : " of the external file \"" + unquoted_file + "\"";
        note_refusal(*this, "distance #" + std::to_string(j + 1) + on_line(counter) + quoted + " is not a number");
        return 0;
      }
      (*this)(i, j) = value;
    }
    if (!next_token(tokens).is_empty()) {
      *log_stream << "\tWarning:  Too many distances are defined on line " << counter << "(" << i + 2
                  << " instead of " << i + 1 << ")" << std::endl;
      message_log.report(WARNING, read_location, MessageCode::invalid_value_assigned_matrixsize);
    }
  }

  if (brace_seen || external == 1) return 1;
  for (;;) {
    const bool at_end = is.fail() || is.bad();
    if (!at_end) {
      if (!read_block_line(is, line, counter)) return 0;
      if (line.contains('}')) return 1;
    }
    if (at_end || is.fail() || is_section_line(line)) {
      *log_stream << "\tNo closing brace in Matrix Data \"" << MatrixName << "\"definition."
                  << " Aborting reading project." << std::endl;
      message_log.report(ERROR, read_location, MessageCode::error_reading_distance_matrix_data);
      note_refusal(*this, "its MatrixData have no closing \"}\"");
      return 0;
    }
  }
}

namespace {

// The [[DistanceMatrix]] block; `markup` escapes the name and labels for the result file.
void write_block(std::ostream& os, DistMat& DM, bool markup) {
  if (DM.MatrixSize == 0) return;
  const auto name = [markup](const my_string& text) {
    return markup ? markup_escape(text.view()) : std::string(text.view());
  };
  os << "\t[[DistanceMatrix]]\n\n"
     << "\t\tMatrixName= " << "\"" << name(DM.MatrixName) << "\"\n"
     << "\t\tMatrixSize= " << DM.MatrixSize << "\n"
     << "\t\tLabelPosition=" << "LINE" << "\n"
     << "\t\tMatrixData={\n";
  if (!DM.has_labels())
    message_log.report(INFO, "operator <<(ostream& os, DistMat& DM)", MessageCode::missing_haplotype_label_s);
  os << std::endl;
  for (const my_string& label : DM.labels) os << name(label) << ' ';
  os << std::endl;
  if (DM.uniform) {
    os << "\nConventional FST Matrix: Dij=1 if i!=j and O else:\n" << std::endl;
  } else {
    if (xml_output) os << XmlTag("hapDistMatrix").open_text() << "\n";
    DM.print(os);
    if (xml_output) os << xml_close_to_data_text("hapDistMatrix") << "\n";
  }
  os << "\n\t\t}" << std::endl;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, DistMat& DM) {
  write_block(os, DM, false);
  return os;
}

void write_result_matrix_block(std::ostream& os, DistMat& DM) { write_block(os, DM, true); }
