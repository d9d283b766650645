// Stand-in: the pseudo-Gibbs gametic phase estimation is not part of this build yet.
#include "stats/pop_genetics.h"

void PopGenetics::comp_gam_phase_Gibbs(settings&) {}
