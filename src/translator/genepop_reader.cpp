#include <iomanip>
#include <optional>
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
  std::size_t line = 0;  // where it starts
  std::vector<long> first;
  std::vector<long> second;
};

class GenePopConverter {
 public:
  GenePopConverter(std::ostream& out, bool genotypic, std::string& failure)
      : out_(out), genotypic_(genotypic), failure_(failure) {}

  // Genotypes of line `number` from `start`: runs of characters between blanks, tabs and
  // commas. A diploid genotype of neither 4 nor 6 characters is missing at its locus; a
  // haploid one that cannot be read refuses the file. False after the log line.
  bool add_genotypes(std::string_view line, std::size_t start, std::size_t number) {
    std::size_t pos = start;
    while ((pos = line.find_first_not_of(" \t,", pos)) != std::string_view::npos) {
      const std::size_t end = line.find_first_of(" \t,", pos);
      const std::string genotype(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
      pos = end;
      long a1 = 0;
      long a2 = 0;
      if (!genotypic_) {
        if (!haploid_code(genotype, number, a1)) return false;
      } else if (genotype.size() == 4 || genotype.size() == 6) {
        const std::size_t digits = genotype.size() / 2;
        a1 = Public::my_atoi(genotype.substr(0, digits).c_str());
        a2 = Public::my_atoi(genotype.substr(digits).c_str());
        const std::size_t locus = current_.first.size();
        if (diploid_widths_.size() <= locus) diploid_widths_.resize(locus + 1, 0);
        std::size_t& width = diploid_widths_[locus];
        if (a1 == 0 && a2 == 0) {
          // Missing in either width.
        } else if (width == 0) {
          width = genotype.size();
        } else if (genotype.size() != width) {
          // Its leading zeros lost ("1002" of "010002"), it would give other alleles.
          a1 = a2 = 0;
          sample_ << "# error in definition of allele " << genotype << "\n";
          *log_stream << "\n\t" << where(genotype, number) << " has " << genotype.size()
                      << " digits, where the genotypes of locus " << locus + 1 << " have " << width
                      << ": read as missing";
        }
      } else {
        sample_ << "# error in definition of allele " << genotype << "\n";
        *log_stream << "\n\tGenotype \"" << genotype << "\" of individual \"" << current_.name
                    << "\" has neither 4 nor 6 characters: read as missing";
      }
      if (a1 != 0 || a2 != 0) typed_ = true;
      current_.first.push_back(a1);
      current_.second.push_back(a2);
    }
    return true;
  }

  // Blanks inside the name are kept here: the project names make them '_'.
  bool start_individual(std::string_view line, std::size_t number) {
    if (!finish_individual()) return false;
    open_ = true;
    const std::size_t comma = line.find(',');
    current_.name = trim_blanks(line.substr(0, comma));
    current_.line = number;
    return comma == std::string_view::npos || add_genotypes(line, comma + 1, number);
  }

  // Writes the individual gathered so far. False after the log line when it holds
  // another number of genotypes than the file's first individual: every sample of a
  // project has the same loci.
  bool finish_individual() {
    if (!open_) return true;
    if (!loci_) {
      loci_ = current_.first.size();
      first_name_ = current_.name;
    } else if (current_.first.size() != *loci_) {
      return give_up(failure_, "Individual \"" + current_.name + "\" on line " + std::to_string(current_.line) +
                                   " has " + std::to_string(current_.first.size()) +
                                   " genotypes, where the first individual of the file, \"" + first_name_ +
                                   "\", has " + std::to_string(*loci_) + ": not read");
    }
    ++number_;
    std::ostringstream label;
    label << names_.add(current_.name + "_" + std::to_string(number_)) << "   1  ";
    sample_ << std::setw(35) << label.str();
    write_codes(current_.first);
    if (genotypic_) {
      sample_ << "\n" << std::string(35, ' ');
      write_codes(current_.second);
    }
    sample_ << "\n";
    current_ = Individual();
    open_ = false;
    return true;
  }

  // Starts sample `k`, whose POP line is line `number`. False when the sample before it
  // cannot be written.
  bool open_sample(int k, std::size_t number) {
    if (k > 1 && !close_sample()) return false;
    sample_number_ = k;
    pop_line_ = number;
    number_ = 0;
    return true;
  }

  // Writes the sample gathered so far, with its size: the number of its individuals.
  // False after the log line for a sample of no individual, which no run reads.
  bool close_sample() {
    if (!finish_individual()) return false;
    if (number_ == 0) {
      return give_up(failure_, "Sample #" + std::to_string(sample_number_) + " (the POP line on line " +
                                   std::to_string(pop_line_) + ") holds no individual: not read");
    }
    out_ << "\t\t SampleName= \"Population" << sample_number_ << "\"\n";
    out_ << "\t\t SampleSize=" << number_ << "\n";
    out_ << "\t\t SampleData={\n" << sample_.str() << "     }\n\n";
    sample_.str("");
    return true;
  }

  bool has_individual() const { return open_; }
  // True once an allele that is not missing was read.
  bool typed() const { return typed_; }

 private:
  // A haploid genotype: one code of the file's width, 2 or 3 digits as its first genotype
  // has them (all zeros: missing), or a pair of such codes whose second is missing (the
  // form written for haplotypes). False after the log line for any other.
  bool haploid_code(const std::string& genotype, std::size_t number, long& code) {
    const std::size_t size = genotype.size();
    if (width_ == 0 && (size == 2 || size == 3 || size == 4 || size == 6)) width_ = size % 3 == 0 ? 3 : 2;
    if (width_ != 0 && (size == width_ || size == 2 * width_)) {
      code = Public::my_atoi(genotype.substr(0, width_).c_str());
      if (size == width_ || Public::my_atoi(genotype.substr(width_).c_str()) == 0) return true;
      return give_up(failure_, where(genotype, number) + " holds two alleles, but the data are haploid: not read");
    }
    return give_up(failure_, where(genotype, number) + " has length " + std::to_string(size) + ", where " +
                                 (width_ == 0 ? std::string("haploid genotypes have 2 or 3 digits")
                                              : "the haploid genotypes of this file have " + std::to_string(width_) +
                                                    " digits") +
                                 ": not read");
  }

  // How a log line names a genotype of the current individual.
  std::string where(const std::string& genotype, std::size_t number) const {
    return "Genotype \"" + genotype + "\" of individual \"" + current_.name + "\" on line " + std::to_string(number);
  }

  void write_codes(const std::vector<long>& codes) {
    for (long code : codes) {
      if (code == 0)
        sample_ << "? ";
      else
        sample_ << code << " ";
    }
  }

  std::ostream& out_;
  std::ostringstream sample_;  // the data lines of the current sample
  int sample_number_ = 0;
  std::size_t pop_line_ = 0;
  bool genotypic_;
  std::string& failure_;  // the translator's
  Individual current_;
  ProjectNames names_;
  bool open_ = false;
  int number_ = 0;
  std::size_t width_ = 0;  // digits of a haploid code, fixed by the first genotype
  // Characters of a diploid genotype per locus, fixed by the locus's first genotype that
  // is not missing (0 until then).
  std::vector<std::size_t> diploid_widths_;
  bool typed_ = false;
  std::optional<std::size_t> loci_;  // genotypes of the file's first individual
  std::string first_name_;
};

}  // namespace

bool Haplo_DB::imp_exp::read_genepop() {
  bool opened = false;
  std::vector<std::string> lines = read_input_lines(input_file_name, opened, failure);
  if (!opened) return false;
  std::size_t i = 0;
  while (i < lines.size() && is_blank_line(lines[i])) ++i;
  if (i == lines.size()) {
    return give_up(failure, "The GenePop file holds no title line and no data");
  }
  const std::string title = project_title(lines[i]);
  int samples = 0;
  for (std::size_t k = i + 1; k < lines.size(); ++k)
    if (is_population_line(lines[k])) ++samples;
  if (samples == 0) {
    return give_up(failure, "The GenePop file holds no line \"POP\": it has no sample");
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

  GenePopConverter converter(out, genepop_genotypic != 0, failure);
  int sample = 1;
  converter.open_sample(sample, k + 1);
  for (++k; k < lines.size(); ++k) {
    std::string& line = lines[k];
    if (is_blank_line(line)) continue;
    if (is_population_line(line)) {
      if (!converter.open_sample(++sample, k + 1)) return false;
    } else if (line.find(',') != std::string::npos || !converter.has_individual()) {
      if (!converter.start_individual(line, k + 1)) return false;
    } else if (!converter.add_genotypes(line, 0, k + 1)) {
      return false;
    }
  }
  if (!converter.close_sample()) return false;
  if (!converter.typed()) {
    return give_up(failure, "The GenePop file holds no genotype that is not missing: not read");
  }
  return true;
}
