#include <string>
#include <string_view>
#include <vector>

#include "core/message_log.h"
#include "translator/imp_exp.h"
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

bool Haplo_DB::imp_exp::read_mega() {
  bool opened = false;
  const std::vector<std::string> lines = read_input_lines(input_file_name, opened, failure);
  if (!opened) return false;
  std::ostream& out = *output_stream;
  out << "# A data file tranlated from " << (lines.empty() ? std::string() : lines[0]) << "\n";
  out << "[Profile]\n";
  const std::string title = lines.size() > 1 ? project_title(title_text(lines[1])) : std::string();
  out << "\t Title=\"" << title << "\"\n";
  std::size_t i = 2;
  for (; i < lines.size() && (lines[i].empty() || lines[i][0] != '#'); ++i)
    if (!lines[i].empty()) out << "#" << lines[i] << "\n";
  const char identical = identical_symbol(lines, 2, i);

  // The sequence section: sequence lines, their continuation lines, and single blank
  // lines between blocks; it ends at any other line, which names the sample.
  SequenceList list;
  std::string ending;
  bool continuation = false;
  while (i < lines.size()) {
    const std::string& line = lines[i];
    if (!continuation && (line.empty() || line[0] != '#')) {
      if (!blank_text(line)) ending = line;
      break;
    }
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
  if (list.names.empty()) {
    return give_up(failure, "The MEGA file holds no sequence (no line beginning with '#' after the title)");
  }
  if (identical != 0)
    if (const std::string why = list.resolve_identical(identical); !why.empty()) return give_up(failure, why);

  // The sample is named by a line of the file: its name obeys the rule of the sequence
  // names, among names of its own.
  const std::string sample_name = ending.empty() ? safe_project_name("") : ProjectNames().add(trim_blanks(ending));
  std::vector<std::string> names;
  ProjectNames sequence_names;
  for (const std::string& name : list.names) names.push_back(sequence_names.add(name));

  out << "\t NbSamples=1\n\t GenotypicData=0\n\t DataType=STANDARD\n\t MissingData=\"?\"\n";
  out << "\t LocusSeparator=NONE\n\n[Data]\n";

  // A distance matrix may follow, after one or two blank lines: the lower triangle
  // without its diagonal, one row per line. Its block goes before the samples, where a
  // run reads it.
  std::size_t row = i + 1;
  if (row < lines.size() && blank_text(lines[row])) ++row;
  if (i < lines.size() && row < lines.size()) {
    out << "\t\t[[DistanceMatrix]] \n\t\t     MatrixName=\"Generic Distmat\"\n";
    out << "\t\t     MatrixSize=" << list.names.size() << "\n\t\t     LabelPosition=LINE \n";
    out << "\t\t     MatrixData={ \n";
    for (const std::string& name : names) out << name << " ";
    out << "\n0.0\n";
    for (; row < lines.size(); ++row)
      if (!blank_text(lines[row])) out << lines[row] << " 0.0\n";
    out << "}\n\n";
  }
  out << "\t [[Samples]]\n";
  out << "\t\t SampleName=\"" << sample_name << "\"\n";
  out << "\t\t SampleSize=" << list.names.size() << "\n\t\t SampleData={\n";
  for (std::size_t k = 0; k < names.size(); ++k) out << names[k] << " 1 " << list.sequences[k] << "\n";
  out << "       }\n\n";
  return true;
}
