// Stand-ins: the genetic-structure pass, the detection of loci under selection and the
// merging of haplotype definitions are not part of this build yet; a run skips them.
#include "driver/project.h"

void Project::GenStructCalculations(std::ostream&) {}

void Project::detect_loci_under_selection(bool) {}

void Project::eliminate_redond_haplodef() {}
