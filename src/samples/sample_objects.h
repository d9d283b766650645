#pragma once

#include <memory>

#include "popdata/population.h"

// The sample object of the class that the process-wide data-type code selects,
// built from a sample read into a plain population.
std::unique_ptr<Population> make_sample_object(const Population& read);
