#pragma once

#include <istream>

class Project;

// The run file's "translate" mode, from the line after the mode line: reads the source
// and target format names, the input and output files and the extra lines of the
// GenePop and Moravent sources, opens the log beside the input file, seeds the random
// generator and converts the input file into the output file through an intermediate
// project text, read on the call's `project`. Returns 0 when the file was converted, 1
// when the conversion was refused or failed (also for the same format on both sides):
// the log says why and ends with "Error during run of" and the input file, the call's
// diagnostics keep the reason with the log's path for its caller, and the output file
// is left as it was.
int run_translate_mode(std::istream& run, Project& project);
