/*
 * Reads sample definitions keyword by keyword from a stream. Read runs one round per sample
 * counted by NbSamples: the name, then keys up to SampleData, then data from a brace block or from
 * a file named after EXTERN. Each round fills a Population, which append_sample adds to the list.
 * The member profile is shared by the rounds and carries redefined keys forward. A failure returns
 * 0 at once, and samples appended before it stay in the list. explore takes a lighter path: it
 * writes out the count and the names and builds no sample.
 */
#include <cctype>
#include <climits>
#include <ctime>
#include <memory>
#include <string>

#include "core/elapsed_ms.h"
#include "core/message_log.h"
#include "core/public_utils.h"
#include "input/extern_path.h"
#include "input/get_qstring.h"
#include "input/keyword_table.h"
#include "samples/samples.h"

namespace {

const char* const samples_keyword_read_location = "Samples::Read()";

// Gives back 0, the failure value of Read, so that reporting and leaving fit in one return
// statement.
int fails(MessageCode code) {
  message_log.report(ERROR, samples_keyword_read_location, code);
  return 0;
}

// "SampleLocation": the rest of the line, x from its first blank or '(' up to the
// first ',', y from there up to the next ')'.
void read_location(std::istream& is, Population& pop) {
  std::string line;
  std::getline(is, line);
  // With "(12.5, -0.3)" left on the line, x is cut as "(12.5" and y as " -0.3", which number()
  // turns into 12.5 and -0.3. Without a blank or '(' both texts are empty; without a comma x takes
  // the whole text and y is empty.
  const std::size_t start = line.find_first_of(" (");
  const std::string from = start == std::string::npos ? std::string() : line.substr(start);
  const std::size_t comma = from.find(',');
  const std::string x = from.substr(0, comma);
  const std::string rest = comma == std::string::npos ? std::string() : from.substr(comma + 1);
  const std::string y = rest.substr(0, rest.find(')'));
  // The blanks and the parenthesis before a number are no part of it: a sign after
  // them would otherwise be lost on values between -1 and 0.
  auto number = [](const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t(");
    return Public::my_atof(first == std::string::npos ? "" : text.c_str() + first);
  };
  pop.location_x = number(x);
  pop.location_y = number(y);
}

// The [Profile] keys a sample may redefine for itself and the samples after it: all
// but the two tolerances and the recessive-allele options.
bool sample_profile_key(const my_string& key) {
  // A key listed here is not passed to read_keyword, so Read finds it not known and stops with the
  // invalid keyword error.
  for (const char* k : {"frequencythreshold", "epsilonvalue", "recessivedata", "recessiveallele"})
    if (key == k) return false;
  return true;
}

}  // namespace

int Samples::Read(std::istream& is, ProfileSettings& project_profile, Haplo_DB& haplotypes) {
  flush_populations();
  // Redefined keys are read into this copy, which lasts through the whole loop; that is how a
  // change reaches the later samples.
  profile = project_profile;
  for (int i = 0; i < profile.NbSamples; ++i) {
    my_string key;
    if (!get_identifier(is, key)) return fails(MessageCode::invalid_value_assigned_samplename);
    if (!(key == "samplename")) return fails(MessageCode::section_samples_must_begin_samplename);
    // Owned here until the round ends, so every early return frees the half-read sample.
    auto read = std::make_unique<Population>();
    if (!get_qstring(is, read->name)) return fails(MessageCode::invalid_value_assigned_samplename);
    read->number = i;
    read->profile = profile;

    for (;;) {
      // The section ends (or the input) before the sample has its data.
      if (!get_identifier(is, key)) return fails(MessageCode::unable_read_sample_data);
      if (key == "sampledata") break;
      if (key == "samplesize") {
        // Wider than int so that 3000000000 is still read and then caught by the range test. Such
        // a value is reported, the size stays as it was and reading goes on; text that is no
        // number stops the reading.
        long long value = 0;
        is >> value;
        if (is.fail() || is.bad()) return fails(MessageCode::invalid_value_assigned_samplesize);
        if (value < 0 || value > INT_MAX)
          message_log.report(ERROR, samples_keyword_read_location, MessageCode::invalid_value_assigned_samplesize);
        else
          read->sample_size = static_cast<double>(value);
        continue;
      }
      if (key == "samplelocation") {
        read_location(is, *read);
        continue;
      }
      // Tells an unknown key from a known key with a bad value. The first is reported here, the
      // second returns 0 with no further message from this method.
      bool known = false;
      const int ok = sample_profile_key(key) ? profile.read_keyword(is, key, known) : 0;
      if (!known) return fails(MessageCode::invalid_keyword_section_samples);
      if (!ok) return 0;
    }

    // The keys of a sample hold for its own data too (and for the samples after it).
    read->profile = profile;
    if (!skip_space_and_comments(is)) return 0;
    const bool genotypic = profile.GenotypicData != 0;
    // Only peeked at: a letter has to stay in the stream, as it begins the word that get_qstring
    // reads below.
    const int first = is.peek();
    bool external = false;
    if (first == '{') {
      is.get();
      *log_stream << "\tReading " << read->name << " ... " << std::endl;
      const std::clock_t start = std::clock();
      // The last argument is 0 for data within the project and 1 for data from an external file.
      const int ok = genotypic ? read->read_genotypic_data(is, 0) : read->read_gametic_data(is, haplotypes, 0);
      if (!ok) return fails(MessageCode::unable_read_sample_data);
      *log_stream << "\tdone ! (" << elapsed_ms(start) << " ms)\n" << std::endl;
    } else if (std::isalnum(first)) {
      my_string word;
      if (!get_qstring(is, word)) return fails(MessageCode::unable_read_sample_data);
      // Makes the comparison hold for "extern" and "Extern" too.
      word.to_upper();
      if (!(word == "EXTERN")) return fails(MessageCode::unable_read_sample_data);
      my_string file_name;
      // Without the file the sample has no data source: reading on would hide it.
      if (!get_qstring(is, file_name)) return fails(MessageCode::unable_read_sample_data);
      message_log.report(INFO, samples_keyword_read_location, MessageCode::reading_sample_data_external_file);
      strip_name_quotes(file_name);
      ReadFile file;
      const settings* run = profile.run_settings;
      if (!open_regular_file(file, resolve_extern_name(file_name, run), run)) {
        *log_stream << "\tExternal file \"" << file_name << "\" of sample \"" << read->name
                    << "\" cannot be opened. Aborting reading project" << std::endl;
        return fails(MessageCode::unable_open_external_sample_data_file);
      }
      const int ok = genotypic ? read->read_genotypic_data(file, 1) : read->read_gametic_data(file, haplotypes, 1);
      if (!ok) return fails(MessageCode::unable_read_sample_data);
      external = true;
    } else {
      return fails(MessageCode::unable_read_sample_data);
    }

    // Moves on to the next character that matters: a section's '[', a closing '}', a letter or
    // digit, or the end of the input.
    for (int c = is.peek(); c != std::char_traits<char>::eof() && c != '[' && c != '}' && !std::isalnum(c);
         c = is.peek()) {
      // A comment is dropped as a whole line, or a letter or brace inside it would end the loop.
      if (c == '#')
        discard_line(is);
      else
        is.get();
    }
    // Only data within the project opened a brace, so only then is a closing one expected. A
    // missing brace is reported, but the sample is kept and reading goes on.
    if (!external) {
      if (is.peek() == '}')
        is.get();
      else
        message_log.report(ERROR, my_string("Samples::Read() (\"") + read->name + "\")",
                           MessageCode::missing_closing_brace_sample_definition);
    }

    // Builds the population to be kept from *read and reports its own memory failures, so nothing
    // is added to the message here.
    if (!append_sample(*read, samples_keyword_read_location)) return 0;
  }
  // Waits for the last sample because repeats are found by comparing the names of the whole list.
  rename_repeated_samples(samples_keyword_read_location);
  return 1;
}

bool Samples::explore(std::istream& is, const ProfileSettings& project_profile, std::ostream& out) {
  out << project_profile.NbSamples << std::endl;
  for (int i = 0; i < project_profile.NbSamples; ++i) {
    std::string line;
    bool found = false;
    // The stream is not rewound between rounds: each search starts on the line after the last name
    // found.
    while (std::getline(is, line)) {
      my_string lower(line);
      // Lets the keyword match in any case. The name is cut from the same lowered text, so
      // SampleName="Alps" is written as alps.
      lower.to_lower();
      if (lower.contains("samplename")) {
        out << lower.after('=').after('"').before('"') << std::endl;
        found = true;
        break;
      }
    }
    // The input ended too early; the count and the names found so far have already been written to
    // out.
    if (!found) {
      message_log.report(WARNING, "Samples::explore(): Unable to extract all population names",
                         MessageCode::invalid_value_nbsamples);
      return false;
    }
  }
  return true;
}
