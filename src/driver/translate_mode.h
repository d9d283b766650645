#pragma once

#include <istream>

// The run file's "translate" mode, from the line after the mode line: reads the source
// and target format names, the input and output files and the extra lines of the
// GenePop and Moravent sources, opens the log beside the input file and seeds the
// random generator. Conversions between formats are not available in this version:
// the log says so. Returns 0 when there is nothing to convert (same format), else 1.
int run_translate_mode(std::istream& run);
