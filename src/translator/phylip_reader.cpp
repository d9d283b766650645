#include <string>
#include <vector>

#include "core/message_log.h"
#include "core/public_utils.h"
#include "translator/imp_exp.h"
#include "translator/project_names.h"
#include "translator/translator_text.h"

namespace {

// One sequence: its name (the 10-character field without its padding) and the pieces of
// its data, line by line.
struct Sequence {
  std::string name;
  std::vector<std::string> parts;
};

long characters(const std::string& text) {
  long n = 0;
  for (char c : text)
    if (c != ' ' && c != '\t') ++n;
  return n;
}

long characters(const Sequence& s) {
  long n = 0;
  for (const std::string& part : s.parts) n += characters(part);
  return n;
}

// A line that opens a sequence: the name field and the rest of the line.
Sequence named_line(const std::string& line) {
  Sequence s;
  s.name = trim_blanks(line.substr(0, 10));
  s.parts.push_back(line.size() > 10 ? line.substr(10) : std::string());
  return s;
}

// One line per sequence: each line must hold `length` characters, or `length` loci
// separated by blanks. Empty otherwise.
std::vector<Sequence> one_line_each(const std::vector<std::string>& lines, long length) {
  std::vector<Sequence> sequences;
  for (const std::string& line : lines) {
    Sequence s = named_line(line);
    const long loci = static_cast<long>(split_tokens(s.parts.front()).size());
    if (characters(s) != length && loci != length) return {};
    sequences.push_back(std::move(s));
  }
  return sequences;
}

// Interleaved: the first block names the sequences, each later block continues them in
// the same order. Empty when the lines do not make whole sequences of `length`.
std::vector<Sequence> interleaved(const std::vector<std::string>& lines, long count, long length) {
  std::vector<Sequence> sequences;
  if (lines.size() % static_cast<std::size_t>(count) != 0) return sequences;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k < static_cast<std::size_t>(count))
      sequences.push_back(named_line(lines[k]));
    else
      sequences[k % static_cast<std::size_t>(count)].parts.push_back(trim_blanks(lines[k]));
  }
  for (const Sequence& s : sequences)
    if (characters(s) != length) return {};
  return sequences;
}

// Sequential: each sequence from its named line on, over as many lines as its length
// takes. Empty when the lines do not make `count` whole sequences of `length`.
std::vector<Sequence> sequential(const std::vector<std::string>& lines, long count, long length) {
  std::vector<Sequence> sequences;
  std::size_t k = 0;
  for (long s = 0; s < count; ++s) {
    if (k == lines.size()) return {};
    Sequence sequence = named_line(lines[k++]);
    long n = characters(sequence);
    while (n < length && k < lines.size()) {
      sequence.parts.push_back(trim_blanks(lines[k++]));
      n += characters(sequence.parts.back());
    }
    if (n != length) return {};
    sequences.push_back(std::move(sequence));
  }
  if (k != lines.size()) return {};
  return sequences;
}

}  // namespace

bool Haplo_DB::imp_exp::read_phylip() {
  bool opened = false;
  const std::vector<std::string> lines = read_input_lines(input_file_name, opened);
  if (!opened) return false;
  std::size_t i = 0;
  while (i < lines.size() && lines[i].empty()) ++i;
  if (i == lines.size()) {
    *log_stream << "\n\tThe PHYLIP file holds no header line";
    return false;
  }
  // A header with one number only gives no number of characters.
  const std::vector<std::string> header = split_tokens(lines[i]);
  const long count = header.empty() ? 0 : Public::my_atoi(header[0].c_str());
  const long length = header.size() < 2 ? 0 : Public::my_atoi(header[1].c_str());
  if (count <= 0) {
    *log_stream << "\n\tThe PHYLIP header line gives no number of sequences";
    return false;
  }
  // Without a length nothing tells a name that runs into its data from a whole one.
  if (length <= 0) {
    *log_stream << "\n\tThe PHYLIP header line gives no number of characters";
    return false;
  }
  std::vector<std::string> data;
  for (++i; i < lines.size(); ++i)
    if (!blank_text(lines[i])) data.push_back(lines[i]);

  std::vector<Sequence> sequences;
  if (data.size() == static_cast<std::size_t>(count)) {
    sequences = one_line_each(data, length);
  } else {
    sequences = interleaved(data, count, length);
    if (sequences.empty()) sequences = sequential(data, count, length);
  }
  if (sequences.empty()) {
    // Files that put one blank after a name shorter than 10 characters end here: the
    // first line read as a name and its data shows where the name took bases.
    *log_stream << "\n\tThe PHYLIP file holds " << data.size() << " data lines, which make neither " << count
                << " sequential nor " << count << " interleaved sequences of " << length
                << " characters: not read";
    if (!data.empty()) {
      const Sequence first = named_line(data.front());
      *log_stream << "\n\tNames must fill exactly 10 characters (padded with blanks): read so, the first data "
                     "line gives the name \""
                  << first.name << "\" and " << characters(first) << " characters of data";
    }
    return false;
  }

  // Pieces of data without blanks are one character per locus; blanks between them
  // separate the loci.
  bool blanks = false;
  for (Sequence& s : sequences)
    for (std::string& part : s.parts) {
      part.erase(part.find_last_not_of(" \t") + 1);  // all blanks: npos + 1 is 0
      if (trim_blanks(part).find_first_of(" \t") != std::string::npos) blanks = true;
    }
  std::vector<std::string> joined;
  for (const Sequence& s : sequences) {
    std::string text;
    for (const std::string& part : s.parts) {
      if (blanks && !text.empty()) text += ' ';
      text += part;
    }
    joined.push_back(text);
  }
  const bool one_character_loci = static_cast<long>(joined.front().size()) == length;

  std::ostream& out = *output_stream;
  out << "[Profile]\n\t Title=\"File translated from  PHYLIP\"\n";
  out << "\t NbSamples=1\n\t GenotypicData=0\n\t MissingData=\"?\"\n\t DataType=STANDARD\n";
  out << "\t LocusSeparator=" << (one_character_loci ? "NONE" : "WHITESPACE") << "\n";
  out << "\n[Data]\n\t [[Samples]]\n\t\t SampleName= \"Population1\"\n";
  out << "\t\t SampleSize= " << count << "\n\t\t SampleData={\n";
  ProjectNames names;
  for (std::size_t k = 0; k < sequences.size(); ++k) {
    std::string name = names.add(sequences[k].name);
    if (name.size() < 10) name.resize(10, ' ');
    out << name << " 1 " << joined[k] << "\n";
  }
  out << "}\n";
  return true;
}
