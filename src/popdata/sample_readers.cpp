#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "core/message_log.h"
#include "input/haplo_db.h"
#include "input/read_problem.h"
#include "popdata/entry_index.h"
#include "popdata/microsat_sizes.h"
#include "popdata/population.h"
#include "popdata/sample_block.h"
#include "popdata/sample_reading.h"

namespace {

// A haplotype whose definition was refused: the microsatellite allele that is no size
// is the reason standard error gives.
void note_microsat_problem(const Population& pop, const std::string& id, std::string_view text) {
  if (data_type_code != MICROSAT) return;
  const std::string problem = microsat_text_problem(pop, "haplotype", my_string(id), text, locus_separator);
  if (!problem.empty()) note_read_problem(pop.profile, problem);
}

// Reads the count of entry `id` on the line at `at` (the word after its identifier on
// `cursor`) into `value`. A count that is missing (nothing but blanks follows the
// identifier) or no count ends the block: the reader's own log lines and reports come
// from `say_missing()` and `say_unreadable(token)`, then standard error's reason is
// noted. False when the count could not be read.
template <class SayMissing, class SayUnreadable>
bool read_entry_count(Population& pop, sample_block::Cursor& cursor, const std::string& id, int at,
                      sample_reading::BlockSums& sums, double& value, SayMissing say_missing,
                      SayUnreadable say_unreadable) {
  using namespace sample_reading;
  if (cursor.only_blanks_left()) {
    say_missing();
    note_entry_problem(pop, at, no_count_text(pop, id));
    return false;
  }
  cursor.skip_blanks();
  const std::string token(cursor.word());
  if (!entered_count(pop, token, sums, value)) {
    say_unreadable(token);
    note_entry_problem(pop, at, count_problem(pop, id, token));
    return false;
  }
  return true;
}

constexpr const char* gametic_location = "Population::New_read_gametic_data()";

// False, with the reports at `location`, when the entry's number of loci differs from
// the first entry's; the first entry's otherwise noted. `blank_line` ends the log's
// message with one more line end.
bool same_loci_as_first(Population& pop, sample_reading::BlockSums& sums, const char* entry_kind,
                        const std::string& id, int loci, int at, const char* location, bool blank_line = false) {
  using namespace sample_reading;
  if (sums.first_loci >= 0 && loci != sums.first_loci) {
    *log_stream << "\tNumber of loci for " << entry_kind << " \"" << id << "\" is different (" << loci
                << ") from that previously defined (" << sums.first_loci << ") on line " << at << std::endl;
    if (blank_line) *log_stream << std::endl;
    report_loci_mismatch(pop, sums, entry_kind, id, loci, at);
    message_log.report(ERROR, location, MessageCode::phenotypes_different_number_loci);
    return false;
  }
  note_first_entry(sums, loci, id, at);
  return true;
}

// The reports of a haplotype definition that cannot be read; `log_end` ends the log's
// line, `code` is the message reported.
void refuse_unreadable_definition(Population& pop, const std::string& id, int at, std::string_view text,
                                  const char* log_end, MessageCode code) {
  note_microsat_problem(pop, id, text);
  pop.hapl_list.flush();
  *log_stream << "\tUnable to read haplotype definition on line " << at << log_end << std::endl;
  message_log.report(ERROR, gametic_location, code);
  sample_reading::report_unreadable_definition(pop, id, at, text);
}

// The definition given after the count of a haplotype not defined before. False, with
// the reports, when it cannot be read.
bool read_new_definition(Population& pop, Haplo_DB& list, HaploDef& def, bool known, const std::string& id, int at,
                         const sample_block::DataText& text, sample_reading::BlockSums& sums) {
  using namespace sample_reading;
  if (!same_loci_as_first(pop, sums, "haplotype", id, text.loci, at, gametic_location)) return false;
  const int read = def.read_data(text.text, pop.profile);
  // A listed definition edited in place must be found by its new text.
  if (known) list.reindex();
  if (read) return true;
  refuse_unreadable_definition(pop, id, at, text.text, ", aborting reading procedure",
                               MessageCode::unable_read_sample_data);
  return false;
}

// A definition given again for a haplotype defined before: it must be the same. False,
// with the reports, when it cannot be read or differs.
bool check_repeated_definition(Population& pop, const HaploDef& def, const std::string& id, int at,
                               const sample_block::DataText& text, sample_reading::BlockSums& sums) {
  using namespace sample_reading;
  message_log.report(WARNING, my_string(gametic_location) + ",  " + id.c_str() + " : ",
                     MessageCode::data_already_defined);
  *log_stream << "\tHaplotype " << id << " defined on line " << at << " has already been defined previously..."
              << std::endl;
  if (!same_loci_as_first(pop, sums, "haplotype", id, text.loci, at, gametic_location)) return false;
  HaploDef scratch;
  if (!scratch.read_data(text.text, pop.profile)) {
    refuse_unreadable_definition(pop, id, at, text.text, ". Aborting reading project.",
                                 MessageCode::unable_read_haplotype_data);
    return false;
  }
  if (scratch.definition != def.definition) {
    pop.hapl_list.flush();
    *log_stream << "\tDefinition of haplotype " << id << " defined on line " << at
                << " does not match its previous definition, aborting reading project." << std::endl;
    message_log.report(ERROR, gametic_location, MessageCode::haplotype_already_defined);
    note_entry_problem(pop, at,
                       "gives " + named_entry(pop, "haplotype", id) +
                           " other data than it was given before: one identifier names one haplotype");
    return false;
  }
  return true;
}

// What follows a haplotype's count on its line: nothing for a haplotype defined before,
// its definition for a new one, or a definition given again. False, with the reports,
// when the block cannot be read on.
bool read_haplotype_data(Population& pop, Haplo_DB& list, HaploDef& def, bool known, const std::string& id, int at,
                         sample_block::Cursor& cursor, sample_reading::BlockSums& sums, std::string& joined) {
  using namespace sample_reading;
  const bool more = !cursor.only_blanks_left();
  if (!known && !more) {
    *log_stream << "\tHaplotype \"" << id << "\" listed on line " << at << " is undefined. Aborting reading project."
                << std::endl;
    message_log.report(ERROR, gametic_location, MessageCode::unable_read_sample_data);
    note_entry_problem(pop, at,
                       "lists " + named_entry(pop, "haplotype", id) +
                           " without its data, and no haplotype of that name is defined");
    return false;
  }
  if (def.definition.is_empty())
    return read_new_definition(pop, list, def, known, id, at,
                               data_text(cursor, data_type_code == DNA, locus_separator, joined), sums);
  if (more) return check_repeated_definition(pop, def, id, at, data_text(cursor, false, locus_separator, joined), sums);
  return true;
}

}  // namespace

int Population::New_read_gametic_data(std::istream& is, Haplo_DB& list, int external, int& line_counter,
                                      my_string& line) {
  using namespace sample_block;
  using namespace sample_reading;
  num_entries = 0;
  try {
    if (!relative_size_usable(*this, gametic_location)) return 0;
    BlockLines lines(is, external, line_counter, line, name, gametic_location, profile);
    // The data text of a line of several words is made here, in room kept from line to line.
    std::string joined;
    BlockSums sums;
    EntryIndex entries(hapl_list);
    int merged = 0;

    for (;;) {
      const BlockLines::Next next = lines.next_line();
      if (next == BlockLines::Next::error) return 0;
      if (next == BlockLines::Next::end) break;
      const int at = line_counter;
      Cursor cursor(line.view());
      cursor.skip_blanks();
      const std::string id(cursor.word());

      HaploDef* def = list.find_id(id);
      const bool known = def != nullptr;
      if (!def && !(def = append_definition(list, id))) {
        *log_stream << "\tHaplotype defined on line " << at
                    << " could not be entered into Haplotype data base, aborting reading procedure" << std::endl;
        message_log.report(ERROR, gametic_location, MessageCode::unable_read_sample_data);
        return 0;
      }
      double value = 0.0;
      const auto say_missing = [&] {
        *log_stream << "\tUnable to read haplotype \"" << id << "\" frequency on line " << at
                    << ", aborting reading procedure" << std::endl;
        message_log.report(ERROR, gametic_location, MessageCode::unable_read_haplotype_frequency);
      };
      const auto say_unreadable = [&](const std::string& token) {
        *log_stream << "\tProblem reading haplotype frequency (\"" << token << "\") on line " << at
                    << " . Aborting reading file" << std::endl;
        message_log.report(ERROR, gametic_location, MessageCode::unable_read_haplotype_frequency);
      };
      if (!read_entry_count(*this, cursor, id, at, sums, value, say_missing, say_unreadable)) return 0;

      if (data_type_code != FREQUENCY && !read_haplotype_data(*this, list, *def, known, id, at, cursor, sums, joined))
        return 0;

      enter_or_hold(*this, entries, def, value, merged, sums);
    }
    enter_held_counts(*this, entries, sums, merged);
    log_merged_entries(*this, merged);
    return end_of_block(*this, sums, gametic_location, MessageCode::sum_haplotype_frequencies_not_match_specified, 1.0);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, gametic_location, MessageCode::not_enough_memory);
    return 0;
  }
}

int Population::New_read_genotypic_data(std::istream& is, int external, int& line_counter, my_string& line) {
  using namespace sample_block;
  using namespace sample_reading;
  const char* const location = "Population::New_read_genotypic_data()";
  num_entries = 0;
  try {
    if (!relative_size_usable(*this, location)) return 0;
    BlockLines lines(is, external, line_counter, line, name, location, profile);
    // The data text of a line of several words is made here, in room kept from line to line.
    std::string joined;
    BlockSums sums;
    const bool dna = data_type_code == DNA;

    for (;;) {
      const BlockLines::Next next = lines.next_line();
      if (next == BlockLines::Next::error) return 0;
      if (next == BlockLines::Next::end) break;
      int at = line_counter;
      Cursor cursor(line.view());
      cursor.skip_blanks();
      const std::string id(cursor.word());
      double value = 0.0;
      // A line of the identifier alone, without even a blank after it, says so in the log.
      const bool id_alone = cursor.at_end();
      const auto say_missing = [&] {
        if (id_alone) {
          *log_stream << "\tUnable to read genotype ID on line " << at << ", aborting reading procedure" << std::endl;
          return;
        }
        *log_stream << "\tUnable to read read genotype frequency on line " << at << ". Aborting reading project"
                    << std::endl;
        message_log.report(ERROR, "New_read_genotypic_data()", MessageCode::unable_read_genotype_frequency);
      };
      const auto say_unreadable = [&](const std::string& token) {
        *log_stream << "\tProblem reading genotype frequency (\"" << token << "\") on line " << at
                    << " . Aborting reading project" << std::endl;
        message_log.report(ERROR, location, MessageCode::unable_read_genotype_frequency);
      };
      if (!read_entry_count(*this, cursor, id, at, sums, value, say_missing, say_unreadable)) return 0;
      if (cursor.at_end()) {
        *log_stream << "\tUnable to read genotype \"" << id << "\" definition on line " << at
                    << ". Aborting reading project" << std::endl;
        message_log.report(ERROR, location, MessageCode::unable_read_genotype_frequency);
        note_entry_problem(*this, at, "gives " + named_entry(*this, "genotype", id) + " no data after its count");
        return 0;
      }
      if (cursor.only_blanks_left()) {
        *log_stream << "\tUnable to read phenotype \"" << id << "\" definition on line " << at
                    << ". Aborting reading project" << std::endl;
        message_log.report(ERROR, location, MessageCode::unable_read_genotype_data);
        note_entry_problem(*this, at, "gives " + named_entry(*this, "genotype", id) + " no data after its count");
        return 0;
      }

      auto phenotype = std::make_unique<TPhenotype>(my_string(id), value);
      for (int gamete = 0; gamete < 2; ++gamete) {
        if (gamete == 1) {
          // The second line belongs to the individual whatever it holds: a line that
          // is missing or closes the block leaves the individual without its gamete.
          const bool closed_before = lines.brace_seen();
          const BlockLines::Follow got = lines.following_line();
          if (got == BlockLines::Follow::error) return 0;
          at = line_counter;
          const bool closes_block = !closed_before && lines.brace_seen() && line.is_empty();
          if (got == BlockLines::Follow::none || closes_block) {
            *log_stream << "\tUnable to read genotype \"" << id << "\" definition on line " << at
                        << ", aborting reading procedure" << std::endl;
            message_log.report(ERROR, location, MessageCode::unable_read_genotype_data);
            note_entry_problem(*this, at,
                               "ends " + named_entry(*this, "genotype", id) + " before its second line: an individual takes two lines");
            return 0;
          }
          if (lines.new_section_found()) return 0;
          cursor = Cursor(line.view());
        }
        const DataText text = data_text(cursor, dna, locus_separator, joined);
        if (!genotype_line_readable(*this, id, at, text.text)) {
          message_log.report(ERROR, location, MessageCode::unable_read_genotype_data);
          return 0;
        }
        if (!same_loci_as_first(*this, sums, "genotype", id, text.loci, at, location,
                                gamete == 0 && text.counted_tokens))
          return 0;
        (gamete == 0 ? phenotype->data1 : phenotype->data2) = genotype_text(text.text, profile);
        ++num_entries;
      }
      phen_db.phenotypes.add(std::move(phenotype));
    }
    settle_relative_genotypes(*this, sums);
    return end_of_block(*this, sums, location, MessageCode::sum_genotype_frequencies_not_match_specified, 2.0);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, location, MessageCode::not_enough_memory);
    return 0;
  }
}
