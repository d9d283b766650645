/*
 * Reads the haplotype or genotype entries of one sample token by token from the stream, without
 * the line loop of BlockLines. Both readers repeat the same steps until a closing brace or, in an
 * external file, the end of input: identifier, count, data, then the entry is stored. Relative
 * frequencies are only gathered in BlockSums during the loop and become counts after it, before
 * end_of_block sets the sample size. The closing brace stays in the stream for the caller. A
 * failure returns 0 without removing the entries read so far.
 */
#include <memory>
#include <new>
#include <string>

#include "core/message_log.h"
#include "input/haplo_db.h"
#include "input/keyword_table.h"
#include "popdata/entry_index.h"
#include "popdata/population.h"
#include "popdata/sample_block.h"
#include "popdata/sample_reading.h"

namespace {

constexpr int eof = std::char_traits<char>::eof();

// True when the line holds nothing more than blanks or a comment (a '}' ends it too).
bool nothing_more_on_line(std::istream& is) {
  skip_line_blanks(is);
  // Peeking leaves the stopping character unread, so the caller can still tell a '}' that closes
  // the block from an ordinary line end.
  const int c = is.peek();
  return c == eof || c == '\n' || c == '#' || c == '}';
}

// The rest of the line up to its end (consumed), the end of input or a '}' (left).
std::string rest_of_line(std::istream& is) {
  std::string text;
  for (int c = is.get(); c != eof && c != '\n'; c = is.get()) {
    if (c == '}') {
      // Put back so that the next boundary check finds the brace: "ACGT}" yields "ACGT", and a
      // second call yields an empty text.
      is.unget();
      break;
    }
    text.push_back(static_cast<char>(c));
  }
  return text;
}

// At a record boundary: false after the report when the data end before their '}'.
bool record_follows(std::istream& is, int external, const my_string& name, const char* location,
                    MessageCode code) {
  if (skip_space_and_comments(is)) return true;
  // An external file needs no brace, so the end of its input is a regular end. The result is false
  // in both cases; callers tell them apart by `external`.
  if (!external) {
    *log_stream << "\tMissing closing brace for sample \"" << name << "\", aborting reading procedure" << std::endl;
    message_log.report(ERROR, location, code);
  }
  return false;
}

}  // namespace

// The comment goes first, so that the blanks before it become trailing ones. At least one
// character is kept: a line of three blanks shrinks to one blank and does not count as empty.
void Population::clean_data_line(my_string& line) {
  line.strip_comment();
  int n = line.length();
  while (n > 1 && (line[n - 1] == ' ' || line[n - 1] == '\t' || line[n - 1] == '\r')) --n;
  line.erase(n, line.length() - n);
}

int Population::read_gametic_data(std::istream& is, Haplo_DB& list, int external) {
  using namespace sample_block;
  using namespace sample_reading;
  const char* const location = "Population::read_gametic_data()";
  num_entries = 0;
  try {
    if (is.fail() || is.bad()) {
      message_log.report(ERROR, location, MessageCode::error_reading_haplotypic_data);
      return 0;
    }
    if (!relative_size_usable(*this, location)) return 0;
    BlockSums sums;
    EntryIndex entries(hapl_list);
    int merged = 0;
    for (;;) {
      if (!record_follows(is, external, name, location, MessageCode::unable_read_haplotype_id)) {
        if (!external) return 0;
        break;
      }
      if (is.peek() == '}') break;  // left for the samples reader
      const std::string id = read_bare_token(is, "");
      HaploDef* def = list.find_id(id);
      const bool known = def != nullptr;
      // A new haplotype is listed before its count and data are read. Its empty definition is what
      // tells the steps below that data are still needed.
      if (!def && !(def = append_definition(list, id))) {
        message_log.report(ERROR, location, MessageCode::haplotype_cannot_inserted_database);
        return 0;
      }
      // The count must stand on the identifier's own line; one on the next line is refused here.
      if (nothing_more_on_line(is)) {
        *log_stream << "\tUnable to read haplotype \"" << id << "\" frequency, aborting reading procedure"
                    << std::endl;
        message_log.report(ERROR, location, MessageCode::unable_read_haplotype_frequency);
        return 0;
      }
      const std::string token = read_bare_token(is, "#}");
      double value = 0.0;
      if (!entered_count(*this, token, sums, value)) {
        *log_stream << "\tProblem reading haplotype frequency (\"" << token << "\") of haplotype \"" << id
                    << "\". Aborting reading file" << std::endl;
        message_log.report(ERROR, location, MessageCode::unable_read_haplotype_frequency);
        return 0;
      }

      // Decides between a bare reference to a haplotype and an entry that brings its data, so it
      // must be asked before anything after the count is consumed.
      const bool more = !nothing_more_on_line(is);
      const int data_type = profile.data_type();
      if (data_type == FREQUENCY || !more) {
        if (data_type != FREQUENCY && def->definition.is_empty()) {
          *log_stream << "\tHaplotype \"" << id << "\" is undefined. Aborting reading project." << std::endl;
          message_log.report(ERROR, my_string("Population::read_gametic_data() (Hapl ") + id.c_str() + ")",
                             MessageCode::missing_haplotype_definition);
          return 0;
        }
        // In "h1 3 }" the brace closes the block and must survive; otherwise the line end, with
        // any comment before it, is consumed to reach the next record.
        if (is.peek() != '}') discard_line(is);
      } else if (def->definition.is_empty()) {
        const int read = def->read_data(is, profile);
        // A listed definition edited in place must be found by its new text.
        if (known) list.reindex();
        if (!read) {
          hapl_list.flush();
          *log_stream << "\tUnable to read the definition of haplotype \"" << id << "\", aborting reading procedure"
                      << std::endl;
          return 0;
        }
      } else {
        message_log.report(WARNING, my_string(location) + ",  " + id.c_str() + " : ", MessageCode::data_already_defined);
        *log_stream << "\tHaplotype " << id << " has already been defined previously..." << std::endl;
        // The repeated data are read into a separate object so that the listed definition stays
        // unchanged for the comparison.
        HaploDef scratch;
        if (!scratch.read_data(is, profile)) {
          hapl_list.flush();
          return 0;
        }
        if (scratch.definition != def->definition) {
          hapl_list.flush();
          *log_stream << "\tDefinition of haplotype " << id
                      << " does not match its previous definition, aborting reading project." << std::endl;
          message_log.report(ERROR, location, MessageCode::haplotype_already_defined);
          return 0;
        }
      }

      enter_or_hold(*this, entries, def, value, merged, sums);
    }
    // Must precede both calls below: for relative frequencies it fills the sum that end_of_block
    // turns into the sample size, and it can still raise `merged`.
    enter_held_counts(*this, entries, sums, merged);
    log_merged_entries(*this, merged);
    return end_of_block(*this, sums, location, MessageCode::sum_haplotype_frequencies_not_match_specified, 1.0);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, location, MessageCode::not_enough_memory);
    return 0;
  }
}

int Population::read_genotypic_data(std::istream& is, int external) {
  using namespace sample_block;
  using namespace sample_reading;
  const char* const location = "Population::read_genotypic_data()";
  num_entries = 0;
  try {
    if (!relative_size_usable(*this, location)) return 0;
    BlockSums sums;
    const bool dna = profile.data_type() == DNA;
    const char separator = profile.separator();
    for (;;) {
      if (is.bad()) {
        message_log.report(ERROR, location, MessageCode::error_reading_genotypic_data);
        return 0;
      }
      if (!record_follows(is, external, name, location, MessageCode::missing_closing_brace_sample_definition)) {
        if (!external) return 0;
        break;
      }
      if (is.peek() == '}') break;  // left for the samples reader
      const std::string id = read_bare_token(is, "");
      skip_line_blanks(is);
      const std::string token = read_bare_token(is, "#}");
      double frequency = 0.0;
      double value = 0.0;
      // The order matters: entered_count adds to the block's sums, so a zero or unreadable token
      // is stopped before it. Unlike a haplotype, an individual may not have a count of 0.
      if (!parse_frequency(token, frequency) || !(frequency > 0.0) || !entered_count(*this, token, sums, value)) {
        *log_stream << "\tProblem reading genotype frequency (\"" << token << "\") of genotype \"" << id
                    << "\". Aborting reading project" << std::endl;
        message_log.report(ERROR, location, MessageCode::unable_read_genotype_frequency);
        return 0;
      }
      skip_line_blanks(is);
      // A comment after the count takes up that line, and the first gamete is then read from the
      // next one.
      if (is.peek() == '#') discard_line(is);
      my_string first(rest_of_line(is));
      clean_data_line(first);
      my_string second;
      // If a '}' ended the first line, this read stops on it at once, and the empty second gamete
      // is refused below.
      if (!first.is_empty()) {
        second = rest_of_line(is);
        clean_data_line(second);
      }
      // Both gametes are written as the line-based reader writes them.
      Cursor first_cursor(first.view());
      Cursor second_cursor(second.view());
      // Each gamete needs its own buffer: data1 may point into joined1 while data2 is being made.
      std::string joined1;
      std::string joined2;
      const DataText data1 = data_text(first_cursor, dna, separator, joined1);
      const DataText data2 = data_text(second_cursor, dna, separator, joined2);
      if (data1.text.empty() || data2.text.empty()) {
        *log_stream << "\tUnable to read genotype \"" << id << "\" definition, aborting reading procedure"
                    << std::endl;
        message_log.report(ERROR, location, MessageCode::unable_read_genotype_data);
        return 0;
      }
      // With relative frequencies `value` is 0 here; settle_relative_genotypes writes the real
      // count after the loop.
      auto phenotype = std::make_unique<TPhenotype>(my_string(id), value);
      phenotype->data1 = genotype_text(data1.text, profile);
      phenotype->data2 = genotype_text(data2.text, profile);
      // An individual carries two gametes, whatever its count.
      num_entries += 2;
      phen_db.phenotypes.add(std::move(phenotype));
    }
    settle_relative_genotypes(*this, sums);
    return end_of_block(*this, sums, location, MessageCode::sum_genotype_frequencies_not_match_specified, 2.0);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, location, MessageCode::not_enough_memory);
    return 0;
  }
}
