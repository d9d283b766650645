#pragma once

#include "input/settings.h"

class SumStats;

// Composes the summary-line columns of the pass that just ended from what its analyses
// handed over, in the order of the line (docs/summary-line.md), and appends them (the
// column names too when `with_header`) to `line`. `data_type` is the project's
// data-type code.
void compose_summary_pass(SumStats& line, const settings& www, int data_type, bool with_header);

// The linkage families the linkage tables collect in a pass: those whose columns the
// line can take, by the keywords selected (a list of adjacent pairs serves both its
// columns and its mean).
settings::LinkageRequest linkage_families_asked(const SumStats& line);
