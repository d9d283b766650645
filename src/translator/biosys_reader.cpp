/*
 * Converts a BIOSYS file into a project text, writing to the output stream as it reads.
 * read_biosys works strictly downwards: title, parameter line, a listing copied as comments, data
 * type, format line, then the OTU blocks. BiosysBlocks carries on from there with one cursor that
 * only moves forward, cutting fields by the widths of the parsed format. A failure ends the
 * conversion with false, after whatever was written up to that point.
 */
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_log.h"
#include "core/public_utils.h"
#include "translator/biosys_format.h"
#include "translator/imp_exp.h"
#include "translator/project_names.h"
#include "translator/translator_text.h"

namespace {

// The value of KEY in a line of items KEY=VALUE separated by commas; 0 when absent.
long item_value(const std::string& line, const char* key) {
  std::size_t start = 0;
  while (start <= line.size()) {
    const std::size_t comma = line.find(',', start);
    const std::string item = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const std::size_t equal = item.find('=');
    // Names are raised to upper case before the comparison, so `key` must be given in upper case;
    // the first match wins. In "NOTU=3, NLOC=10" the second item is " NLOC=10" and its blank is
    // trimmed.
    if (equal != std::string::npos && upper_text(trim_blanks(item.substr(0, equal))) == key)
      return Public::my_atoi(item.substr(equal + 1, 10).c_str());
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return 0;
}

// The text of a fixed-width field at `pos` (nothing beyond the line's end), usable as
// an allele of the project text: "?" when blank.
std::string allele_field(const std::string& line, std::size_t pos, int width) {
  // Width 0 means that the format has no such allele, which gives an empty string and not "?". A
  // line that ends before `pos` does give "?", and the test on its length keeps substr from
  // throwing.
  if (width <= 0) return std::string();
  const std::string field = pos < line.size() ? line.substr(pos, static_cast<std::size_t>(width)) : std::string();
  const std::string allele = trim_blanks(identifier_field(field));
  return allele.empty() ? std::string("?") : allele;
}

// A genotype frequency field: a units digit, then decimals; blanks count as 0.
double frequency_field(const std::string& field) {
  double value = 0.0;
  double place = 1.0;
  // Each character uses up one decimal place, digit or not: "0250" and ".25" both give 0.25, the
  // point standing where the units digit would be.
  for (char c : field) {
    if (c >= '0' && c <= '9') value += place * (c - '0');
    place /= 10.0;
  }
  return value;
}

bool is_next_line(const std::string& line) { return trim_blanks(line) == "NEXT"; }

// An OTU's name from its name line: without its trailing blanks, and without the number
// that BIOSYS files written by this program put before it (the OTU's place from 0,
// left-aligned in 4 characters).
std::string otu_name(std::string_view line, long otu) {
  std::string number = std::to_string(otu);
  if (number.size() < 4) number.resize(4, ' ');
  // For OTU 2, "2   Paris" becomes "Paris". A line no longer than the padded number is kept as the
  // name.
  if (line.size() > number.size() && line.starts_with(number)) line.remove_prefix(number.size());
  return std::string(line.substr(0, line.find_last_not_of(" \t") + 1));
}

void write_format(std::ostream& out, const BiosysFormat& format, int datyp, long loci) {
  out << "#Number of lines=" << format.lines.size() << "\n";
  long total = 0;
  for (const BiosysRecordLine& line : format.lines) total += line.loci;
  // The comparison only chooses the wording of a comment; the conversion goes on either way.
  // Individual records are later read by the loci of the format, not by NLOC.
  const bool compatible = total == loci;
  if (datyp == 1) {
    out << "#Name field has length " << format.name_width << " followed by " << format.leading << " blanks\n";
    out << "#There are " << loci << " loci, \n";
  } else {
    out << (datyp == 2 ? "#Name field has length " : "#Name field has lenght ") << format.name_width << " then "
        << format.leading << " blanks\n";
    out << "#We have " << loci << " loci, \n";
  }
  for (std::size_t k = 0; k < format.lines.size(); ++k) {
    const BiosysRecordLine& line = format.lines[k];
    out << "#\tformat of line number " << k << " : " << line.loci << " loci, (" << line.skip << "X, A" << line.width1
        << ", A" << line.width2;
    if (datyp != 1) out << ", 1X, I" << line.count_width;
    out << ")\n";
  }
  if (datyp == 1)
    out << (compatible ? "#The given number of loci is compatible with the actual number of loci"
                       : "#!!!#The given number of loci is not compatible with the actual number of loci!!!")
        << "\n";
  else if (datyp == 2)
    out << (compatible ? "#Nb of Loci is compatible" : "#!!!!Nb of Loci is not compatible!!!") << "\n";
  else
    out << (compatible ? "#Nb of Loci are compatible" : "#!!!!Nb of Loci are not compatible!!!") << "\n";
}

// The OTU blocks of a BIOSYS file, from the line after the format line.
class BiosysBlocks {
 public:
  BiosysBlocks(const std::vector<std::string>& lines, std::size_t next, const BiosysFormat& format, long otus,
               long loci, std::ostream& out, std::string& failure)
      : lines_(lines), next_(next), format_(format), otus_(otus), loci_(loci), out_(out), failure_(failure) {}

  // DATYP 1: per OTU a name line, one record per individual, "NEXT".
  bool individuals() {
    for (long otu = 0; otu < otus_; ++otu) {
      std::string name;
      if (!take_line(name, otu)) return false;
      name = otu_name(name, otu);
      // The records first: the size written is their number.
      std::ostringstream data;
      long records = 0;
      std::string line;
      for (;;) {
        // Only NEXT ends an OTU here, so running out of lines first is an error. The block is
        // still in `data` then, and none of it has been written.
        if (next_ == lines_.size()) {
          return give_up(failure_, "OTU \"" + name + "\" of the BIOSYS file ends without its line NEXT");
        }
        line = lines_[next_++];
        if (is_next_line(line)) break;
        if (blank_text(line)) continue;
        std::vector<std::string> first;
        std::vector<std::string> second;
        std::size_t pos = static_cast<std::size_t>(format_.name_width + format_.leading);
        const std::string record_name = identifier_field(line.substr(0, static_cast<std::size_t>(format_.name_width)));
        for (std::size_t r = 0; r < format_.lines.size(); ++r) {
          if (r > 0) {
            if (next_ == lines_.size()) return truncated(name);
            // A record continues on the very next line, with no test for blanks or NEXT; a blank
            // one yields "?" alleles. Positions restart at 0 because only the first line carries
            // the name.
            line = lines_[next_++];
            pos = 0;
          }
          const BiosysRecordLine& f = format_.lines[r];
          for (int l = 0; l < f.loci; ++l) {
            // With "(A7,3X,5(1X,A2,A2))" pos starts at 10, so the first locus has its alleles at
            // 11 and 13 and the next one at 16 and 18.
            pos += static_cast<std::size_t>(f.skip);
            first.push_back(allele_field(line, pos, f.width1));
            pos += static_cast<std::size_t>(f.width1);
            second.push_back(allele_field(line, pos, f.width2));
            pos += static_cast<std::size_t>(f.width2);
          }
        }
        ++records;
        data << record_name << " 1 ";
        for (const std::string& a : first) data << a << " ";
        // The first format line decides for the whole record whether a second row of alleles is
        // written.
        if (format_.lines.front().width2 != 0) {
          data << "\n\t\t ";
          for (const std::string& a : second) data << a << " ";
        }
        data << "\n";
      }
      out_ << "\t\t SampleName=\"" << name << "\"\n\t\t SampleSize=" << records << "\n\t\t SampleData={\n"
           << data.str() << "}\n";
    }
    return true;
  }

  // DATYP 2 (counts) and 3 (frequencies of a sample of N): per OTU a name line (and for
  // DATYP 3 the sample-size line), then per locus its lines of genotype fields. The
  // fields of the first locus make the individuals; those of later loci give their
  // alleles to the individuals in the same order.
  bool genotype_counts(bool frequencies) {
    // A block here is measured by NLOC times the number of format lines, not closed by NEXT, so
    // NEXT and blank lines are passed over before the name is taken.
    for (long otu = 0; otu < otus_; ++otu) {
      while (next_ < lines_.size() && (is_next_line(lines_[next_]) || blank_text(lines_[next_]))) ++next_;
      std::string name;
      if (!take_line(name, otu)) return false;
      name = otu_name(name, otu);
      long sample_size = 0;
      if (frequencies) {
        std::string size_line;
        if (!take_line(size_line, otu)) return false;
        // The size is read from the ninth character on; a shorter line gives 0, and then no
        // frequency yields an individual.
        sample_size = size_line.size() > 8 ? Public::my_atoi(size_line.substr(8).c_str()) : 0;
      }
      std::vector<std::vector<std::string>> first;
      std::vector<std::vector<std::string>> second;
      for (long locus = 0; locus < loci_; ++locus) {
        std::size_t individual = 0;
        for (std::size_t r = 0; r < format_.lines.size(); ++r) {
          if (next_ == lines_.size()) return truncated(name);
          // Each locus takes exactly one file line per format line, blank or not, so an extra line
          // inside a block would shift the loci after it.
          const std::string& line = lines_[next_++];
          const BiosysRecordLine& f = format_.lines[r];
          std::size_t pos = r == 0 ? static_cast<std::size_t>(format_.leading) : 0;
          for (int field = 0; field < f.loci && pos < line.size(); ++field) {
            pos += static_cast<std::size_t>(f.skip);
            const std::string a1 = allele_field(line, pos, f.width1);
            pos += static_cast<std::size_t>(f.width1);
            const std::string a2 = allele_field(line, pos, f.width2);
            // The 1 is the blank that the format demands before the count. With
            // "(3X,5(1X,A1,A1,1X,I3))" the first alleles are at 4 and 5, the count at 7 to 9, and
            // the next field starts at 10.
            pos += static_cast<std::size_t>(f.width2) + 1;
            const std::string count = pos < line.size() ? line.substr(pos, static_cast<std::size_t>(f.count_width)) : "";
            pos += static_cast<std::size_t>(f.count_width);
            // A frequency gives the nearest whole number of individuals.
            const long n = frequencies ? std::lround(frequency_field(count) * static_cast<double>(sample_size))
                                       : Public::my_atoi(count.c_str());
            // If the first locus counts 3 of AA and 2 of AB, individuals 0 to 2 get AA, 3 and 4
            // get AB. A second locus with 4 of CC and 1 of CD gives CC to 0 to 3 and CD to 4: the
            // pairing across loci comes from file order alone.
            for (long k = 0; k < n; ++k, ++individual) {
              if (locus == 0) {
                first.emplace_back();
                second.emplace_back();
              } else if (individual >= first.size()) {
                return give_up(failure_, "Locus " + std::to_string(locus + 1) + " of OTU \"" + name +
                                             "\" counts more individuals (" + std::to_string(individual + 1) +
                                             " or more) than its first locus (" + std::to_string(first.size()) + ")");
              }
              first[individual].push_back(a1);
              second[individual].push_back(a2);
            }
          }
        }
        // Individuals that a later locus does not count miss their alleles there.
        for (; locus > 0 && individual < first.size(); ++individual) {
          first[individual].push_back("?");
          second[individual].push_back("?");
        }
      }
      // For frequencies the size is the one stated in the file; for counts it is the number of
      // individuals made by the first locus.
      out_ << "\t\t SampleName=\"" << name << "\"\n\t\t SampleSize=" << (frequencies ? sample_size : static_cast<long>(first.size()))
           << "\n\t\t SampleData={\n";
      for (std::size_t i = 0; i < first.size(); ++i) {
        out_ << "ind" << i + 1 << "   1   " << join(first[i]) << "\n" << std::string(13, ' ') << join(second[i]) << "\n";
      }
      out_ << "}\n\n";
    }
    return true;
  }

 private:
  static std::string join(const std::vector<std::string>& alleles) {
    std::string text;
    for (const std::string& a : alleles) text += (text.empty() ? "" : " ") + a;
    return text;
  }
  bool take_line(std::string& line, long otu) {
    // `otu` counts from 0, so in the message it equals the number of OTUs finished before the
    // lines ran out.
    if (next_ == lines_.size())
      return give_up(failure_, "The BIOSYS file holds " + std::to_string(otu) + " OTUs where NOTU gives " +
                                   std::to_string(otus_));
    line = lines_[next_++];
    return true;
  }
  bool truncated(const std::string& name) {
    return give_up(failure_, "The BIOSYS file ends inside OTU \"" + name + "\"");
  }

  const std::vector<std::string>& lines_;
  // Index of the next unread line. The members around it are references, so the caller's lines,
  // format, stream and failure text must outlive this object.
  std::size_t next_;
  const BiosysFormat& format_;
  long otus_;
  long loci_;
  std::ostream& out_;
  std::string& failure_;  // the translator's
};

}  // namespace

bool Haplo_DB::imp_exp::read_biosys() {
  bool opened = false;
  const std::vector<std::string> lines = read_input_lines(input_file_name, opened, failure);
  if (!opened) return false;
  std::size_t i = 0;
  while (i < lines.size() && blank_text(lines[i])) ++i;
  // The title and at least one more line must exist before lines[++i] is read below.
  if (i + 1 >= lines.size()) {
    return give_up(failure, "The BIOSYS file holds no parameter line");
  }
  std::ostream& out = *output_stream;
  out << "[Profile]\n\t Title=\"" << project_title(lines[i]) << "\"\n";
  const std::string& parameters = lines[++i];
  const long otus = item_value(parameters, "NOTU");
  const long loci = item_value(parameters, "NLOC");
  out << "\t NbSamples=" << otus << "\n\t GenotypicData=1\n\t GameticPhase=0\n\t DataType=STANDARD\n";
  out << "\t MissingData=\"?\"\n\t LocusSeparator=WHITESPACE\n\n";
  out << "#The locus listing of the BIOSYS file has been commented out\n";
  bool step_data = false;
  // When STEP DATA is found the loop still steps i once before it stops, which leaves i on the
  // line of the data type.
  for (++i; i < lines.size() && !step_data; ++i) {
    out << "#" << lines[i] << "\n";
    step_data = upper_text(lines[i]).find("STEP DATA") != std::string::npos;
  }
  out << "#\n#\n";
  if (!step_data || i + 1 >= lines.size()) {
    return give_up(failure, "The BIOSYS file holds no line STEP DATA followed by the data type and the format");
  }
  const long datyp = item_value(lines[i], "DATYP");
  if (datyp < 1 || datyp > 3) {
    return give_up(failure, "The BIOSYS data type DATYP=" + std::to_string(datyp) + " cannot be read (1, 2 or 3 only)");
  }
  // The increment moves i to the format line; the message below and the start of the blocks at i +
  // 1 rely on it.
  const BiosysFormat format = parse_biosys_format(lines[++i], static_cast<int>(datyp));
  if (!format.valid) {
    out << " ***** ERROR *****\n";
    return give_up(failure, "The BIOSYS format line \"" + lines[i] + "\" cannot be read");
  }
  // With no OTU count the block loops would run zero times and still report success.
  if (otus <= 0 || loci <= 0) {
    return give_up(failure, "The BIOSYS parameter line gives no NOTU or no NLOC");
  }
  write_format(out, format, static_cast<int>(datyp), loci);
  out << "\n\n[Data]\n\t [[Samples]]\n";
  BiosysBlocks blocks(lines, i + 1, format, otus, loci, out, failure);
  return datyp == 1 ? blocks.individuals() : blocks.genotype_counts(datyp == 3);
}
