/*
 * Tracks which required [Profile] keys have been met and gives a log line for each one that is
 * absent. The keys have to be noted before the lines are asked for, and the data type and
 * genotypic setting passed then decide whether two of them matter.
 */
#include "input/required_profile_keys.h"

#include "input/profile_settings.h"

// Flags are only ever raised, so a repeated key changes nothing and an unknown one is ignored.
void RequiredProfileKeys::note(std::string_view lower_key) {
  if (lower_key == "nbsamples") nb_samples = true;
  if (lower_key == "datatype") data_type = true;
  if (lower_key == "genotypicdata") genotypic_data = true;
  if (lower_key == "locusseparator") locus_separator = true;
  if (lower_key == "gameticphase") gametic_phase = true;
}

std::vector<const char*> missing_profile_key_lines(const RequiredProfileKeys& given, int data_type,
                                                   int genotypic_data) {
  // The entries point to string literals, so they stay valid after the vector is gone.
  std::vector<const char*> lines;
  if (!given.nb_samples)
    lines.push_back("\tKeyword \"NbSamples\" not found. Undefined number of samples to read. Check your project file.\n");
  if (!given.data_type)
    lines.push_back("\tKeyword \"DataType\" not found. Undefined data type. Check your project file.\n");
  if (!given.genotypic_data)
    lines.push_back("\tKeyword \"GenotypicData\" not found. Undefined data type. Check your project file.\n");
  if (!given.locus_separator && data_type != FREQUENCY)
    lines.push_back("\tKeyword \"LocusSeparator\" not found. Check your project file.\n");
  if (!given.gametic_phase && genotypic_data != 0)
    lines.push_back(
        "\tKeyword \"GameticPhase\" not found. Undefined gametic phase for genotypic data. Check your project "
        "file.\n");
  return lines;
}
