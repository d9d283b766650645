/*
 * Fills a ProfileSettings from the [Profile] section, one assignment at a time.
 * get_profile_settings finds the section and takes each key from get_identifier;
 * read_profile_id_content reads the title and the two counts itself and hands other keys to
 * read_keyword, whose table picks the member function for the value. The stream stands right
 * behind the '=' when a reader starts. A reader's result steers the loop: 1 goes on, also after a
 * refused value was replaced by a default, and 0 ends the reading of the section. Assignments take
 * effect in file order, which matters where one setting depends on another.
 */
#include <cstring>
#include <string>

#include "core/message_log.h"
#include "core/public_utils.h"
#include "input/get_qstring.h"
#include "input/keyword_table.h"
#include "input/profile_settings.h"
#include "input/project_line_functions.h"
#include "input/read_problem.h"
#include "input/required_profile_keys.h"

namespace {

// The end of input alone is no failure: a number that ends the file sets eofbit but is still read.
bool failed(const std::istream& is) { return is.fail() || is.bad(); }

void warn(const char* location, MessageCode code) { message_log.report(WARNING, location, code); }

// A value refused and replaced: the log's warning, and for standard error the value as
// written with what is read instead, as the line grammar's reader says it.
void replace(const ProfileSettings& p, const char* location, MessageCode code, const std::string& written,
             const std::string& read_as) {
  warn(location, code);
  keep_refused_value(p, written + " (read as " + read_as + ")");
}

// A 0/1 flag read by integer extraction: `fallback` and the `other` warning for any
// other value (negative values included). 0 after a failed read, which reports `missing`.
int read_flag(const ProfileSettings& p, const char* key, std::istream& is, int& field, int fallback,
              MessageType missing_level, MessageCode missing, MessageCode other, const char* location,
              bool reset_on_failure) {
  int value = 0;
  is >> value;
  if (failed(is)) {
    // Without reset_on_failure the field keeps the value it had before this line.
    if (reset_on_failure) field = fallback;
    message_log.report(missing_level, location, missing);
    // This 0 ends the section even where missing_level is only a WARNING.
    return 0;
  }
  if (value != 0 && value != 1) {
    field = fallback;
    // GenotypicData=2 is reported as "GenotypicData=2 (read as 0)".
    replace(p, location, other, std::string(key) + "=" + std::to_string(value), std::to_string(fallback));
    return 1;
  }
  field = value;
  return 1;
}

// A tolerance from the rest of the line: kept when lo < x < hi, else the default.
int read_tolerance(std::istream& is, double& field, double lo, double hi, double fallback, const char* location,
                   MessageCode code) {
  my_string text;
  read_line_without_blanks(is, text);
  const double value = Public::my_atof(text.c_str());
  // Both bounds are exclusive, and a NaN fails both comparisons, so it takes the default too.
  if (value > lo && value < hi) {
    field = value;
    return 1;
  }
  field = fallback;
  warn(location, code);
  return 0;
}

}  // namespace

int ProfileSettings::read_GenotypicData(std::istream& is) {
  return read_flag(*this, "GenotypicData", is, GenotypicData, 0, WARNING, MessageCode::missing_value_genotypicdata_setting_default,
                   MessageCode::invalid_value_assigned_genotypicdata_setting_default,
                   "ProfileSettings::read_GenotypicData()", false);
}

int ProfileSettings::read_DataType(std::istream& is) {
  my_string value;
  if (get_qstring(is, value)) {
    value.to_upper();
    // Relies on the codes from DNA to FREQUENCY being consecutive; a type outside that range would
    // not be recognised by its name.
    for (int code = DNA; code <= FREQUENCY; ++code) {
      if (value == data_type_name(code)) {
        set_data_type(code);
        return 1;
      }
    }
  }
  // Reached both for a name that matches no type and for a value that cannot be read; either way
  // the section goes on.
  set_data_type(STANDARD);
  replace(*this, "ProfileSettings::read_DataType()", MessageCode::invalid_value_assigned_datatype_setting_default,
          "DataType=" + value.str(), "STANDARD");
  return 1;
}

int ProfileSettings::read_LociLabels(std::istream& is) {
  // Cleared first, so that a refused list leaves no labels from an earlier one.
  LociLabels.clear();
  std::vector<my_string> labels;
  const bool complete = read_braced_list(is, labels);
  // NbLoci is the value read so far: while it is 0, a complete list is accepted but not kept, so
  // the NbLoci line has to come before the labels to have them stored.
  if (NbLoci == 0 && complete) return 1;
  if (!complete || static_cast<int>(labels.size()) < NbLoci) {
    message_log.report(ERROR, "ProfileSettings::read_LociLabels()", MessageCode::missing_loci_labels);
    return 0;
  }
  // Surplus labels are cut off: with NbLoci=3, five labels leave the first three, while two labels
  // are an error above.
  labels.resize(static_cast<std::size_t>(NbLoci));
  LociLabels = std::move(labels);
  return 1;
}

int ProfileSettings::read_UsedHaplList(std::istream& is) {
  my_string value;
  // The stream is tested as well, so a string that came with a read failure is not stored.
  if (get_qstring(is, value) && !failed(is)) {
    UsedHaplList = value;
    return 1;
  }
  UsedHaplList = "NONE";
  warn("    ProfileSettings::read_UsedHaplList()", MessageCode::missing_value_usedhapllist_setting_default);
  return 0;
}

int ProfileSettings::read_MissingData(std::istream& is) {
  char value = 0;
  if (read_char_value(is, value)) {
    MissingData = value;
  } else {
    MissingData = '?';
    replace(*this, "ProfileSettings::read_MissingData()", MessageCode::missing_value_missingdata_setting_default,
            "MissingData without a value", "'?'");
  }
  return 1;
}

int ProfileSettings::read_LocusListing(std::istream& is) {
  my_string value;
  const char* const location = "ProfileSettings::read_LocusListing()";
  // A refused value leaves LocusListing as it is, so the message has to name the current setting
  // rather than a fixed default.
  const char* const kept = LocusListing == 1 ? "ONE_BY_ONE" : "TABLE";
  if (!read_word_value(is, value)) {
    replace(*this, location, MessageCode::missing_value_locuslisting_setting_default, "LocusListing without a value",
            kept);
    return 1;
  }
  // Taken before to_upper, though read_word_value has already lower-cased the word: "Foo" is
  // reported as "LocusListing=foo".
  const std::string written = "LocusListing=" + value.str();
  value.to_upper();
  if (value == "TABLE") {
    LocusListing = 0;
  } else if (value == "ONE_BY_ONE") {
    LocusListing = 1;
  } else {
    replace(*this, location, MessageCode::invalid_value_locuslisting_setting_default, written, kept);
  }
  return 1;
}

int ProfileSettings::read_NbLoci(std::istream& is) {
  int value = 0;
  const bool read = read_int_value(is, value);
  // 0 to 10 is accepted. NbLoci=12 is reported with its number, whereas NbLoci=-3 counts as no
  // whole number, because read_int_value stops at the sign.
  if (!read || value < 0 || value > 10) {
    NbLoci = 0;
    replace(*this, "ProfileSettings::read_NbLoci()", MessageCode::invalid_value_nbloci_setting_default,
            read ? "NbLoci=" + std::to_string(value) : std::string("NbLoci without a whole number"), "0");
    return 1;
  }
  NbLoci = value;
  return 1;
}

int ProfileSettings::read_LocusSeparator(std::istream& is) {
  my_string token;
  token.read_token(is);
  const char* const location = "ProfileSettings::read_LocusSeparator()";
  if (token.length() == 1) {
    // The length test before this matters: strchr would also find the terminating NUL of its list.
    if (std::strchr(" ,/:;|", token[0])) {
      set_separator(token[0]);
    } else {
      set_separator(' ');
      replace(*this, location, MessageCode::invalid_value_locusseparator_setting_default,
              "LocusSeparator=" + token.str(), "WHITESPACE");
    }
    return 1;
  }
  // A copy is upper-cased for the lookup of names; token keeps its case for the string reading and
  // the message below.
  my_string upper = token;
  upper.to_upper();
  char named = 0;
  if (named_locus_separator(upper.view(), named)) {
    set_separator(named);
  } else {
    my_string value;
    // Neither a single character nor a known name, so the token is read as a string. One character
    // must remain without its blanks, and that one is not held against the list above.
    readStringContent(token, value, "LocusSeparator", -1);
    value.remove_blanks();
    if (value.length() == 1) {
      set_separator(value[0]);
    } else {
      set_separator(' ');
      replace(*this, location, MessageCode::invalid_value_locusseparator_setting_default,
              "LocusSeparator=" + token.str(), "WHITESPACE");
    }
  }
  return 1;
}

int ProfileSettings::read_IndividualLevel(std::istream& is) {
  return read_flag(*this, "IndividualLevel", is, IndividualLevel, 0, ERROR, MessageCode::missing_value_individuallevel,
                   MessageCode::invalid_value_individuallevel_setting_default,
                   "ProfileSettings::read_IndividualLevel()", false);
}

// The closing true sets Interleave to 0 when no integer can be read, where GenotypicData and
// IndividualLevel stay as they were.
int ProfileSettings::read_Interleave(std::istream& is) {
  return read_flag(*this, "Interleave", is, Interleave, 0, WARNING, MessageCode::missing_value_interleave_setting_default,
                   MessageCode::invalid_value_interleave_setting_default, "ProfileSettings::read_Interleave()", true);
}

int ProfileSettings::read_Frequency(std::istream& is) {
  my_string value;
  const char* const location = "ProfileSettings::read_Frequency()";
  if (!read_word_value(is, value)) {
    // A missing word sets ABS and gives 0, which ends the section; an unknown word below also sets
    // ABS but gives 1, and reading goes on.
    Frequency = 0;
    warn(location, MessageCode::invalid_value_frequency_setting_default);
    return 0;
  }
  const std::string written = value.str();
  value.to_upper();
  if (value == "ABS") {
    Frequency = 0;
  } else if (value == "REL") {
    Frequency = 1;
  } else {
    Frequency = 0;
    replace(*this, location, MessageCode::invalid_value_frequency_setting_default, "Frequency=" + written, "ABS");
  }
  return 1;
}

// The one flag here that falls back to 1, both for a missing value and for one other than 0 or 1.
int ProfileSettings::read_GameticPhase(std::istream& is) {
  return read_flag(*this, "GameticPhase", is, GameticPhase, 1, WARNING, MessageCode::missing_value_gameticphase_setting_default,
                   MessageCode::invalid_value_gameticphase_setting_default, "ProfileSettings::read_GameticPhase()",
                   true);
}

int ProfileSettings::read_RecessiveData(std::istream& is) {
  my_string value;
  read_line_without_blanks(is, value);
  // Only these spellings switch it on. The comparison is exact, so "Yes" or "true" gives 0,
  // without a message.
  RecessiveData = value == "YES" || value == "Y" || value == "yes" || value == "1" ? 1 : 0;
  return 1;
}

int ProfileSettings::read_RecessiveAllele(std::istream& is) {
  my_string value;
  // Without a value the current allele stays and the section goes on, with no message.
  if (!get_qstring(is, value)) return 1;
  if (value.contains(' ')) {
    RecessiveAllele = "null";
    // Holds only until a later RecessiveData line, which sets the field anew.
    RecessiveData = 0;
    replace(*this, "ProfileSettings::read_RecessiveAllele()",
            MessageCode::invalid_recessive_allele_switching_off_recessive, "RecessiveAllele=\"" + value.str() + "\"",
            "\"null\", and RecessiveData as 0");
  } else {
    RecessiveAllele = value;
  }
  return 1;
}

int ProfileSettings::read_freq_threshold(std::istream& is) {
  // Values from just above 1e-16 to just below 1 are kept; 0 and 1 themselves give the default
  // 1e-5.
  return read_tolerance(is, FrequencyThreshold, 1e-16, 1.0, 1e-5, "ProfileSettings::read_freq_threshold()",
                        MessageCode::invalid_frequency_threshold_value_restoring_default);
}

int ProfileSettings::read_eps_val(std::istream& is) {
  return read_tolerance(is, EpsilonValue, 0.0, 1.0, 1e-7, "ProfileSettings::read_eps_val",
                        MessageCode::invalid_epsilon_value_restoring_default_1e);
}

int ProfileSettings::read_keyword(std::istream& is, const my_string& key, bool& known) {
  using Reader = int (ProfileSettings::*)(std::istream&);
  // The keys are lower-case because get_identifier delivers them so; an entry in capitals would
  // never match.
  static const struct {
    const char* key;
    Reader reader;
  } readers[] = {
      {"nbloci", &ProfileSettings::read_NbLoci},
      {"datatype", &ProfileSettings::read_DataType},
      {"genotypicdata", &ProfileSettings::read_GenotypicData},
      {"gameticphase", &ProfileSettings::read_GameticPhase},
      {"locusseparator", &ProfileSettings::read_LocusSeparator},
      {"locilabels", &ProfileSettings::read_LociLabels},
      {"locuslisting", &ProfileSettings::read_LocusListing},
      {"missingdata", &ProfileSettings::read_MissingData},
      {"individuallevel", &ProfileSettings::read_IndividualLevel},
      {"interleave", &ProfileSettings::read_Interleave},
      {"frequency", &ProfileSettings::read_Frequency},
      {"usedhapllist", &ProfileSettings::read_UsedHaplList},
      {"frequencythreshold", &ProfileSettings::read_freq_threshold},
      {"epsilonvalue", &ProfileSettings::read_eps_val},
      {"recessivedata", &ProfileSettings::read_RecessiveData},
      {"recessiveallele", &ProfileSettings::read_RecessiveAllele},
  };
  for (const auto& entry : readers) {
    if (key == entry.key) {
      // Needed because 0 alone is ambiguous: it can come from a reader that failed or from a key
      // without an entry.
      known = true;
      return (this->*entry.reader)(is);
    }
  }
  known = false;
  return 0;
}

int ProfileSettings::read_profile_id_content(std::istream& is, const my_string& key) {
  const char* const location = "ProfileSettings::read_profile_id_content()";
  // Logs the code and gives the 0 to return, so that each refusal is one statement and leaves its
  // field untouched.
  auto fails = [location](MessageCode code) {
    message_log.report(ERROR, location, code);
    return 0;
  };
  if (key == "title") {
    my_string value;
    if (!get_qstring(is, value)) return fails(MessageCode::unable_read_project_title);
    Title = value;
    return 1;
  }
  if (key == "nbsamples") {
    int value = 0;
    is >> value;
    if (failed(is)) return fails(MessageCode::missing_value_nbsamples);
    if (value < 0) return fails(MessageCode::invalid_value_nbsamples);
    NbSamples = value;
    return 1;
  }
  if (key == "nbgroups") {
    int value = 0;
    is >> value;
    if (failed(is)) return fails(MessageCode::missing_value_nbgroups);
    // At least one group is required, so NbGroups=0 is refused here although NbSamples=0 is
    // accepted above.
    if (value < 1 || value > 1000) return fails(MessageCode::invalid_value_nbgroups);
    NbGroups = value;
    return 1;
  }
  bool known = false;
  const int read = read_keyword(is, key, known);
  if (known) return read != 0 ? 1 : 0;
  // Reached by keys of the grammar that belong elsewhere: "sampledata" passes is_keyword but has
  // no entry in the table of read_keyword.
  return fails(MessageCode::invalid_keyword_section_profile);
}

int ProfileSettings::get_profile_settings(std::istream& is, RequiredProfileKeys* given) {
  skip_comments(is);
  // The empty subsection and key make position_after stop behind the section header. It logs a
  // missing section itself, hence the bare return below.
  my_string section("Profile"), subsection, key;
  if (!position_after(is, section, subsection, key)) return 0;
  skip_comments(is);
  for (;;) {
    // At the '[' of the next section or at the end of input the profile is complete; the bracket
    // stays unread for whoever reads on.
    if (!get_identifier(is, key)) return 1;
    // Noted before the checks, so a key counts as given even when it or its value is refused
    // afterwards.
    if (given) given->note(key.view());
    // The order matters: a word outside the grammar is turned away before a reader touches the
    // stream. When a reader fails, this message follows the one already logged for the value.
    if (!is_keyword(key) || !read_profile_id_content(is, key)) {
      message_log.report(ERROR, "ProfileSettings::get_profile_settings(ifstream& ifs",
                         MessageCode::invalid_keyword_section_profile);
      return 0;
    }
  }
}
