/*
 * Writes the block of basic project facts to a stream, from profile values and two arguments the
 * caller supplies.
 */
#include "driver/project_run_text.h"

void write_project_information(std::ostream& out, const ProfileSettings& profile, int data_type,
                               int recessive_alleles_em) {
  out << "\nProject information:"
      << "\n--------------------\n"
      << "\tNbSamples      =  " << profile.NbSamples << "\n"
      << "\tDataType       =  " << data_type_name(data_type) << "\n"
      << "\tGenotypicData  =  " << profile.GenotypicData << "\n";
  // With GenotypicData at 0, both lines are left out, not printed as 0.
  if (profile.GenotypicData) {
    out << "\tGameticPhase   =  " << profile.GameticPhase << "\n"
        << "\tRecessiveData  =  " << recessive_alleles_em << "\n";
  }
  // Adds a blank line after the block and flushes the stream.
  out << std::endl;
}
