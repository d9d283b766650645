#pragma once

class SumStats;
class settings;

// Composes the summary-line columns of the pass that just ended from what its analyses
// handed over, in the order of the line (docs/summary-line.md), and appends them (the
// column names too when `with_header`) to `line`. `data_type` is the project's
// data-type code.
void compose_summary_pass(SumStats& line, const settings& www, int data_type, bool with_header);
