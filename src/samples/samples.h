#pragma once

#include <fstream>

#include "core/my_string.h"
#include "input/profile_settings.h"

class Haplo_DB;

// The project's samples. Until the sample readers exist it only follows the
// [[Samples]] section and counts its sample blocks.
class Samples {
 public:
  // Reads the [[Samples]] section from the line after its header up to a line that
  // holds "[STRUCTURE]" or "[MANTEL]" (left in `line`) or the end of input, raising
  // `counter` per line and setting each flag when its keyword is met.
  // 1, or 0 after its own messages.
  int NewRead(std::ifstream& is, ProfileSettings& project_profile, Haplo_DB& haplotypes, int& counter,
              my_string& line, bool& sample_name_seen, bool& sample_size_seen, bool& sample_data_seen);

  long population_count() const { return population_count_; }

  ProfileSettings profile;

 private:
  long population_count_ = 0;
};
