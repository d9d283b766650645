/*
 * Builds the sample object for a data-type code, owned by the caller; both overloads share one
 * template, so the choice of class is written once.
 */
#include "datatypes/data_type_classes.h"

#include "datatypes/popul_dna.h"
#include "datatypes/popul_microsat.h"
#include "datatypes/popul_rflp.h"
#include "datatypes/popul_standard.h"

namespace {

// An empty pack calls the class's default constructor, a Population the one accepting it, so every
// class here needs both.
template <class... Source>
std::unique_ptr<PopGenetics> make_population(int data_type, const Source&... read) {
  switch (data_type) {
    case 0: return std::make_unique<PopulDNA>(read...);
    case 1: return std::make_unique<PopulRFLP>(read...);
    case 2: return std::make_unique<PopulMicrosat>(read...);
    // Negative codes land here too, so no code yields a null pointer.
    default: return std::make_unique<PopulStandard>(read...);
  }
}

}  // namespace

std::unique_ptr<PopGenetics> new_population(int data_type) { return make_population(data_type); }

std::unique_ptr<PopGenetics> new_population(int data_type, const Population& read) {
  return make_population(data_type, read);
}
