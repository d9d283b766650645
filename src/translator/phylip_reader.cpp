#include <algorithm>
#include <iterator>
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

// Whether the header's number of characters counts those of every sequence.
bool counts_characters(const std::vector<Sequence>& sequences, long length) {
  return std::all_of(sequences.begin(), sequences.end(), [length](const Sequence& s) { return characters(s) == length; });
}

// Whether it counts the loci between blanks of every sequence of one line.
bool counts_loci(const std::vector<Sequence>& sequences, long length) {
  return std::all_of(sequences.begin(), sequences.end(), [length](const Sequence& s) {
    return static_cast<long>(split_tokens(s.parts.front()).size()) == length;
  });
}

// One line per sequence: every line must hold `length` characters, or every line
// `length` loci separated by blanks. Empty otherwise.
std::vector<Sequence> one_line_each(const std::vector<std::string>& lines, long length) {
  std::vector<Sequence> sequences;
  for (const std::string& line : lines) sequences.push_back(named_line(line));
  if (!counts_characters(sequences, length) && !counts_loci(sequences, length)) return {};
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
  if (!counts_characters(sequences, length)) return {};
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
  const std::vector<std::string> lines = read_input_lines(input_file_name, opened, failure);
  if (!opened) return false;
  std::size_t i = 0;
  while (i < lines.size() && lines[i].empty()) ++i;
  if (i == lines.size()) {
    return give_up(failure, "The PHYLIP file holds no header line");
  }
  // A header with one number only gives no number of characters.
  const std::vector<std::string> header = split_tokens(lines[i]);
  const long count = header.empty() ? 0 : Public::my_atoi(header[0].c_str());
  const long length = header.size() < 2 ? 0 : Public::my_atoi(header[1].c_str());
  if (count <= 0) {
    return give_up(failure, "The PHYLIP header line gives no number of sequences");
  }
  // Without a length nothing tells a name that runs into its data from a whole one.
  if (length <= 0) {
    return give_up(failure, "The PHYLIP header line gives no number of characters");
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
    give_up(failure, "The PHYLIP file holds " + std::to_string(data.size()) + " data lines, which make neither " +
                         std::to_string(count) + " sequential nor " + std::to_string(count) +
                         " interleaved sequences of " + std::to_string(length) + " characters: not read");
    if (!data.empty()) {
      const Sequence first = named_line(data.front());
      *log_stream << "\n\tNames must fill exactly 10 characters (padded with blanks): read so, the first data "
                     "line gives the name \""
                  << first.name << "\" and " << characters(first) << " characters of data";
    }
    return false;
  }

  // Where the header counts the characters, every character is a site and blanks are
  // not data (files often put one every 10 bases). Only a file of one line per sequence
  // whose header counts the loci between blanks has loci of several characters.
  const bool one_character_loci = counts_characters(sequences, length);
  std::vector<std::string> joined;
  for (const Sequence& s : sequences) {
    std::string text;
    if (one_character_loci) {
      for (const std::string& part : s.parts)
        std::copy_if(part.begin(), part.end(), std::back_inserter(text), [](char c) { return c != ' ' && c != '\t'; });
    } else {
      text = s.parts.front();
      text.erase(text.find_last_not_of(" \t") + 1);  // all blanks: npos + 1 is 0
    }
    joined.push_back(text);
  }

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
