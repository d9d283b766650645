#pragma once

#include <ostream>

class Project;

// The analysis passes of a run that the summary selection asks for (both without one):
// the intra-group pass on the samples pooled group by group, then the population pass,
// with their result sections in `result`.
void run_analysis_passes(Project& project, std::ostream& result);
