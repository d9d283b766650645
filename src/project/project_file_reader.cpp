/*
 * Reads a project file line by line into the project and judges at the end whether the file was
 * complete. newOpen runs one reader; its read() keeps each line as written in line_ and in upper
 * case in upper_, and handle_line tries the keywords and then the sections. Handlers mark what
 * they met in flags, store a value or a default, and pass doubtful values to the diagnostics; one
 * that cannot go on returns Outcome::fail. After the last line end_checks turns the flags into
 * messages and decides whether the project is refused. The data type and the locus separator go to
 * globals, not to the profile.
 */
#include "project/project_file_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "core/message_log.h"
#include "input/project_line_functions.h"
#include "input/read_problem.h"
#include "input/section_lines.h"
#include "input/settings.h"
#include "input/source_line_numbers.h"
#include "project/project_data.h"

namespace {

const char* const reader_location = "Project::newOpen()";

// Truncates toward zero, clamping to the int range (the value is finite).
int truncate_clamped(double value) {
  // 3.9 gives 3 and -3.9 gives -3; a value that truncate_to_int refuses, such as 1e12, gives
  // INT_MAX, and -1e12 gives INT_MIN.
  int result = 0;
  if (truncate_to_int(value, result)) return result;
  return value > 0 ? INT_MAX : INT_MIN;
}

// The reason of an end-check line, as a failure line carries it: its first sentence,
// starting in lower case ("keyword \"DataType\" not found").
std::string read_problem_of(const char* message) {
  std::string text(message);
  text.erase(0, text.find_first_not_of('\t'));
  // Without a full stop find gives npos, and erase throws for a position past the end, so the size
  // caps it. The message "[DATA] section not defined. Check your project file." becomes "[DATA]
  // section not defined".
  text.erase(std::min(text.find('.'), text.size()));
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

// Uses the stream's default of six significant digits, so 0.12345678 shows as 0.123457. It serves
// messages only; the profile keeps the full value.
std::string shown_number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

int ProjectData::newOpen(settings& www, const std::string& shown_path) {
  ProjectFileReader reader(*this, www, shown_path);
  const int opened = reader.read();
  // A file that could not be read is that, whatever the lines read before said.
  if (const int error = reader.read_error(); error != 0) {
    // A problem noted from the text is dropped first, so that the system's error text is the
    // reason that remains. This applies even when read() returned 1, since a read error can cut
    // the input short and the lines read so far would pass for a whole project.
    www.diagnostics().forget_read_problem();
    www.diagnostics().note_read_problem("reading it failed: " + std::string(std::strerror(error)));
    return 0;
  }
  return opened;
}

// Handlers ask this before they parse. On false they leave the stored value as it was, and the
// line is kept for the user, as in "Title My data (no '=': not read)".
bool ProjectFileReader::has_value(const char* key) {
  if (checkForPresenceOfEqualSign(line_, key, line_number_)) return true;
  std::string text = line_.str();
  text.erase(0, text.find_first_not_of(" \t"));
  www_.diagnostics().keep_invalid_value(text + " (no '=': not read)");
  return false;
}

// Pairs what stood in the file with what is stored instead, as in "GenotypicData=2 (read as 0)",
// so the text passed in must match the value the handler really stores.
void ProjectFileReader::say_replaced(const char* key, const std::string& used) {
  // Data read with another value than the one written give other numbers: worth a word
  // beyond the log.
  www_.diagnostics().keep_invalid_value(std::string(key) + "=" + value_as_written(line_) + " (read as " + used +
                                                ")");
}

void ProjectFileReader::log_line_number_prefix() {
  *log_stream << "\tProject file, Line #" << line_number_ << " : ";
}

int ProjectFileReader::read() {
  project_.usable_loci_done = 0;
  ifs_.open(www_.current_project_path);
  attach_source_lines(ifs_, &project_copy_lines);
  if (!ifs_.is_open()) {
    message_log.report(WARNING, reader_location, MessageCode::unable_open_project_file);
    return 0;
  }
  *log_stream << "Reading input file ..." << std::endl;
  const std::clock_t start = std::clock();

  while (ifs_.is_open() && !ifs_.fail() && !ifs_.bad()) {
    // A line handed back was counted when it was first read, so it is still handled at the limit.
    if (line_number_ >= max_lines && !handed_back_) {
      // A file of exactly max_lines lines has nothing left to peek at and goes on to the end
      // checks; with more input it is refused.
      if (ifs_.peek() == std::char_traits<char>::eof()) break;
      // The limit stays, but input left unread must not pass for a complete project.
      *log_stream << "\tProject file, Line #" << line_number_ + 1 << " : more than " << max_lines
                  << " lines in project file. Aborting reading project." << std::endl;
      www_.diagnostics().note_read_problem("it has more than " + std::to_string(max_lines) +
                                                   " lines, which a run does not read");
      return 0;
    }
    if (handed_back_) {
      // line_ and upper_ still hold the line that was handed back, so nothing is fetched and the
      // line number stays.
      handed_back_ = false;
    } else {
      if (!read_counted_line(ifs_, line_, line_number_, reader_location)) return 0;
      if (line_.is_empty()) continue;
      // Keywords are searched in upper_ and most values are taken from line_, so that titles and
      // labels keep their case. Both lose the comment, so a keyword inside a comment selects no
      // handler.
      upper_ = line_;
      upper_.to_upper();
      upper_.strip_comment();
      line_.strip_comment();
    }
    if (handle_line() == Outcome::fail) {
      // explore() names this line only when no problem text was noted.
      www_.diagnostics().note_read_stop_line(line_number_);
      return 0;
    }
  }

  end_pass_over();
  const bool fatal = end_checks();
  *log_stream << "done ! (" << elapsed_ms(start) << " ms)" << std::endl;
  if (fatal) {
    message_log.report(ERROR, reader_location, MessageCode::missing_required_keywords_definition_project_file);
    return 0;
  }
  return 1;
}

ProjectFileReader::Outcome ProjectFileReader::handle_line() {
  // Once the samples are read, the keyword chain is no longer entered from here. Its whole-line
  // search would take a later line that merely holds the word Title for a profile key.
  if (samples_read_) return handle_after_samples();
  sample_blocks_.see(line_number_, upper_.view());
  const Outcome outcome = keyword_chain();
  // The line that ended the samples is handed back, and handled as the next one.
  if (outcome == Outcome::fail || samples_read_) return outcome;
  return section_tests();
}

ProjectFileReader::Outcome ProjectFileReader::keyword_chain() {
  const my_string& u = upper_;
  if (u.contains("[PROFILE]")) profile_seen_ = true;
  const std::string_view text = u.view();
  const std::size_t first = text.find_first_not_of(" \t");
  // Only a line whose first character after blanks is '[' moves in or out of the profile: "[Data]"
  // and "[[Samples]]" both end it, while a bracket inside a value, as in Title=[x], changes
  // nothing.
  if (first != std::string_view::npos && text[first] == '[') in_profile_ = u.contains("[PROFILE]");

  // First match wins: whole lines are searched, so a value can select a handler.
  Outcome outcome = Outcome::go_on;
  // The order decides between overlapping names. DATATYPE stands before FREQUENCY, so
  // DataType=FREQUENCY sets the data type. FREQUENCY excludes FREQUENCYTHRESHOLD, which has its
  // own branch further down. HAPLLISTNAME stands before HAPLLIST, which it contains. A new keyword
  // needs a place chosen with the same care.
  if (u.contains("TITLE")) {
    say_repeated_key("Title");
    outcome = read_title();
  } else if (u.contains("NBSAMPLES")) {
    say_repeated_key("NbSamples");
    outcome = read_nb_samples();
  } else if (u.contains("DATATYPE")) {
    say_repeated_key("DataType");
    read_data_type();
  } else if (u.contains("GENOTYPICDATA")) {
    say_repeated_key("GenotypicData");
    read_genotypic_data();
  } else if (u.contains("LOCUSSEPARATOR")) {
    say_repeated_key("LocusSeparator");
    read_locus_separator();
  } else if (u.contains("GAMETICPHASE")) {
    say_repeated_key("GameticPhase");
    read_gametic_phase();
  } else if (u.contains("RECESSIVEDATA")) {
    say_repeated_key("RecessiveData");
    read_recessive_data();
  } else if (u.contains("RECESSIVEALLELE")) {
    say_repeated_key("RecessiveAllele");
    read_recessive_allele();
  } else if (u.contains("MISSINGDATA")) {
    say_repeated_key("MissingData");
    read_missing_data();
  } else if (u.contains("FREQUENCY") && !u.contains("FREQUENCYTHRESHOLD")) {
    say_repeated_key("Frequency");
    read_frequency();
  } else if (u.contains("COMPDISTMATRIX")) {
    read_compdistmatrix();
  } else if (u.contains("FREQUENCYTHRESHOLD")) {
    say_repeated_key("FrequencyThreshold");
    read_frequency_threshold();
  } else if (u.contains("EPSILONVALUE")) {
    say_repeated_key("EpsilonValue");
    read_epsilon_value();
  } else if (u.contains("[DATA]")) {
    data_seen_ = true;
  } else if (u.contains("HAPLOTYPEDEFINITION")) {
    read_haplotype_definition();
  } else if (u.contains("HAPLLISTNAME")) {
    read_hapl_list_name();
  } else if (u.contains("HAPLLIST") && !u.contains("USEDHAPLLIST")) {
    outcome = read_hapl_list();
  } else if (u.contains("DISTANCEMATRIX")) {
    outcome = read_distance_matrix();
  } else if (u.contains("MATRIXNAME")) {
    read_matrix_name();
  } else if (u.contains("MATRIXSIZE")) {
    outcome = read_matrix_size();
  } else if (u.contains("LABELPOSITION")) {
    outcome = read_label_position();
  } else if (u.contains("MATRIXDATA")) {
    outcome = read_matrix_data();
  } else if (starts_samples(u.view())) {
    outcome = read_samples();
  } else if (in_profile_ && line_.contains('=')) {
    // Reached only when no keyword matched, so a key that belongs to another section is not called
    // unknown here.
    say_unknown_profile_key();
  }
  return outcome;
}

void ProjectFileReader::say_repeated_key(const char* key) {
  // A line without '=' is not read: it changes nothing.
  if (!line_.contains('=')) return;
  std::string text = line_.str();
  text.erase(0, text.find_first_not_of(" \t"));
  text.erase(text.find_last_not_of(" \t\r") + 1);
  const auto [earlier, first] = profile_key_lines_.try_emplace(key, line_number_, text);
  if (first) return;
  // Two headers pasted together give each key twice, and the last line is read: the
  // values of the first would be lost unseen.
  warn_user(project_.profile, "[Profile] key \"" + std::string(key) + "\" is given twice, on line " +
                                  std::to_string(earlier->second.first) + " (" + earlier->second.second +
                                  ") and on line " + std::to_string(line_number_) + " (" + text + "): line " +
                                  std::to_string(line_number_) + " is used");
  earlier->second = {line_number_, text};
}

void ProjectFileReader::say_unknown_profile_key() {
  std::string key = line_.str().substr(0, static_cast<std::size_t>(line_.index_of('=')));
  key.erase(0, key.find_first_not_of(" \t"));
  // For a line such as "= 3" nothing is left of the key: find_last_not_of gives npos, adding 1
  // makes it 0, and erase(0) is valid on the empty text.
  key.erase(key.find_last_not_of(" \t") + 1);
  const std::string file = shown_path_.empty() ? www_.current_project_path : shown_path_;
  const std::string named = "\"" + key + "\" on line " + std::to_string(line_number_);
  *log_stream << "WARNING: unknown key \"" << key << "\" of the [Profile] section on line " << line_number_ << " of "
              << file << ", the line is ignored" << std::endl;
  www_.diagnostics().keep_unknown_key(named + " of " + file);
}

// An unreadable title is replaced by an empty one and the reading goes on, so a title never
// refuses the project.
ProjectFileReader::Outcome ProjectFileReader::read_title() {
  if (!has_value("Title")) return Outcome::go_on;
  if (!readStringContent(line_, project_.profile.Title, "Title", line_number_)) {
    project_.profile.Title = "";
    say_replaced("Title", "\"\"");
  }
  return Outcome::go_on;
}

ProjectFileReader::Outcome ProjectFileReader::read_nb_samples() {
  // Set before the '=' test, so a line without '=' still counts as met: has_value tells the user,
  // not the missing-key check at the end. The other required keys do the same.
  required_keys_.nb_samples = true;
  if (!has_value("NbSamples")) return Outcome::go_on;
  double value = 0.0;
  int count = 0;
  bool ok = readStringContent(line_, value, "NbSamples", line_number_);
  // 3.7 is cut to 3 and accepted, while -2 and 1e12 are refused. Unlike the 0 or 1 flags, a bad
  // count has no default and ends the reading.
  if (ok && (!truncate_to_int(value, count) || count < 0)) {
    // A count of samples is never negative nor beyond the int range.
    log_line_number_prefix();
    *log_stream << "Bad value after keyword 'NbSamples'\n";
    ok = false;
  }
  if (!ok) {
    ifs_.close();
    message_log.report(ERROR, reader_location, MessageCode::invalid_value_nbsamples);
    www_.diagnostics().note_read_problem("NbSamples=" + value_as_written(line_) + " on line " +
                                                 std::to_string(line_number_) + " is not a number of samples");
    return Outcome::fail;
  }
  project_.profile.NbSamples = count;
  return Outcome::go_on;
}

void ProjectFileReader::read_data_type() {
  required_keys_.data_type = true;
  if (!has_value("DataType")) return;
  my_string value;
  readContentAfterEqualSign(upper_, value, "DataType", line_number_);
  // Indexed by the code itself, so the names must stay in the order of the codes from DNA to
  // FREQUENCY. A value need only contain a name, in either case of letters, and the first that
  // fits wins.
  static const char* const names[] = {"DNA", "RFLP", "MICROSAT", "STANDARD", "FREQUENCY"};
  for (int code = DNA; code <= FREQUENCY; ++code) {
    if (value.contains(names[code])) {
      data_type_code = code;
      return;
    }
  }
  data_type_code = STANDARD;
  message_log.report(WARNING, reader_location, MessageCode::invalid_value_assigned_datatype_setting_default);
  say_replaced("DataType", "STANDARD");
}

void ProjectFileReader::read_genotypic_data() {
  required_keys_.genotypic_data = true;
  if (!has_value("GenotypicData")) return;
  double value = 0.0;
  int flag = 0;
  // The value is truncated before it is compared, so 1.9 counts as 1, while 2 or unreadable text
  // becomes 0 and is reported.
  if (!readStringContent(line_, value, "GenotypicData", line_number_) || !truncate_to_int(value, flag) ||
      (flag != 0 && flag != 1)) {
    message_log.report(WARNING, reader_location,
                       MessageCode::invalid_value_assigned_genotypicdata_setting_default);
    flag = 0;
    say_replaced("GenotypicData", "0");
  }
  project_.profile.GenotypicData = flag;
}

void ProjectFileReader::read_locus_separator() {
  required_keys_.locus_separator = true;
  if (!has_value("LocusSeparator")) return;
  // A separator given by name is looked for in the upper-case line and stored by the call itself;
  // only when none fits is the value taken as a character.
  if (!named_locus_separator(upper_.view(), locus_separator)) {
    my_string value;
    readStringContent(line_, value, "LocusSeparator", line_number_);
    // Blanks go first, so a ';' with blanks around it is accepted. A value with nothing left, or
    // with two characters such as "ab", falls back to the blank.
    value.remove_blanks();
    if (value.length() == 1) {
      locus_separator = value[0];
    } else {
      message_log.report(WARNING, reader_location, MessageCode::invalid_value_locusseparator_setting_default);
      locus_separator = ' ';
      log_line_number_prefix();
      *log_stream << "Invalid value ('" << value << "\") assigned to keyword \"LocusSeparator\"" << std::endl;
      say_replaced("LocusSeparator", "WHITESPACE");
    }
  }
}

void ProjectFileReader::read_gametic_phase() {
  required_keys_.gametic_phase = true;
  if (!has_value("GameticPhase")) return;
  double value = 0.0;
  int flag = 0;
  if (!readStringContent(line_, value, "GameticPhase", line_number_) || !truncate_to_int(value, flag) ||
      (flag != 0 && flag != 1)) {
    message_log.report(WARNING, reader_location, MessageCode::invalid_value_gameticphase_setting_default);
    // A bad value falls back to 1 here, where GenotypicData falls back to 0.
    flag = 1;
    say_replaced("GameticPhase", "1");
  }
  project_.profile.GameticPhase = flag;
}

void ProjectFileReader::read_recessive_data() {
  if (!has_value("RecessiveData")) return;
  double value = 0.0;
  const bool read = readStringContent(line_, value, "RecessiveData", line_number_);
  // The value is not limited to 0 and 1: a number beyond the int range is clamped, and end_checks
  // takes anything but 0 as recessive data.
  project_.profile.RecessiveData = truncate_clamped(value);
  if (!read) say_replaced("RecessiveData", std::to_string(project_.profile.RecessiveData));
}

void ProjectFileReader::read_recessive_allele() {
  recessive_allele_seen_ = true;
  if (!has_value("RecessiveAllele")) return;
  my_string value;
  readStringContent(line_, value, "RecessiveAllele", line_number_);
  // A blank inside the name makes it invalid. Both fields are then reset together, so that
  // recessive data is not left switched on with a refused allele name.
  if (value.contains(' ')) {
    project_.profile.RecessiveAllele = "null";
    project_.profile.RecessiveData = 0;
    message_log.report(WARNING, reader_location, MessageCode::invalid_recessive_allele_switching_off_recessive);
    log_line_number_prefix();
    *log_stream << "Invalid value (\"" << value << "\") assigned to keyword \"RecessiveAllele\"" << std::endl;
    say_replaced("RecessiveAllele", "\"null\", and RecessiveData as 0");
  } else {
    project_.profile.RecessiveAllele = value;
  }
}

void ProjectFileReader::read_missing_data() {
  missing_data_seen_ = true;
  if (!has_value("MissingData")) return;
  my_string value;
  readStringContent(line_, value, "MissingData", line_number_);
  value.remove_blanks();
  // Exactly one character must remain once the blanks are removed; an empty value or "NA" gives
  // '?'.
  if (value.length() == 1) {
    project_.profile.MissingData = value[0];
    return;
  }
  log_line_number_prefix();
  *log_stream << "Invalid value (\"" << value << "\") assigned to keyword \"MissingData\"" << std::endl;
  project_.profile.MissingData = '?';
  message_log.report(WARNING, reader_location, MessageCode::missing_value_missingdata_setting_default);
  say_replaced("MissingData", "'?'");
}

void ProjectFileReader::read_frequency() {
  if (!has_value("Frequency")) return;
  // Only the text after '=' is searched. A value containing ABS gives 0, else one containing REL
  // gives 1, and one with neither is stored as 0 with a warning.
  const my_string value = line_.after('=');
  if (value.contains("ABS")) {
    project_.profile.Frequency = 0;
  } else if (value.contains("REL")) {
    project_.profile.Frequency = 1;
  } else {
    log_line_number_prefix();
    *log_stream << "Invalid value (\"" << value << "\") assigned to keyword \"Frequency\"\n";
    project_.profile.Frequency = 0;
    message_log.report(WARNING, reader_location, MessageCode::invalid_value_frequency_setting_default);
    say_replaced("Frequency", "ABS");
  }
}

// The key is still recognised so that it gets this hint and not an unknown-key warning; no value
// is stored.
void ProjectFileReader::read_compdistmatrix() {
  log_line_number_prefix();
  *log_stream << "Keyword \"CompDistMatrix\" is now obsolete. Please set ComputeDistanceMatrixAMOVA in the "
                 "settings file zel_run.zes instead\n"
              << std::endl;
}

void ProjectFileReader::read_frequency_threshold() {
  if (!has_value("FrequencyThreshold")) return;
  // Stored even when the read fails: the profile then holds whatever the call left in this
  // variable, and the report shows the same number. EpsilonValue is handled alike.
  double value = 0.0;
  if (!readStringContent(line_, value, "FrequencyThreshold", line_number_))
    say_replaced("FrequencyThreshold", shown_number(value));
  project_.profile.FrequencyThreshold = value;
}

void ProjectFileReader::read_epsilon_value() {
  if (!has_value("EpsilonValue")) return;
  double value = 0.0;
  if (!readStringContent(line_, value, "EpsilonValue", line_number_)) say_replaced("EpsilonValue", shown_number(value));
  project_.profile.EpsilonValue = value;
}

bool ProjectFileReader::end_checks() {
  const ProfileSettings& p = project_.profile;
  bool fatal = false;
  // The condition is the fault, not the expectation: true means something is missing. A failed
  // check does not return, so one pass over the checks lists all that the file lacks.
  auto check = [this, &fatal](bool condition, const char* message, bool is_fatal) {
    if (!condition) return;
    *log_stream << message << std::endl;
    if (is_fatal) {
      fatal = true;
      www_.diagnostics().note_read_problem(read_problem_of(message));
    }
  };
  check(!profile_seen_, "\t[PROFILE] section not defined. Check your project file.\n", true);
  // explore_older_grammar asks the same function, so both grammars require the same keys for a
  // given data type and GenotypicData.
  for (const char* line : missing_profile_key_lines(required_keys_, data_type_code, p.GenotypicData))
    check(true, line, true);
  // Not fatal, since the profile already holds a default allele, and worth a message only when the
  // data are recessive.
  if (!recessive_allele_seen_ && p.RecessiveData != 0) {
    *log_stream << "\tKeyword \"RecessiveAllele\" not found. Undefined recessive allele for recessive data. "
                << "\t\tUsing default value (" << p.RecessiveAllele << "). Check your project file.\n"
                << std::endl;
  }
  if (!missing_data_seen_ && data_type_code != FREQUENCY) {
    *log_stream << "\tKeyword \"MissingData\" not found. Using default value (\"" << p.MissingData
                << "\"). Check your project file.\n"
                << std::endl;
  }
  check(!data_seen_, "\t[DATA] section not defined. Check your project file.\n", true);
  // The section may be absent, but once its header was met a list must have been read. The
  // distance matrix below follows the same rule for its size and its data.
  check(haplotype_definition_seen_ && !haplotype_list_read_,
        "\tKeyword \"HaplList\" not found in Haplotype section. Haplotype list not found. Check your project "
        "file.\n",
        true);
  check(distance_matrix_seen_ && !matrix_size_seen_,
        "\tKeyword \"MatrixSize\" not found in Distance Matrix section.Check your project file.\n", true);
  check(distance_matrix_seen_ && !matrix_data_read_,
        "\tKeyword \"MatrixData\" not found in Distance Matrix section. Distance matrix is undefined. Check "
        "your project file.\n",
        true);
  if (!samples_read_) {
    say_sample_blocks_without_header();
    check(true,
          "\tSection \"Samples\" not found in project. At least one sample needs to be defined. Check your "
          "project file.\n",
          true);
  } else {
    // A missing SampleSize is tolerated, as the sum of the frequencies takes its place; a missing
    // SampleData is fatal.
    if (!sample_size_seen_) {
      *log_stream << "\tKeyword \"SampleSize\" not found in Samples section. Sample size is undefined.\n"
                  << (p.GenotypicData != 0 ? "\t\tUsing sum of genotype frequencies. Check your project file.\n"
                                           : "\t\tUsing sum of haplotype frequencies. Check your project file.\n")
                  << std::endl;
    }
    check(!sample_data_seen_,
          "\tKeyword \"SampleData\" not found in Samples section. Sample data is undefined. Check your "
          "project file.\n",
          true);
  }
  // A project without a structure passes; one that has it must give both NbGroups and Group.
  if (structure_read_) {
    check(!nb_groups_seen_,
          "\tKeyword \"NbGroups\" not found in Structure section. Unknown number of groups to read. Check your "
          "project file.\n",
          true);
    check(!group_seen_,
          "\tKeyword \"Group\" not found in Structure section. No groups definition could be read. Check your "
          "project file.\n",
          true);
  }
  // The Mantel section is optional too, but once read it needs all five keywords, and each one
  // missing gets its own message.
  if (mantel_read_) {
    check(!mantel_matrix_size_seen_,
          "\tKeyword \"MatrixSize\" not found in Mantel section. Undefined size of matrices to be read. Check "
          "your project file.\n",
          true);
    check(!mantel_matrix_number_seen_,
          "\tKeyword \"MatrixNumber\" not found in Mantel section. Undefined number of matrices to be read. "
          "Check your project file.\n",
          true);
    check(!mantel_ymatrix_labels_seen_,
          "\tKeyword \"YMatrixLabels\" not found in Mantel section. Undefined matrix labels. Check your project "
          "file.\n",
          true);
    check(!mantel_distmat_seen_,
          "\tKeyword \"DistMatMantel\" not found in Mantel section. Undefined matrix data. Check your project "
          "file.\n",
          true);
    check(!mantel_used_labels_seen_,
          "\tKeyword \"UsedYMatrixLabels\" not found in Mantel section. Undefined matrix labels to be used for "
          "Mantel test. Check your project file.\n",
          true);
  }
  return fatal;
}
