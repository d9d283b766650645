#pragma once

#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

#include "core/data_type_code.h"
#include "core/my_string.h"

class settings;
struct RequiredProfileKeys;

// The data type of the project being read (STANDARD before any project) and its
// locus separator (tab, blank, 0 for none, or any character). The project readers
// set them only when the file gives a value, so they carry over between projects.
extern int data_type_code;
extern char locus_separator;

// The data type and locus separator that a reading of its own goes by, in place of the
// process-wide ones (see ProfileSettings::format).
struct DataFormat {
  int data_type = STANDARD;
  char locus_separator = 0;
};

// Name of a data-type code as the project files write it ("DNA" ... "FREQUENCY").
const char* data_type_name(int code);

// Name of a locus separator as the project files write it ("TAB", "WHITESPACE",
// "NONE"); null for a separator written as itself.
const char* locus_separator_name(char separator);
// The separator that an upper-cased LocusSeparator value names when it contains "TAB",
// "WHITESPACE", "NONE" or "\0" (checked in this order); false when it names none.
bool named_locus_separator(std::string_view upper_value, char& separator);

// The [Profile] record of a project. The project holds one; the haplotype list, the
// distance matrix, the samples, the structure and the Mantel part keep copies.
class ProfileSettings {
 public:
  ProfileSettings();
  ProfileSettings(const ProfileSettings& other);
  ProfileSettings& operator=(const ProfileSettings& other);

  // Every field but ExtHaplFile back to its default; no loci labels.
  void set_defaults();

  bool has_loci_labels() const { return !LociLabels.empty(); }

  // Readers of the keyword-table grammar, each with the stream just after its key's
  // '='. A bad value is reported and replaced by the default; the result is 0 only
  // where the value could not be read at all (see the source file for each key).
  int read_GenotypicData(std::istream& is);
  int read_DataType(std::istream& is);
  int read_LociLabels(std::istream& is);
  int read_UsedHaplList(std::istream& is);
  int read_MissingData(std::istream& is);
  int read_LocusListing(std::istream& is);
  int read_NbLoci(std::istream& is);
  int read_LocusSeparator(std::istream& is);
  int read_IndividualLevel(std::istream& is);
  int read_Interleave(std::istream& is);
  int read_Frequency(std::istream& is);
  int read_GameticPhase(std::istream& is);
  int read_RecessiveData(std::istream& is);
  int read_RecessiveAllele(std::istream& is);
  int read_freq_threshold(std::istream& is);
  int read_eps_val(std::istream& is);
  // The value of a key that one of the readers above takes; `known` tells whether
  // one does. The reader's result, 0 for an unknown key.
  int read_keyword(std::istream& is, const my_string& key, bool& known);
  // The value of one [Profile] key, given lower-cased; 1, or 0 after an ERROR.
  int read_profile_id_content(std::istream& is, const my_string& key);
  // Reads the whole [Profile] section of a keyword-table project; 1 or 0. The keys a
  // run cannot do without are marked in `given` as they are met.
  int get_profile_settings(std::istream& is, RequiredProfileKeys* given = nullptr);

  // The data type and locus separator the project is read with: the process-wide
  // `data_type_code` and `locus_separator`, or those of `format` when a reading has a
  // format of its own and must leave the process-wide ones as they are.
  int data_type() const { return format ? format->data_type : data_type_code; }
  char separator() const { return format ? format->locus_separator : locus_separator; }
  void set_data_type(int code) { (format ? format->data_type : data_type_code) = code; }
  void set_separator(char separator) { (format ? format->locus_separator : locus_separator) = separator; }

  my_string Title;
  int NbSamples = 0;
  int NbGroups = 0;
  int GenotypicData = 0;
  int GameticPhase = 1;
  int LocusListing = 0;
  int NbLoci = 0;
  // Empty, or exactly NbLoci labels.
  std::vector<my_string> LociLabels;
  char MissingData = '?';
  my_string DistMatLabel;
  my_string UsedHaplList;
  my_string ExtHaplFile;
  int Interleave = 0;
  int IndividualLevel = 0;
  int Frequency = 0;  // 0 absolute, 1 relative
  int RecessiveData = 0;
  my_string RecessiveAllele;
  int GivenDistMat = 1;
  double EpsilonValue = 1e-7;
  double FrequencyThreshold = 1e-5;
  settings* run_settings = nullptr;  // not owned
  DataFormat* format = nullptr;       // not owned; none: the process-wide data type and separator
};

// Writes the head of a project file: the [Profile] section and the "[Data]" line.
std::ostream& operator<<(std::ostream& os, ProfileSettings& profile);
