#pragma once

#include <fstream>

#include "core/my_string.h"
#include "input/profile_settings.h"

class Samples;

// The genetic structure of a project. Until the structure reader exists it only
// follows the [[Structure]] section.
class Structure {
 public:
  // Reads the [[Structure]] section up to a line that holds "[MANTEL]" (left in
  // `line`) or the end of input, raising `counter` per line and setting each flag
  // when its keyword is met. 1, or 0 after its own messages.
  int NewReadStructure(std::ifstream& is, ProfileSettings& project_profile, Samples& samples, int& counter,
                       my_string& line, bool& structure_name_seen, bool& nb_groups_seen,
                       bool& individual_level_seen, bool& group_seen);

  ProfileSettings profile;
};
