/*
 * Applies the allele sample fixture to microsatellites, with `ms` naming the sample.
 */
#pragma once

#include "allele_sample_fixture.h"
#include "datatypes/popul_microsat.h"

class MicrosatSampleTest : public AlleleSampleTest<PopulMicrosat, 2> {
 protected:
  PopulMicrosat& ms = sample;
};
