// Stand-ins: the genetic-structure pass and the detection of loci under selection are
// not part of this build yet; a run skips them.
#include "driver/project.h"

void Project::GenStructCalculations(std::ostream&) {}

void Project::detect_loci_under_selection(bool) {}
