#include "samples/structure.h"

#include "core/message_log.h"

int Structure::NewReadStructure(std::ifstream& is, ProfileSettings& project_profile, Samples&, int& counter,
                                my_string& line, bool& structure_name_seen, bool& nb_groups_seen,
                                bool& individual_level_seen, bool& group_seen) {
  profile = project_profile;
  while (!is.fail() && !is.bad()) {
    line.getline(is);
    ++counter;
    line.strip_comment();
    my_string upper = line;
    upper.to_upper();
    if (upper.contains("[MANTEL]")) return 1;
    if (upper.contains("STRUCTURENAME")) {
      structure_name_seen = true;
    } else if (upper.contains("NBGROUPS")) {
      nb_groups_seen = true;
    } else if (upper.contains("INDIVIDUALLEVEL")) {
      individual_level_seen = true;
      *log_stream << "\tWarning: Keyword \"IndividualLevel\" defined on line " << counter
                  << " is obsolete. Activation of this option is now made through the interface." << std::endl;
    } else if (upper.contains("GROUP")) {
      group_seen = true;
    }
  }
  return 1;
}
