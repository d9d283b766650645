// Stand-in: the detection of loci under selection is not part of this build yet; a
// run skips it.
#include "driver/project.h"

void Project::detect_loci_under_selection(bool) {}
