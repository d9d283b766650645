#include <cmath>
#include <ctime>
#include <istream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/elapsed_ms.h"
#include "core/message_log.h"
#include "datatypes/data_type_classes.h"
#include "input/extern_path.h"
#include "input/project_line_functions.h"
#include "input/read_problem.h"
#include "input/settings.h"
#include "popdata/microsat_sizes.h"
#include "popdata/sample_block.h"
#include "popdata/sample_reading.h"
#include "samples/sample_renaming.h"
#include "samples/samples.h"
#include "samples/stray_sample_lines.h"

namespace {

const char* const samples_location = "Samples::NewRead()";

// Why a SampleSize value is refused: a number past the int range is whole, only too
// large to be a count.
std::string sample_size_refusal(bool number, double value) {
  if (number && std::isfinite(value) && value >= 2147483648.0)
    return " is too large: a sample size is at most 2147483647";
  return " is not a whole number";
}

// A declared size that the data do not bear out gives way to theirs, and every value of
// the sample follows: said on standard error, not only in the log.
// NbSamples that the samples listed do not bear out: the log's line, and a word on
// standard error, as for a sample's size.
void warn_nb_samples_mismatch(const ProfileSettings& profile, int listed, const char* log_line_end) {
  message_log.report(WARNING, samples_location, MessageCode::invalid_value_nbsamples);
  *log_stream << "Warning: " << listed << " samples are actually listed in project file, while " << log_line_end
              << profile.NbSamples << " are defined in the [[Profile]] section";
  const std::string n = std::to_string(listed);
  say_on_standard_error(profile, "NbSamples=" + std::to_string(profile.NbSamples) + ", but " + n +
                                     (listed == 1 ? " sample is listed" : " samples are listed") +
                                     ": the project has " + n);
}

void warn_size_mismatch(const Population& read, double declared) {
  // A sample without data fails the run checks, which say so.
  if (read.profile.Frequency == sample_reading::relative_frequencies || read.num_entries == 0) return;
  const bool genotypic = read.profile.GenotypicData != 0;
  const long long listed = sample_block::truncated(genotypic ? read.sample_size / 2.0 : read.sample_size);
  if (listed == sample_block::truncated(declared)) return;
  const std::string n = std::to_string(listed);
  const bool one = listed == 1;
  say_on_standard_error(read.profile,
                        "sample \"" + read.name.str() + "\": SampleSize=" +
                            std::to_string(sample_block::truncated(declared)) + ", but " +
                            (genotypic ? n + (one ? " individual is listed" : " individuals are listed")
                                       : "the counts of its data add up to " + n + (one ? " gene copy" : " gene copies")) +
                            ": the sample has " + n);
}

// Where a line of the file begins, and the line count before it.
struct LineStart {
  std::streampos position{};
  int counter = 0;
};

// The end of the samples section. A [[DistanceMatrix]] after the last sample is a section
// of its own: the input goes back to its header, which the project reader reads next.
// False, after the reason, when the file cannot go back there.
bool end_sample_lines(std::istream& is, StraySampleLines& stray, const LineStart& block, int& counter,
                      my_string& line, const ProfileSettings& profile) {
  if (!stray.matrix_trails()) {
    stray.section_goes_on();
    return true;
  }
  is.clear();
  if (!is.seekg(block.position)) {
    message_log.report(ERROR, samples_location, MessageCode::unable_read_character_input_file);
    log_read_problem(profile, "the [[DistanceMatrix]] after the samples cannot be read again from the file");
    return false;
  }
  stray.hand_over_block();
  counter = block.counter;
  line = "";
  return true;
}

// How a SampleName or SampleSize line was taken: passed over without its '=', read, or
// refused (said, and the reading stops).
enum class KeyOutcome { skipped, read, refused };

KeyOutcome read_sample_name(my_string& line, int counter, const ProfileSettings& profile, my_string& name) {
  if (!checkForPresenceOfEqualSign(line, "SampleName", counter)) return KeyOutcome::skipped;
  if (readStringContent(line, name, "SampleName", counter)) return KeyOutcome::read;
  // The samples from here on would be lost: the reading stops.
  message_log.report(WARNING, samples_location, MessageCode::invalid_value_assigned_samplename);
  log_read_problem(profile, "SampleName=" + value_as_written(line) + " on line " + std::to_string(counter) +
                                " cannot be read: " + string_value_problem(line));
  return KeyOutcome::refused;
}

KeyOutcome read_sample_size(my_string& line, int counter, const ProfileSettings& profile, double& size) {
  if (!checkForPresenceOfEqualSign(line, "SampleSize", counter)) return KeyOutcome::skipped;
  double value = 0.0;
  int whole = 0;
  // A size is held as a whole number of gene copies: one beyond the int range cannot be
  // one.
  const bool number = readStringContent(line, value, "SampleSize", counter);
  if (number && truncate_to_int(value, whole)) {
    size = whole;
    return KeyOutcome::read;
  }
  message_log.report(WARNING, samples_location, MessageCode::invalid_value_assigned_samplesize);
  log_read_problem(profile, "SampleSize=" + value_as_written(line) + " on line " + std::to_string(counter) +
                                sample_size_refusal(number, value));
  return KeyOutcome::refused;
}

}  // namespace

int Samples::append_sample(Population& read, const char* where) {
  std::unique_ptr<PopGenetics> sample;
  try {
    sample = new_population(read.profile.data_type(), read);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, where, MessageCode::not_enough_memory);
    return 0;
  }
  if (!populations.push_back(sample.get())) {
    message_log.report(MEMORY, where, MessageCode::not_enough_memory);
    return 0;
  }
  sample.release();
  return 1;
}

void Samples::rename_repeated_samples(const char* where) {
  std::vector<std::string> written;
  written.reserve(static_cast<std::size_t>(populations.count()));
  for (long i = 0; i < populations.count(); ++i) written.push_back(populations[i]->name.str());
  for (const SampleRenaming& renaming : repeated_name_renamings(written)) {
    Population& pop = *populations[static_cast<long>(renaming.sample)];
    shared_names.insert(pop.name.str());
    for (int j = 0; j < renaming.appendings; ++j)
      message_log.report(WARNING, where, MessageCode::two_samples_same_name_renaming_second);
    warn_user(profile, "sample #" + std::to_string(renaming.sample + 1) + " is named \"" + pop.name.str() +
                           "\", as sample #" + std::to_string(renaming.first + 1) + " is: it is renamed \"" +
                           renaming.name + "\"");
    pop.name = renaming.name;
  }
}

// Reads the data of the sample `read` from the project at `is`, or from the file its
// SampleData line names; `start` takes the time its reading began. Whether it was read.
bool Samples::read_sample_data(Population& read, std::istream& is, Haplo_DB& haplotypes, int& counter,
                               my_string& line, std::clock_t& start) {
  const bool external = line.contains("EXTERN");
  const auto start_reading = [&] {
    *log_stream << "\tReading " << read.name << " ... " << std::endl;
    start = std::clock();
  };
  // The sample's data, from the project or from the file named.
  const auto read_data = [&](std::istream& source, int& data_counter) {
    return (profile.GenotypicData
                ? read.New_read_genotypic_data(source, external ? 1 : 0, data_counter, line)
                : read.New_read_gametic_data(source, haplotypes, external ? 1 : 0, data_counter, line)) &&
           (data_type_code != MICROSAT || microsat_alleles_are_sizes(read, locus_separator));
  };
  bool ok = false;
  if (external) {
    message_log.report(INFO, samples_location, MessageCode::reading_sample_data_external_file);
    my_string file_name;
    // Without the file the sample has no data source: reading on would hide it.
    if (!readStringContent(line, file_name, "Extern sample data", counter)) return false;
    int file_counter = 0;
    const ExternOutcome outcome = read_extern(
        file_name, profile, my_string(),
        [&](bool outside) {
          *log_stream << "\tReading sample data for population \"" << read.name << "\" in external file\""
                      << file_name << "\"" << std::endl;
          if (outside) read.unquoted_file = file_name.str();
          start_reading();
        },
        [&](std::istream& file) { return read_data(file, file_counter); });
    if (outcome == ExternOutcome::not_opened) {
      *log_stream << "\tWarning: External file \"" << file_name << "\" listed on line " << counter
                  << " cannot be open. Check that it exists...\n"
                  << std::endl;
      note_read_problem(profile, "the external file \"" + file_name.str() + "\" of sample \"" +
                                     read.name.str() + "\" cannot be opened");
      // A sample without its data says why its reader stops.
      start_reading();
      ReadFile none;
      ok = read_data(none, file_counter);
    } else {
      ok = outcome == ExternOutcome::read;
    }
  } else {
    start_reading();
    int local_counter = counter;
    ok = read_data(is, local_counter);
    if (ok) counter = local_counter;
  }
  return ok;
}

int Samples::NewRead(ReadFile& is, ProfileSettings& project_profile, Haplo_DB& haplotypes, int& counter,
                     my_string& line, bool& sample_name_seen, bool& sample_size_seen, bool& sample_data_seen) {
  flush_populations();
  profile = project_profile;
  my_string current_name;
  // Until a SampleSize line gives one, a sample declares no size; the sample
  // readers then take the sum of its counts.
  double current_size = 0.0;
  int names_read = 0;
  bool name_pending = false;
  bool size_given = false;  // by a SampleSize line of the sample at hand
  StraySampleLines stray(profile);
  LineStart matrix_start;

  while (is.is_open() && !is.fail() && !is.bad()) {
    const LineStart line_start{is.tellg(), counter};
    if (!read_counted_line(is, line, counter, samples_location)) return 0;
    my_string upper = line;
    upper.to_upper();
    if (upper.is_empty()) continue;

    if (upper.contains("[STRUCTURE]") || upper.contains("[MANTEL]")) {
      if (!end_sample_lines(is, stray, matrix_start, counter, line, profile)) return 0;
      if (names_read != profile.NbSamples) {
        warn_nb_samples_mismatch(profile, names_read, "");
        *log_stream << "\n" << std::endl;
      } else if (data_type_code == DNA) {
        locus_separator = 0;
      }
      rename_repeated_samples(samples_location);
      return 1;
    }

    const bool key = upper.contains("SAMPLENAME") || upper.contains("SAMPLESIZE") || upper.contains("SAMPLEDATA");
    if (!key) {
      if (!stray.pass_over(line, counter)) return 0;
      if (stray.matrix_begins(counter)) matrix_start = line_start;
      continue;
    }
    stray.section_goes_on();

    if (upper.contains("SAMPLENAME")) {
      sample_name_seen = true;
      const KeyOutcome outcome = read_sample_name(line, counter, profile, current_name);
      if (outcome == KeyOutcome::refused) return 0;
      if (outcome == KeyOutcome::read) {
        ++names_read;
        name_pending = true;
      }
      continue;
    }

    if (upper.contains("SAMPLESIZE")) {
      sample_size_seen = true;
      const KeyOutcome outcome = read_sample_size(line, counter, profile, current_size);
      if (outcome == KeyOutcome::refused) return 0;
      if (outcome == KeyOutcome::read) size_given = true;
      continue;
    }

    if (!name_pending) {
      message_log.report(WARNING, samples_location, MessageCode::samplename_keyword_not_found);
      *log_stream << "Warning: Keyword \"SampleName\" not found while data is defined for population #"
                  << names_read + 1 << std::endl;
      return 0;
    }
    sample_data_seen = true;
    auto read = std::make_unique<Population>();
    read->profile = profile;
    read->number = names_read - 1;
    read->sample_size = current_size;
    read->name = current_name;

    const bool external = line.contains("EXTERN");
    std::clock_t start = 0;
    const bool ok = read_sample_data(*read, is, haplotypes, counter, line, start);
    read->unquoted_file.clear();
    if (!ok) {
      message_log.report(ERROR, samples_location, MessageCode::unable_read_sample_data);
      return 0;
    }
    *log_stream << "\tdone ! (" << elapsed_ms(start) << " ms)\n" << std::endl;
    if (size_given) warn_size_mismatch(*read, current_size);
    size_given = false;
    stray.data_ended(line, counter, external, read->name.str());

    if (!append_sample(*read, samples_location)) return 0;
    name_pending = false;
  }

  if (!end_sample_lines(is, stray, matrix_start, counter, line, profile)) return 0;
  if (data_type_code == DNA) locus_separator = 0;
  if (names_read != profile.NbSamples) {
    warn_nb_samples_mismatch(profile, names_read, "\n");
    *log_stream << ". Adjusting no. of samples...\n" << std::endl;
    profile.NbSamples = names_read;
  }
  rename_repeated_samples(samples_location);
  return 1;
}
