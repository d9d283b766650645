#pragma once

#include <string_view>
#include <vector>

// The [Profile] keys without which a run refuses a project, as a reading of the file
// found them (whatever their values).
struct RequiredProfileKeys {
  bool nb_samples = false;
  bool data_type = false;
  bool genotypic_data = false;
  bool locus_separator = false;
  bool gametic_phase = false;

  // Marks the key, given lower-cased, when it is one of them.
  void note(std::string_view lower_key);
};

// The log line of each key a run needs and `given` lacks, in the order runs check them:
// NbSamples, DataType, GenotypicData, LocusSeparator (not for FREQUENCY data) and
// GameticPhase (genotypic data only).
std::vector<const char*> missing_profile_key_lines(const RequiredProfileKeys& given, int data_type,
                                                   int genotypic_data);
