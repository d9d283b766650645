// Stand-ins: the distance matrix and network output of the structure and the detection
// of loci under selection are not part of this build yet; a run skips them.
#include "driver/project.h"

void Project::output_structure_distances() {}

void Project::detect_loci_under_selection(bool) {}
