#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>

#include "core/message_log.h"
#include "input/haplo_db.h"
#include "popdata/population.h"
#include "popdata/sample_block.h"

using namespace sample_block;

namespace {

constexpr int relative_frequencies = 1;

// What both readers keep over one block: the loci of the first entry, the sums of
// the counts and of the relative frequencies.
struct BlockSums {
  int first_loci = -1;
  double counts = 0.0;
  double relative = 0.0;
};

// Relative frequencies become counts of the declared size, which must therefore exist.
bool relative_size_usable(const Population& pop, const char* location) {
  if (pop.profile.Frequency != relative_frequencies || pop.sample_size > 0.0) return true;
  *log_stream << "\tRelative frequencies of sample \"" << pop.name
              << "\" need a positive SampleSize, aborting reading procedure" << std::endl;
  message_log.report(ERROR, location, MessageCode::sample_size_zero);
  return false;
}

// The count entered for a frequency token: the token itself for absolute counts,
// int(f x declared size + 0.5) for relative ones. False when the token is no usable
// count (the caller reports it).
bool entered_count(const Population& pop, const std::string& token, BlockSums& sums, double& value) {
  if (!parse_frequency(token, value)) return false;
  if (pop.profile.Frequency == relative_frequencies) {
    const double scaled = value * pop.sample_size + 0.5;
    if (!usable_count(std::floor(scaled))) return false;
    sums.relative += value;
    value = static_cast<int>(scaled);
  } else if (!usable_count(value)) {
    return false;
  }
  sums.counts += value;
  return true;
}

// The size warnings of the end of a block, then the size taken from the data.
int end_of_block(Population& pop, const BlockSums& sums, const char* location, MessageCode size_code,
                 double copies_per_entry) {
  if (pop.profile.Frequency != relative_frequencies && sums.counts != pop.sample_size) {
    const my_string where = my_string(location) + " (SampleSize=" +
                            std::to_string(truncated(pop.sample_size)).c_str() +
                            "; Sum. Freq.=" + std::to_string(truncated(sums.counts)).c_str() + ")";
    message_log.report(WARNING, where, size_code);
  }
  if (pop.profile.Frequency == relative_frequencies && std::fabs(1.0 - sums.relative) > 0.001) {
    char where[160];
    std::snprintf(where, sizeof where, "%s sum of Relative frequencies=%f", location, sums.relative);
    message_log.report(WARNING, where, MessageCode::sum_elements_should_equal_1);
  }
  pop.sample_size = copies_per_entry * sums.counts;
  pop.inv_sample_size = pop.sample_size != 0.0 ? 1.0 / pop.sample_size : 1.0;
  return 1;
}

// Identifiers of the project haplotype list, first definition wins, kept up to date
// as the reader appends definitions.
class IdIndex {
 public:
  explicit IdIndex(Haplo_DB& list) : list_(list) {
    for (long i = 0; i < list.haplotypes.count(); ++i) {
      if (HaploDef* d = list.haplotypes[i]) by_id_.try_emplace(d->id.str(), d);
    }
  }
  HaploDef* find(const std::string& id) const {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
  }
  // A new definition with that identifier appended to the list; null when it cannot be.
  HaploDef* append(const std::string& id) {
    auto def = std::make_unique<HaploDef>();
    def->id = id;
    HaploDef* added = def.get();
    if (!list_.haplotypes.add(std::move(def))) return nullptr;
    by_id_.emplace(id, added);
    return added;
  }

 private:
  Haplo_DB& list_;
  std::unordered_map<std::string, HaploDef*> by_id_;
};

}  // namespace

int Population::New_read_gametic_data(std::istream& is, Haplo_DB& list, int external, int& line_counter,
                                      my_string& line) {
  const char* const location = "Population::New_read_gametic_data()";
  num_entries = 0;
  try {
    if (!relative_size_usable(*this, location)) return 0;
    BlockLines lines(is, external, line_counter, line, name, location);
    BlockSums sums;
    IdIndex ids(list);
    const bool dna = data_type_code == DNA;

    for (;;) {
      const BlockLines::Next next = lines.next_line();
      if (next == BlockLines::Next::error) return 0;
      if (next == BlockLines::Next::end) break;
      const int at = line_counter;
      Cursor cursor(line.view());
      cursor.skip_blanks();
      const std::string id(cursor.word());

      HaploDef* def = ids.find(id);
      const bool known = def != nullptr;
      if (!def && !(def = ids.append(id))) {
        *log_stream << "\tHaplotype defined on line " << at
                    << " could not be entered into Haplotype data base, aborting reading procedure" << std::endl;
        message_log.report(ERROR, location, MessageCode::unable_read_sample_data);
        return 0;
      }
      if (cursor.only_blanks_left()) {
        *log_stream << "\tUnable to read haplotype \"" << id << "\" frequency on line " << at
                    << ", aborting reading procedure" << std::endl;
        message_log.report(ERROR, location, MessageCode::unable_read_haplotype_frequency);
        return 0;
      }
      cursor.skip_blanks();
      const std::string token(cursor.word());
      double value = 0.0;
      if (!entered_count(*this, token, sums, value)) {
        *log_stream << "\tProblem reading haplotype frequency (\"" << token << "\") on line " << at
                    << " . Aborting reading file" << std::endl;
        message_log.report(ERROR, location, MessageCode::unable_read_haplotype_frequency);
        return 0;
      }

      if (data_type_code != FREQUENCY) {
        const bool more = !cursor.only_blanks_left();
        if (!known && !more) {
          *log_stream << "\tHaplotype \"" << id << "\" listed on line " << at
                      << " is undefined. Aborting reading project." << std::endl;
          message_log.report(ERROR, location, MessageCode::unable_read_sample_data);
          return 0;
        }
        if (def->definition.is_empty()) {
          const DataText text = data_text(cursor, dna, locus_separator);
          if (sums.first_loci >= 0 && text.loci != sums.first_loci) {
            *log_stream << "\tNumber of loci for haplotype \"" << id << "\" is different (" << text.loci
                        << ") from that previously defined (" << sums.first_loci << ") on line " << at
                        << std::endl;
            message_log.report(ERROR, location, MessageCode::phenotypes_different_number_loci);
            return 0;
          }
          if (sums.first_loci < 0) sums.first_loci = text.loci;
          const int read = def->read_data(my_string(text.text), profile);
          // A listed definition edited in place must be found by its new text.
          if (known) list.reindex();
          if (!read) {
            hapl_list.flush();
            *log_stream << "\tUnable to read haplotype definition on line " << at
                        << ", aborting reading procedure" << std::endl;
            message_log.report(ERROR, location, MessageCode::unable_read_sample_data);
            return 0;
          }
        } else if (more) {
          message_log.report(WARNING, my_string(location) + ",  " + id.c_str() + " : ",
                             MessageCode::data_already_defined);
          *log_stream << "\tHaplotype " << id << " defined on line " << at
                      << " has already been defined previously..." << std::endl;
          const DataText text = data_text(cursor, false, locus_separator);
          if (sums.first_loci >= 0 && text.loci != sums.first_loci) {
            *log_stream << "\tNumber of loci for haplotype \"" << id << "\" is different (" << text.loci
                        << ") from that previously defined (" << sums.first_loci << ") on line " << at
                        << std::endl;
            message_log.report(ERROR, location, MessageCode::phenotypes_different_number_loci);
            return 0;
          }
          if (sums.first_loci < 0) sums.first_loci = text.loci;
          HaploDef scratch;
          if (!scratch.read_data(my_string(text.text), profile)) {
            hapl_list.flush();
            *log_stream << "\tUnable to read haplotype definition on line " << at << ". Aborting reading project."
                        << std::endl;
            message_log.report(ERROR, location, MessageCode::unable_read_haplotype_data);
            return 0;
          }
          if (scratch.definition != def->definition) {
            hapl_list.flush();
            *log_stream << "\tDefinition of haplotype " << id << " defined on line " << at
                        << " does not match its previous definition, aborting reading project." << std::endl;
            message_log.report(ERROR, location, MessageCode::haplotype_already_defined);
            return 0;
          }
        }
      }

      if (value != 0.0) {
        const int count = static_cast<int>(value);
        hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{def, count}));
        def->count += count;
        ++num_entries;
      }
    }
    return end_of_block(*this, sums, location, MessageCode::sum_haplotype_frequencies_not_match_specified, 1.0);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, location, MessageCode::not_enough_memory);
    return 0;
  }
}

int Population::New_read_genotypic_data(std::istream& is, int external, int& line_counter, my_string& line) {
  const char* const location = "Population::New_read_genotypic_data()";
  num_entries = 0;
  try {
    if (!relative_size_usable(*this, location)) return 0;
    BlockLines lines(is, external, line_counter, line, name, location);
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
      if (cursor.at_end()) {
        *log_stream << "\tUnable to read genotype ID on line " << at << ", aborting reading procedure" << std::endl;
        return 0;
      }
      if (cursor.only_blanks_left()) {
        *log_stream << "\tUnable to read read genotype frequency on line " << at << ". Aborting reading project"
                    << std::endl;
        message_log.report(ERROR, "New_read_genotypic_data()", MessageCode::unable_read_genotype_frequency);
        return 0;
      }
      cursor.skip_blanks();
      const std::string token(cursor.word());
      double value = 0.0;
      if (!entered_count(*this, token, sums, value)) {
        *log_stream << "\tProblem reading genotype frequency (\"" << token << "\") on line " << at
                    << " . Aborting reading project" << std::endl;
        message_log.report(ERROR, location, MessageCode::unable_read_genotype_frequency);
        return 0;
      }
      if (cursor.at_end()) {
        *log_stream << "\tUnable to read genotype \"" << id << "\" definition on line " << at
                    << ". Aborting reading project" << std::endl;
        message_log.report(ERROR, location, MessageCode::unable_read_genotype_frequency);
        return 0;
      }
      if (cursor.only_blanks_left()) {
        *log_stream << "\tUnable to read phenotype \"" << id << "\" definition on line " << at
                    << ". Aborting reading project" << std::endl;
        message_log.report(ERROR, location, MessageCode::unable_read_genotype_data);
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
            return 0;
          }
          if (lines.new_section_found()) return 0;
          cursor = Cursor(line.view());
        }
        DataText text = data_text(cursor, dna, locus_separator);
        if (sums.first_loci >= 0 && text.loci != sums.first_loci) {
          *log_stream << "\tNumber of loci for genotype \"" << id << "\" is different (" << text.loci
                      << ") from that previously defined (" << sums.first_loci << ") on line " << at << std::endl;
          if (gamete == 0 && text.counted_tokens) *log_stream << std::endl;
          message_log.report(ERROR, location, MessageCode::phenotypes_different_number_loci);
          return 0;
        }
        if (sums.first_loci < 0) sums.first_loci = text.loci;
        (gamete == 0 ? phenotype->data1 : phenotype->data2) = text.text;
        ++num_entries;
      }
      phen_db.phenotypes.add(std::move(phenotype));
    }
    return end_of_block(*this, sums, location, MessageCode::sum_genotype_frequencies_not_match_specified, 2.0);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, location, MessageCode::not_enough_memory);
    return 0;
  }
}
