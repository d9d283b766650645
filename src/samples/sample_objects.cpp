/*
 * Copies a sample read as a plain population into the class data_type_code selects, any code but
 * DNA, RFLP and MICROSAT giving PopulStandard.
 */
#include "samples/sample_objects.h"

#include "datatypes/standin_data_types.h"
#include "input/profile_settings.h"

std::unique_ptr<Population> make_sample_object(const Population& read) {
  switch (data_type_code) {
    case DNA:
      return std::make_unique<PopulDNA>(read);
    case RFLP:
      return std::make_unique<PopulRFLP>(read);
    case MICROSAT:
      return std::make_unique<PopulMicrosat>(read);
    default:
      return std::make_unique<PopulStandard>(read);
  }
}
