#pragma once

#include <ostream>
#include <vector>

#include "core/my_string.h"

class settings;

// Data-type codes of the process-wide `data_type_code`.
enum DataTypeCode : int { DNA = 0, RFLP = 1, MICROSAT = 2, STANDARD = 3, FREQUENCY = 4 };

// The data type of the project being read (STANDARD before any project) and its
// locus separator (tab, blank, 0 for none, or any character). The project readers
// set them only when the file gives a value, so they carry over between projects.
extern int data_type_code;
extern char locus_separator;

// Name of a data-type code as the project files write it ("DNA" ... "FREQUENCY").
const char* data_type_name(int code);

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
};

// Writes the head of a project file: the [Profile] section and the "[Data]" line.
std::ostream& operator<<(std::ostream& os, ProfileSettings& profile);
