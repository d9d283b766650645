/*
 * Writes which loci the distances use and how much data they lack: as a block of the result file,
 * as a table in a file of its own and as two warning texts. Loci count from 1 in the output and
 * from 0 in the spans, which may be shorter than `num_loci`: a locus past the end of `usable`
 * counts as not usable, one past the end of `missing` as lacking nothing. Nothing is kept between
 * calls.
 */
#include "driver/usable_loci_report.h"

#include <cstdio>
#include <sstream>

#include "core/written_file.h"

namespace {

// A number as a freshly opened stream writes it, whatever the state of the target.
std::string default_format(double value) {
  std::ostringstream text;
  // The default six significant digits apply: 0.123456789 is written 0.123457, and 0.05 stays
  // 0.05.
  text << value;
  return text.str();
}

// The loci whose flag is `wanted`, 15 to a line, each right-aligned in four columns.
void list_loci(std::ostream& out, int num_loci, std::span<const std::uint8_t> usable, bool wanted) {
  int listed = 0;
  for (int j = 1; j <= num_loci; ++j) {
    const std::size_t k = static_cast<std::size_t>(j - 1);
    const bool is_usable = k < usable.size() && usable[k] != 0;
    if (is_usable != wanted) continue;
    // Four columns are a minimum: locus 12345 takes five digits and shifts its line without being
    // cut, and the longest int still fits the buffer.
    char cell[16];
    std::snprintf(cell, sizeof cell, "%4d  ", j);
    out << cell;
    // The count is of listed loci, not of loci passed, so lines break after the 15th, 30th and so
    // on of this list.
    if (++listed % 15 == 0) out << "\n";
  }
  if (listed == 0) out << "NONE";
}

}  // namespace

void write_usable_loci_report(std::ostream& out, int num_usable, double allowed_missing, int num_loci,
                              std::span<const std::uint8_t> usable) {
  out << "\nNumber of usable loci for distance computation : " << num_usable
      << "\nAllowed level of missing data                  : " << default_format(allowed_missing)
      << "\n\nList of usable loci :\n"
      << "---------------------\n";
  const char* const second_title = "\n\nList of loci with too much missing data :";
  // The 41 dashes match the length of the title above, its line breaks not counted.
  const std::string second_rule = "\n" + std::string(41, '-') + "\n\n";
  if (num_loci < 1) {
    out << "NONE" << second_title << second_rule << "NONE";
  } else {
    list_loci(out, num_loci, usable, true);
    out << second_title << second_rule;
    list_loci(out, num_loci, usable, false);
  }
  out << "\n" << std::endl;
}

std::string write_missing_data_file(const std::string& path, int num_loci, std::span<const double> missing) {
  WrittenFile file(path);
  file << "Locus#\tFreq. missing data\n";
  for (int j = 1; j <= num_loci; ++j) {
    const std::size_t k = static_cast<std::size_t>(j - 1);
    file << j << "\t" << default_format(k < missing.size() ? missing[k] : 0.0) << "\n";
  }
  // Nothing is tested while writing: whether the file is whole is asked once, at the close.
  return file.close_checked();
}

std::string left_out_loci_warning(double level, int num_loci, std::span<const std::uint8_t> usable,
                                  std::span<const double> missing) {
  constexpr int kNamedLoci = 10;
  std::string named;
  int left_out = 0;
  for (int j = 1; j <= num_loci; ++j) {
    const std::size_t k = static_cast<std::size_t>(j - 1);
    if (k < usable.size() && usable[k] != 0) continue;
    // Loci past the tenth are still counted, for the total and the remainder: with 12 left out,
    // ten are named, "and 2 more loci" follows, and the text gives 12 as the total.
    if (++left_out > kNamedLoci) continue;
    if (left_out > 1) named += ", ";
    named += "locus " + std::to_string(j) + " (" + default_format(k < missing.size() ? missing[k] : 0.0) + ")";
  }
  if (left_out == 0) return "";
  if (left_out > kNamedLoci) {
    const int more = left_out - kNamedLoci;
    named += " and " + std::to_string(more) + (more == 1 ? " more locus" : " more loci");
  }
  return "AllowedLevelOfMissingData=" + default_format(level) + " leaves " + std::to_string(left_out) +
         (left_out == 1 ? " locus" : " loci") + " out of the distances, a larger fraction of " +
         (left_out == 1 ? "its" : "their") + " gene copies missing: " + named;
}

// An empty `loci` does not give an empty text here, unlike in left_out_loci_warning(), so the call
// makes sense only with at least one locus.
std::string missing_by_sample_warning(std::span<const LocusMissingInSamples> loci, std::span<const std::string> names,
                                      double level, const char* noun, bool structure_only) {
  constexpr std::size_t kNamedLoci = 10;
  const std::string nouns = std::string(noun) + "s";
  const std::string scope = structure_only ? "the " + nouns + " of the structure" : "all " + nouns;
  std::string text = "AllowedLevelOfMissingData=" + default_format(level) + ", judged over " + scope +
                     ", keeps loci at which a " + noun + " lacks a larger fraction of its gene copies: ";
  for (std::size_t i = 0; i < loci.size() && i < kNamedLoci; ++i) {
    const LocusMissingInSamples& locus = loci[i];
    if (i > 0) text += "; ";
    text += "locus " + std::to_string(locus.locus + 1) + " (" + default_format(locus.overall) +
            " missing over " + scope + ") in " + (locus.samples.size() == 1 ? noun : nouns) + " ";
    for (std::size_t k = 0; k < locus.samples.size(); ++k) {
      const SampleMissing& m = locus.samples[k];
      // Three samples read "A" (0.5), "B" (0.6) and "C" (0.7): " and " stands before the last one,
      // a comma before those in between.
      if (k > 0) text += k + 1 == locus.samples.size() ? " and " : ", ";
      // A sample number outside `names` prints as an empty name; a negative one becomes a huge
      // index and fails the same test.
      const std::size_t at = static_cast<std::size_t>(m.sample);
      text += "\"" + (at < names.size() ? names[at] : std::string()) + "\" (" + default_format(m.fraction) + ")";
    }
  }
  if (loci.size() > kNamedLoci) {
    const std::size_t more = loci.size() - kNamedLoci;
    text += "; and " + std::to_string(more) + (more == 1 ? " more locus" : " more loci");
  }
  text += ". A missing gene copy counts no difference in the distances, so such a " + std::string(noun) +
          " looks like every other " + noun + " at that locus and its FSTs fall toward 0. To leave a locus out, set "
          "AllowedLevelOfMissingData below its fraction over " + scope + "; LocByLocAMOVA=1 gives global indices "
          "in which each locus leaves out its missing gene copies";
  return text;
}
