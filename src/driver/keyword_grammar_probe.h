#pragma once

#include <string>

// Whether the project file `path` reads in the older keyword-table grammar, which runs
// do not read: a run that cannot read a project says so when it does. Nothing of the
// probe reaches the log, the result file, the current project's path or the
// process-wide data type and locus separator.
bool reads_in_keyword_grammar(const std::string& path);
