/*
 * Holds the steps the sample readers share: checking and summing counts, entering them, wording
 * the reports and closing the block. A reader calls entered_count once per line, which adds to the
 * BlockSums of the block. Absolute counts are entered at once, while relative frequencies wait
 * there until settle_relative_counts shares the declared sample size among all lines. end_of_block
 * comes last, because it replaces the declared size by one computed from the settled counts.
 */
#include "popdata/sample_reading.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/message_log.h"
#include "input/haplo_db.h"
#include "input/haplo_def.h"
#include "input/microsat_size_text.h"
#include "input/read_problem.h"
#include "popdata/entry_index.h"
#include "popdata/population.h"
#include "popdata/sample_block.h"

namespace sample_reading {

// Relative frequencies are shares of the declared size, so without a positive one no count could
// be made. Absolute counts need no declared size, since end_of_block derives it from their sum.
bool relative_size_usable(const Population& pop, const char* location) {
  if (pop.profile.Frequency != relative_frequencies || pop.sample_size > 0.0) return true;
  *log_stream << "\tRelative frequencies of sample \"" << pop.name
              << "\" need a positive SampleSize, aborting reading procedure" << std::endl;
  message_log.report(ERROR, location, MessageCode::sample_size_zero);
  return false;
}

std::string data_line_place(const Population& pop, int line) {
  std::string place = "line " + std::to_string(line);
  if (!pop.unquoted_file.empty()) place += " of the external file \"" + pop.unquoted_file + "\"";
  return place;
}

// Identifiers from an external file are not repeated in these messages: the result is "a
// haplotype" there, but haplotype "h1" for data in the project itself.
std::string named_entry(const Population& pop, const std::string& kind, const std::string& id) {
  return pop.unquoted_file.empty() ? kind + " \"" + id + "\"" : "a " + kind;
}

// `text` continues a sentence that starts with the sample and the line, so it must begin with a
// verb, such as "gives" or "lists".
void note_entry_problem(const Population& pop, int line, const std::string& text) {
  note_read_problem(pop.profile, "sample \"" + pop.name.str() + "\": " + data_line_place(pop, line) + " " + text);
}

std::string no_count_text(const Population& pop, const std::string& id) {
  return "holds " + (pop.unquoted_file.empty() ? "\"" + id + "\"" : std::string("an identifier")) +
         " and no count: an entry is an identifier, a count and its data on one line (a sequence wrapped over "
         "lines makes entries of its other lines)";
}

// Meant for a token that entered_count has refused: it repeats the tests to find which one failed,
// and the last return covers what remains. With absolute counts "2.5" is no whole number, while
// 3000000000 is too large.
std::string count_problem(const Population& pop, const std::string& id, const std::string& token) {
  const std::string head = pop.unquoted_file.empty() ? "gives \"" + id + "\" the count \"" + token + "\", which is "
                                                     : std::string("gives its entry a count which is ");
  double value = 0.0;
  if (!sample_block::parse_frequency(token, value))
    return head + "not a number (an entry is an identifier, a count and its data on one line)";
  if (pop.profile.Frequency != relative_frequencies && value != std::floor(value))
    return head + "not a whole number (relative frequencies need Frequency=REL in the [Profile] section)";
  return head + "larger than a count can be";
}

namespace {

// The decimal places a number is written to: "0.333333" and "3.33333e-1" have 6, "1" has
// 0. A hexadecimal number counts 0, so that its share is taken only when it is whole.
int written_decimals(const std::string& token) {
  // Must come first, because 'e' is an ordinary digit in a hexadecimal number.
  if (token.find_first_of("xX") != std::string::npos) return 0;
  const std::size_t point = token.find('.');
  // Without a point the search goes straight to the exponent: "12e-2" has no digits after a point
  // and gains 2 from the exponent. With neither, `end` is npos and both steps below are skipped.
  std::size_t end = point == std::string::npos ? token.find_first_of("eE") : point + 1;
  long digits = 0;
  if (point != std::string::npos)
    for (; end < token.size() && token[end] >= '0' && token[end] <= '9'; ++end) ++digits;
  if (end < token.size() && (token[end] == 'e' || token[end] == 'E'))
    digits -= std::clamp(std::strtol(token.c_str() + end + 1, nullptr, 10), -30L, 30L);
  return static_cast<int>(std::clamp(digits, 0L, 30L));
}

}  // namespace

// On success the line is recorded in `sums`; on failure `sums` is left as it was. A relative
// frequency leaves `value` at 0, since its count depends on all lines of the block.
bool entered_count(const Population& pop, const std::string& token, BlockSums& sums, double& value) {
  if (!sample_block::parse_frequency(token, value)) return false;
  if (pop.profile.Frequency == relative_frequencies) {
    // Only tests that the rounded count would fit an int: 0.3 of 10 gives 3.5, floored to 3. The
    // count itself comes from settle_relative_counts.
    const double scaled = value * pop.sample_size + 0.5;
    if (!sample_block::usable_count(std::floor(scaled))) return false;
    sums.relative += value;
    // A frequency of 0 is stored too, so that positions here keep matching the lines in `held` or
    // the phenotypes.
    sums.frequencies.push_back(value);
    sums.decimals = std::max(sums.decimals, written_decimals(token));
    value = 0.0;
    return true;
  }
  if (!sample_block::usable_count(value)) return false;
  sums.counts += value;
  return true;
}

// Called once per line after entered_count, which keeps `held` parallel to `frequencies`.
void enter_or_hold(Population& pop, EntryIndex& entries, HaploDef* def, double value, int& merged, BlockSums& sums) {
  if (pop.profile.Frequency == relative_frequencies)
    sums.held.push_back(def);
  else
    enter_count(pop, entries, def, value, merged);
}

std::vector<int> settle_relative_counts(const Population& pop, BlockSums& sums, const char* unit) {
  const std::size_t n = sums.frequencies.size();
  std::vector<int> counts(n, 0);
  double total = 0.0;
  for (const double f : sums.frequencies) total += f;
  // No lines or only zero frequencies give zero counts, and the division by `total` is avoided.
  if (n == 0 || !(total > 0.0)) return counts;
  // Each line's share of the declared size, its whole part first; the copies left go
  // one each to the largest remainders.
  // The counts are ints: a size beyond their range is shared as the largest one.
  const long long size = std::min<long long>(sample_block::truncated(pop.sample_size), INT_MAX);
  std::vector<double> remainders(n, 0.0);
  std::vector<double> shares(n, 0.0);
  long long given = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Dividing by the actual total makes the counts add up to the size even when the written
    // frequencies sum to 0.9 or 1.1.
    shares[i] = sums.frequencies[i] / total * static_cast<double>(size);
    // The small addition keeps a share such as 2.9999999999, a rounding effect of the division,
    // from losing a whole copy.
    const double floor_share = std::floor(shares[i] + 1e-9);
    counts[i] = static_cast<int>(floor_share);
    remainders[i] = shares[i] - floor_share;
    given += counts[i];
  }
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  // Stable, so equal remainders are served in the order of the data and the result is
  // reproducible.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
  for (std::size_t k = 0; k < n && given < size; ++k, ++given) ++counts[order[k]];
  for (const int c : counts) sums.counts += c;
  // A frequency written with d decimals stands for its count within one unit of its last
  // decimal (1/3 of 3 written 0.333333 or 0.333334): a share that close to the count
  // used, and to no other, is the count its writer meant, and nothing is said.
  const double tolerance = sums.decimals > 0 ? static_cast<double>(size) * std::pow(10.0, -sums.decimals) : 0.0;
  // From half a copy upwards the written decimals could fit more than one count: two decimals of
  // 100 leave a tolerance of 1, so only the exact test below can prevent the message.
  bool whole = tolerance < 0.5;
  for (std::size_t i = 0; i < n; ++i)
    if (std::fabs(shares[i] - counts[i]) > tolerance + 1e-9) whole = false;
  // Shares that are the counts themselves (0.5, 0.3 and 0.2 of 10) were meant as
  // written, however few their decimals.
  bool exact = true;
  for (std::size_t i = 0; i < n; ++i)
    if (std::fabs(shares[i] - counts[i]) > 1e-9 * std::max(1.0, shares[i])) exact = false;
  whole = whole || exact;
  if (!whole) {
    std::string used;
    for (std::size_t i = 0; i < n; ++i) used += (i > 0 ? ", " : "") + std::to_string(counts[i]);
    say_on_standard_error(pop.profile, "sample \"" + pop.name.str() + "\": its relative frequencies are no whole "
                                           "numbers of " + unit + " of SampleSize=" + std::to_string(size) +
                                           "; the counts used, in the order of the data, are " + used);
  }
  return counts;
}

void enter_held_counts(Population& pop, EntryIndex& entries, BlockSums& sums, int& merged) {
  // Absolute counts were already entered line by line; going on would not add anything for them.
  if (pop.profile.Frequency != relative_frequencies) return;
  const std::vector<int> counts = settle_relative_counts(pop, sums, "gene copies");
  for (std::size_t i = 0; i < counts.size() && i < sums.held.size(); ++i)
    enter_count(pop, entries, sums.held[i], counts[i], merged);
}

void settle_relative_genotypes(Population& pop, BlockSums& sums) {
  if (pop.profile.Frequency != relative_frequencies) return;
  const std::vector<int> counts = settle_relative_counts(pop, sums, "individuals");
  auto& phenotypes = pop.phen_db.phenotypes;
  // The individuals of this block are the last ones in the list: with 5 listed and 3 counts,
  // `first` is 2 and positions 2 to 4 are set. A list that is too short makes it negative, and
  // nothing is written.
  const long first = phenotypes.count() - static_cast<long>(counts.size());
  for (std::size_t i = 0; i < counts.size() && first >= 0; ++i)
    if (TPhenotype* p = phenotypes[first + static_cast<long>(i)]) p->count = counts[i];
}

void enter_count(Population& pop, EntryIndex& entries, HaploDef* def, double value, int& merged) {
  // A count of 0 makes no entry, so the haplotype may be listed in the data yet absent from the
  // sample.
  if (value == 0.0) return;
  // The value is whole and within the range of an int, as entered_count or settle_relative_counts
  // has ensured.
  const int count = static_cast<int>(value);
  if (entries.add(def, count))
    ++merged;
  else
    ++pop.num_entries;
  // The definition's own count grows whether the entry is new or merged.
  def->count += count;
}

void log_merged_entries(const Population& pop, int merged) {
  if (merged == 0) return;
  *log_stream << "\tSample \"" << pop.name << "\": " << merged
              << (merged == 1 ? " entry names" : " entries name")
              << " a haplotype listed before in the sample; counts added to its first entry" << std::endl;
}

void note_first_entry(BlockSums& sums, int loci, const std::string& id, int line) {
  // A negative first_loci means that no entry has been noted yet; later calls change nothing, so
  // each entry is compared with the first.
  if (sums.first_loci >= 0) return;
  sums.first_loci = loci;
  sums.first_id = id;
  sums.first_line = line;
}

void report_loci_mismatch(const Population& pop, const BlockSums& sums, const char* entry_kind, const std::string& id,
                          int loci, int line) {
  *log_stream << "\tThe first " << entry_kind << " of sample \"" << pop.name << "\", \"" << sums.first_id
              << "\" on line " << sums.first_line << ", has " << sums.first_loci << " loci" << std::endl;
  // The log line above names the first entry in every case; this message leaves its identifier out
  // for an external file.
  const std::string first = pop.unquoted_file.empty() ? ", \"" + sums.first_id + "\"" : "";
  note_read_problem(pop.profile, "sample \"" + pop.name.str() + "\": " + named_entry(pop, entry_kind, id) + " on " +
                                     data_line_place(pop, line) + " has " + std::to_string(loci) +
                                     " loci, the first one" + first + " on line " +
                                     std::to_string(sums.first_line) + ", has " + std::to_string(sums.first_loci));
}

void report_unreadable_definition(const Population& pop, const std::string& id, int line, std::string_view text) {
  log_read_problem(pop.profile, "sample \"" + pop.name.str() + "\": the definition of " +
                                    named_entry(pop, "haplotype", id) + " on " + data_line_place(pop, line) +
                                    " cannot be read: " + definition_problem(text, pop.profile));
}

bool genotype_line_readable(const Population& pop, const std::string& id, int line, std::string_view text) {
  // Microsatellite alleles are judged token by token once the sample is read.
  const int type = pop.profile.data_type();
  // Only these two types are checked character by character here; lines of other types pass.
  if (type != DNA && type != RFLP) return true;
  const std::string problem = character_problem(text, pop.profile);
  if (problem.empty()) return true;
  log_read_problem(pop.profile, "sample \"" + pop.name.str() + "\": " + named_entry(pop, "genotype", id) + " on " +
                                    data_line_place(pop, line) + " cannot be read: " + problem);
  return false;
}

int end_of_block(Population& pop, const BlockSums& sums, const char* location, MessageCode size_code,
                 double copies_per_entry) {
  // Compares in the unit of the data lines, so for genotypes the declared size is a number of
  // individuals. It must run before sample_size is overwritten below. A mismatch only warns, and
  // the sum of the counts wins.
  if (pop.profile.Frequency != relative_frequencies && sums.counts != pop.sample_size) {
    const my_string where = my_string(location) + " (SampleSize=" +
                            std::to_string(sample_block::truncated(pop.sample_size)).c_str() +
                            "; Sum. Freq.=" + std::to_string(sample_block::truncated(sums.counts)).c_str() + ")";
    message_log.report(WARNING, where, size_code);
  }
  if (pop.profile.Frequency == relative_frequencies && std::fabs(1.0 - sums.relative) > 0.001) {
    char where[160];
    std::snprintf(where, sizeof where, "%s sum of Relative frequencies=%f", location, sums.relative);
    message_log.report(WARNING, where, MessageCode::sum_elements_should_equal_1);
  }
  // The size becomes a number of gene copies: 25 individuals with 2 copies each give 50. An empty
  // sample gets an inverse of 1 instead of a division by zero.
  pop.sample_size = copies_per_entry * sums.counts;
  pop.inv_sample_size = pop.sample_size != 0.0 ? 1.0 / pop.sample_size : 1.0;
  return 1;
}

// Adds without looking for the identifier, so callers search the list first. The definition stays
// empty until the reader fills it.
HaploDef* append_definition(Haplo_DB& list, const std::string& id) {
  auto def = std::make_unique<HaploDef>();
  def->id = id;
  // Taken before the move, which leaves `def` empty; the list owns the object from then on.
  HaploDef* added = def.get();
  return list.haplotypes.add(std::move(def)) ? added : nullptr;
}

std::string genotype_text(std::string_view text, const ProfileSettings& profile) {
  const char separator = profile.separator();
  // Only microsatellite data with a separator are rewritten in canonical form; other text is
  // copied as it is.
  if (profile.data_type() != MICROSAT || !separator) return std::string(text);
  return canonical_microsat_text(text, separator, profile.MissingData);
}

}  // namespace sample_reading
