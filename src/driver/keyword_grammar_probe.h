#pragma once

#include <string>

// Whether the project file `path`, which runs could not read because of `problem` (the
// reader's reason, or ""), is written in the older keyword-table grammar: the older
// reader takes it, and the line reader gave no reason of its own, found missing a
// keyword that does stand in the file, or found a line it read neither as a key nor as
// data (the older reader is lenient: a line-grammar file
// with a fault of its own often reads there too, and is not the older grammar).
// The older reader reads into objects of the probe's own, with a data type and locus
// separator of its own: nothing of the probe reaches the log, the result file, the
// current project's path, the process-wide data type and locus separator or the
// process-wide allele table.
bool reads_in_keyword_grammar(const std::string& path, const std::string& problem);
