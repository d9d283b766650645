#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_log.h"
#include "translator/imp_exp.h"
#include "translator/mega_matrix.h"
#include "translator/project_names.h"
#include "translator/translator_text.h"

namespace {

// Sequence data without MEGA comments (the parts between double quotes, quotes
// included) and without blanks: every character is a locus.
std::string sequence_data(std::string_view text) {
  std::string data;
  bool comment = false;
  for (char c : text) {
    if (c == '"')
      comment = !comment;
    else if (!comment && c != ' ' && c != '\t')
      data += c;
  }
  return data;
}

// The title of a MEGA file from its second line: the text after the command word
// ("!Title", closed by ';', or "TITLE" and a colon in older files).
std::string title_text(std::string_view line) {
  const std::string upper = upper_text(line);
  if (upper.starts_with("!TITLE")) {
    line.remove_prefix(6);
    // "!Title: text;" as MEGA writes it: the colon is no part of the title.
    const std::size_t colon = line.find_first_not_of(" \t");
    if (colon != std::string_view::npos && line[colon] == ':') line.remove_prefix(colon + 1);
    const std::size_t end = line.find_last_not_of(" \t");
    if (end != std::string_view::npos && line[end] == ';') line = line.substr(0, end);
  } else if (upper.starts_with("TITLE")) {
    line.remove_prefix(5);
    if (line.starts_with(':')) line.remove_prefix(1);
  }
  return trim_blanks(line);
}

// The symbol that the !Format command gives for "identical to the first sequence at
// this site" (Identical=. or its synonym MatchChar=.), found in the header lines; 0 when
// none is given.
char identical_symbol(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t k = from; k < to; ++k) text += lines[k] + ' ';
  const std::string upper = upper_text(text);
  for (std::size_t at = upper.find("!FORMAT"); at != std::string::npos; at = upper.find("!FORMAT", at + 1)) {
    const std::string command = upper.substr(at, upper.find(';', at) - at);
    for (const std::string_view key : {"IDENTICAL", "MATCHCHAR"}) {
      std::size_t pos = command.find(key);
      if (pos == std::string::npos) continue;
      pos = command.find_first_not_of(" \t", pos + key.size());
      if (pos == std::string::npos || command[pos] != '=') continue;
      pos = command.find_first_not_of(" \t", pos + 1);
      if (pos != std::string::npos) return text[at + pos];
    }
  }
  return 0;
}

// The sequences in the order in which their names first appear; a name met again
// (the next block of an interleaved file) continues its sequence.
class SequenceList {
 public:
  void append(const std::string& name, const std::string& data) {
    for (std::size_t k = 0; k < names.size(); ++k)
      if (names[k] == name) {
        last_ = k;
        sequences[k] += data;
        return;
      }
    names.push_back(name);
    sequences.push_back(data);
    last_ = names.size() - 1;
  }
  // Data of a continuation line: the sequence named last.
  void continue_last(const std::string& data) {
    if (!sequences.empty()) sequences[last_] += data;
  }

  // Each `symbol` of the second and later sequences becomes the first sequence's
  // character at its site. Why that cannot be done when the first sequence holds the
  // symbol or another holds it where the first has ended; empty otherwise.
  std::string resolve_identical(char symbol) {
    const std::string& first = sequences.front();
    const std::string quoted = std::string("\"") + symbol + "\", the Identical symbol of its format";
    if (first.find(symbol) != std::string::npos)
      return "The first sequence of the MEGA file, \"" + names.front() + "\", holds " + quoted + ": not read";
    for (std::size_t k = 1; k < sequences.size(); ++k)
      for (std::size_t site = 0; site < sequences[k].size(); ++site) {
        if (sequences[k][site] != symbol) continue;
        if (site >= first.size())
          return "Sequence \"" + names[k] + "\" of the MEGA file holds " + quoted + ", at site " +
                 std::to_string(site + 1) + ", beyond the end of the first sequence: not read";
        sequences[k][site] = first[site];
      }
    return std::string();
  }

  std::vector<std::string> names;
  std::vector<std::string> sequences;

 private:
  std::size_t last_ = 0;
};

}  // namespace

namespace {

// A taxon line as MEGA writes it in a distance file, "[3] #name", as the line "#name".
std::string without_taxon_number(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] != '[') return line;
  const std::size_t close = line.find(']', first);
  if (close == std::string::npos) return line;
  for (std::size_t k = first + 1; k < close; ++k)
    if (line[k] != ' ' && line[k] != '\t' && !std::isdigit(static_cast<unsigned char>(line[k]))) return line;
  const std::size_t hash = line.find_first_not_of(" \t", close + 1);
  return hash != std::string::npos && line[hash] == '#' ? line.substr(hash) : line;
}

// The sequence section from line `i`: sequence lines, their continuation lines, and
// single blank lines between blocks. `i` is left at the line that ended it (the number
// of lines at the end of the file).
void read_sequence_section(const std::vector<std::string>& lines, std::size_t& i, SequenceList& list) {
  bool continuation = false;
  while (i < lines.size()) {
    const std::string& line = lines[i];
    if (!continuation && (line.empty() || line[0] != '#')) return;
    if (line[0] == '#') {
      const std::size_t blank = line.find_first_of(" \t");
      const std::string name = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
      list.append(name, blank == std::string::npos ? std::string() : sequence_data(line.substr(blank)));
    } else {
      list.continue_last(sequence_data(line));
    }
    ++i;
    continuation = i < lines.size() && !blank_text(lines[i]);
    if (i < lines.size() && !continuation) ++i;
  }
}

bool all_empty(const std::vector<std::string>& sequences) {
  for (const std::string& s : sequences)
    if (!s.empty()) return false;
  return true;
}

// The [[DistanceMatrix]] block of the project text: the names, then the rows.
void write_matrix_block(std::ostream& out, const std::vector<std::string>& names, const MegaMatrix& matrix) {
  out << "\t\t[[DistanceMatrix]] \n\t\t     MatrixName=\"Generic Distmat\"\n";
  out << "\t\t     MatrixSize=" << names.size() << "\n\t\t     LabelPosition=LINE \n";
  out << "\t\t     MatrixData={ \n";
  for (const std::string& name : names) out << name << " ";
  out << "\n";
  for (const std::string& row : matrix.rows) out << row << "\n";
  out << "}\n\n";
}

}  // namespace

bool Haplo_DB::imp_exp::read_mega() {
  bool opened = false;
  std::vector<std::string> lines = read_input_lines(input_file_name, opened, failure);
  if (!opened) return false;
  for (std::size_t k = 2; k < lines.size(); ++k) lines[k] = without_taxon_number(lines[k]);
  std::ostream& out = *output_stream;
  out << "# A data file translated from " << (lines.empty() ? std::string() : lines[0]) << "\n";
  out << "[Profile]\n";
  const std::string title = lines.size() > 1 ? project_title(title_text(lines[1])) : std::string();
  out << "\t Title=\"" << title << "\"\n";
  std::size_t i = 2;
  for (; i < lines.size() && (lines[i].empty() || lines[i][0] != '#'); ++i)
    if (!lines[i].empty()) out << "#" << lines[i] << "\n";
  const char identical = identical_symbol(lines, 2, i);

  SequenceList list;
  read_sequence_section(lines, i, list);
  if (list.names.empty()) {
    return give_up(failure, "The MEGA file holds no sequence (no line beginning with '#' after the title)");
  }
  if (identical != 0)
    if (const std::string why = list.resolve_identical(identical); !why.empty()) return give_up(failure, why);

  // The line that ended the section names the sample, unless it is a row of the
  // matrix; the matrix is every line after the sample's name.
  const bool named = i < lines.size() && !blank_text(lines[i]) && !is_mega_matrix_line(lines[i]);
  const std::size_t rows_from = named ? i + 1 : i;
  const bool has_matrix = [&] {
    for (std::size_t k = rows_from; k < lines.size(); ++k)
      if (!blank_text(lines[k])) return true;
    return false;
  }();
  // Names only (a distance file's taxa): the sample lists the items of the matrix.
  const bool distances_only = all_empty(list.sequences);
  if (distances_only && !has_matrix)
    return give_up(failure, "The MEGA file holds no sequence data and no distance matrix");
  MegaMatrix matrix;
  if (has_matrix) {
    matrix = read_mega_matrix(lines, rows_from, list.names.size(), source_file_name);
    if (!matrix.refusal.empty()) return give_up(failure, "The MEGA file cannot be read: " + matrix.refusal);
  }

  // The sample's name obeys the rule of the sequence names, among names of its own.
  const std::string sample_name = named ? ProjectNames().add(trim_blanks(lines[i])) : safe_project_name("");
  std::vector<std::string> names;
  ProjectNames sequence_names;
  for (const std::string& name : list.names) names.push_back(sequence_names.add(name));

  out << "\t NbSamples=1\n\t GenotypicData=0\n";
  if (distances_only)
    out << "\t DataType=FREQUENCY\n";
  else
    out << "\t DataType=STANDARD\n\t MissingData=\"?\"\n";
  out << "\t LocusSeparator=NONE\n\n[Data]\n";
  // The matrix block goes before the samples, where a run reads it.
  if (has_matrix) write_matrix_block(out, names, matrix);
  out << "\t [[Samples]]\n";
  out << "\t\t SampleName=\"" << sample_name << "\"\n";
  out << "\t\t SampleSize=" << list.names.size() << "\n\t\t SampleData={\n";
  for (std::size_t k = 0; k < names.size(); ++k) out << names[k] << " 1 " << list.sequences[k] << "\n";
  out << "       }\n\n";
  return true;
}
