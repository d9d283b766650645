/*
 * Checks the alleles of a sample just read and stops at the first token that is neither the
 * missing-data character nor a whole number from 1 up to the largest 32-bit signed integer.
 * Genotypic samples are walked through the two data lines of their phenotypes, other samples
 * through their haplotype definitions. Each text is cut into tokens, one per locus, and each token
 * is judged on its own. The reason travels back up as a string, where empty means no problem, and
 * only the outermost function logs it and records it with the profile.
 */
#include "popdata/microsat_sizes.h"

#include <algorithm>
#include <string>

#include "core/message_log.h"
#include "input/haplo_def.h"
#include "input/read_problem.h"
#include "popdata/phen_db.h"
#include "popdata/population.h"
#include "popdata/sample_reading.h"
#include "popdata/slot_access.h"

std::string microsat_allele_problem(std::string_view token, char missing) {
  if (token.size() == 1 && token[0] == missing) return {};
  const bool negative = !token.empty() && token[0] == '-';
  const std::string_view digits = token.substr(negative ? 1 : 0);
  const bool whole =
      !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  // For a token of zeros, or an empty one, the search returns npos, and the min cuts that to the
  // length so that substr gives an empty text instead of throwing. Thus "007" leaves "7" and "000"
  // leaves nothing.
  const std::string_view significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
  // A token of zeros is the missing allele where that is '0' (the readers write it "0").
  if (whole && !negative && significant.empty() && missing == '0') return {};
  const std::string_view largest = "2147483647";
  // The size is compared as text, so a token of any length is judged without overflow: at equal
  // length the order of the digits is the order of the numbers. 2147483648 has ten digits and
  // sorts after the limit, so it is refused.
  if (whole && !negative && !significant.empty() &&
      (significant.size() < largest.size() || (significant.size() == largest.size() && significant <= largest)))
    return {};
  std::string problem = "is no allele size (a whole number from 1 to 2147483647)";
  if (whole && significant.empty())
    problem += "; to read 0 as an untyped allele, declare MissingData='0' in the [Profile] section";
  else if (whole && negative)
    problem += std::string("; write an untyped allele as the missing-data character '") + missing + "'";
  return problem;
}

std::string microsat_text_problem(const Population& pop, const char* entry_kind, const my_string& entry,
                                  std::string_view text, char separator) {
  long locus = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    // Without a separator the end stays one past the start, so every character, a blank included,
    // is a locus of its own.
    std::size_t end = at + 1;
    if (separator != 0) {
      const auto apart = [separator](char c) { return c == separator || c == ' ' || c == '\t'; };
      // Runs of separators and blanks are skipped without counting a locus: with a comma,
      // "120,,130" holds loci 1 and 2.
      if (apart(text[at])) {
        ++at;
        continue;
      }
      while (end < text.size() && !apart(text[end])) ++end;
    }
    const std::string_view token = text.substr(at, end - at);
    at = end;
    ++locus;
    const std::string problem = microsat_allele_problem(token, pop.profile.MissingData);
    if (problem.empty()) continue;
    // The lines of a file outside the project's folder are not quoted.
    if (!pop.unquoted_file.empty())
      return "sample \"" + pop.name.str() + "\", " + sample_reading::named_entry(pop, entry_kind, entry.str()) +
             " of the external file \"" + pop.unquoted_file + "\", locus " + std::to_string(locus) + ": an allele " +
             problem;
    return "sample \"" + pop.name.str() + "\", " + entry_kind + " \"" + entry.str() + "\", locus " +
           std::to_string(locus) + ": the allele \"" + std::string(token) + "\" " + problem;
  }
  return {};
}

namespace {

const char* const microsat_sizes_location = "Samples::NewRead()";

std::string sample_problem(const Population& pop, char separator) {
  if (pop.profile.GenotypicData) {
    for (long j = 0; j < pop.phen_db.phenotypes.count(); ++j) {
      const TPhenotype* p = slot_at(pop.phen_db.phenotypes, j);
      if (!p) continue;
      for (const my_string* gamete : {&p->data1, &p->data2}) {
        const std::string problem = microsat_text_problem(pop, "individual", p->name, gamete->view(), separator);
        if (!problem.empty()) return problem;
      }
    }
    return {};
  }
  for (long j = 0; j < pop.hapl_list.count(); ++j) {
    const HaploFreq* h = slot_at(pop.hapl_list, j);
    // Empty slots and entries without a definition hold no text to check.
    if (!h || !h->def) continue;
    const std::string problem = microsat_text_problem(pop, "haplotype", h->def->id, h->def->definition.view(), separator);
    if (!problem.empty()) return problem;
  }
  return {};
}

}  // namespace

bool microsat_alleles_are_sizes(const Population& pop, char separator) {
  const std::string problem = sample_problem(pop, separator);
  if (problem.empty()) return true;
  message_log.report(ERROR, microsat_sizes_location, MessageCode::microsatellite_allele_not_coded_as_integer);
  *log_stream << "\t" << problem << std::endl;
  note_read_problem(pop.profile, problem);
  return false;
}
