// Stand-in: the linkage-disequilibrium estimation for unknown gametic phase is not part of this build yet.
#include "popdata/population.h"

void Population::calc_all_link_des(std::ostream&, TPhenDB&, settings&, int, long, int, double) {}
