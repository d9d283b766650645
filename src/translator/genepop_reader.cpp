#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "core/message_log.h"
#include "core/public_utils.h"
#include "translator/imp_exp.h"
#include "translator/project_names.h"
#include "translator/translator_text.h"

namespace {

// A line that separates samples: no comma, and "POP" (in any case) as its first word.
// Names and titles that merely contain the letters do not count.
bool is_population_line(std::string_view line) {
  if (line.find(',') != std::string_view::npos) return false;
  const std::vector<std::string> tokens = split_tokens(line);
  return !tokens.empty() && upper_text(tokens[0]) == "POP";
}

// One individual as it is gathered from its line and its continuation lines.
struct Individual {
  std::string name;
  std::vector<long> first;
  std::vector<long> second;
};

class GenePopConverter {
 public:
  GenePopConverter(std::ostream& out, bool genotypic) : out_(out), genotypic_(genotypic) {}

  // Genotypes of a line from `start`: runs of characters between blanks, tabs and
  // commas. A genotype of neither 4 nor 6 characters is missing at its locus.
  void add_genotypes(std::string_view line, std::size_t start) {
    std::size_t pos = start;
    while ((pos = line.find_first_not_of(" \t,", pos)) != std::string_view::npos) {
      const std::size_t end = line.find_first_of(" \t,", pos);
      const std::string genotype(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
      pos = end;
      long a1 = 0;
      long a2 = 0;
      if (genotype.size() == 4 || genotype.size() == 6) {
        const std::size_t digits = genotype.size() / 2;
        a1 = Public::my_atoi(genotype.substr(0, digits).c_str());
        a2 = Public::my_atoi(genotype.substr(digits).c_str());
      } else {
        out_ << "# error in definition of allele " << genotype << "\n";
        *log_stream << "\n\tGenotype \"" << genotype << "\" of individual \"" << current_.name
                    << "\" has neither 4 nor 6 characters: read as missing";
      }
      current_.first.push_back(a1);
      current_.second.push_back(a2);
    }
  }

  void start_individual(std::string_view line) {
    finish_individual();
    open_ = true;
    const std::size_t comma = line.find(',');
    for (char c : line.substr(0, comma))
      if (c != ' ' && c != '\t') current_.name += c;
    if (comma != std::string_view::npos) add_genotypes(line, comma + 1);
  }

  void finish_individual() {
    if (!open_) return;
    ++number_;
    std::ostringstream label;
    label << names_.add(current_.name + "_" + std::to_string(number_)) << "   1  ";
    out_ << std::setw(35) << label.str();
    write_codes(current_.first);
    if (genotypic_) {
      out_ << "\n" << std::string(35, ' ');
      write_codes(current_.second);
    }
    out_ << "\n";
    current_ = Individual();
    open_ = false;
  }

  void open_sample(int k) {
    if (k > 1) {
      finish_individual();
      out_ << "     }\n\n";
    }
    out_ << "\t\t SampleName= \"Population" << k << "\"\n";
    out_ << "\t\t SampleSize=100"
         << (k == 1 ? "  #Wrong on purpose,  but it does not matter here " : "  #Wrong on purpose, but it does not matter here")
         << "\n";
    out_ << "\t\t SampleData={\n";
    number_ = 0;
  }

  bool has_individual() const { return open_; }

 private:
  void write_codes(const std::vector<long>& codes) {
    for (long code : codes) {
      if (code == 0)
        out_ << "? ";
      else
        out_ << code << " ";
    }
  }

  std::ostream& out_;
  bool genotypic_;
  Individual current_;
  ProjectNames names_;
  bool open_ = false;
  int number_ = 0;
};

}  // namespace

bool Haplo_DB::imp_exp::read_genepop() {
  bool opened = false;
  std::vector<std::string> lines = read_input_lines(input_file_name, opened);
  if (!opened) return false;
  std::size_t i = 0;
  while (i < lines.size() && is_blank_line(lines[i])) ++i;
  if (i == lines.size()) {
    *log_stream << "\n\tThe GenePop file holds no title line and no data";
    return false;
  }
  std::string title = lines[i];
  for (char& c : title)
    if (c == '"') c = ' ';
  is_blank_line(title);
  int samples = 0;
  for (std::size_t k = i + 1; k < lines.size(); ++k)
    if (is_population_line(lines[k])) ++samples;
  if (samples == 0) {
    *log_stream << "\n\tThe GenePop file holds no line \"POP\": it has no sample";
    return false;
  }

  std::ostream& out = *output_stream;
  out << "[Profile]\n\n";
  out << "\t Title=\"" << title << "\"\n";
  out << "\t NbSamples=" << samples << "\n";
  out << "\t GenotypicData=" << (genepop_genotypic != 0 ? 1 : 0) << "\n";
  out << "\t GameticPhase=0\n\t DataType=STANDARD\n\t LocusSeparator=WHITESPACE\n\t MissingData=\"?\"\n";
  out << "# The names of the loci taken from the GenePop file are listed below as comments\n";
  std::size_t k = i + 1;
  for (; k < lines.size() && !is_population_line(lines[k]); ++k) out << "# " << lines[k] << "\n";
  out << "\n\n[Data]\n\t [[Samples]]\n";

  GenePopConverter converter(out, genepop_genotypic != 0);
  int sample = 1;
  converter.open_sample(sample);
  for (++k; k < lines.size(); ++k) {
    std::string& line = lines[k];
    if (is_blank_line(line)) continue;
    if (is_population_line(line)) {
      converter.open_sample(++sample);
    } else if (line.find(',') != std::string::npos || !converter.has_individual()) {
      converter.start_individual(line);
    } else {
      converter.add_genotypes(line, 0);
    }
  }
  converter.finish_individual();
  out << "     }\n\n";
  return true;
}
