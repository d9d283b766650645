// Stand-in: the gametic phase estimation (EM and pseudo-Gibbs) is not part of this build yet.
#include "stats/pop_genetics.h"

void PopGenetics::comp_gam_phase_EM(settings&) {}

void PopGenetics::comp_gam_phase_Gibbs(settings&) {}
