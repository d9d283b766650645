#pragma once

#include <string>
#include <vector>

class Diagnostics;
class SumStats;

// Settings keys and summary-statistics keywords that nothing reads: misspelled, they
// would silently drop an option or a column. Each is logged as a warning, and the
// call says on standard error that there were some.

// Logs a warning for each settings line with an unknown key (as the settings reader
// names them) and each unknown word of the definitions file that `summary_stats` read,
// and keeps them in the call's diagnostics.
void log_unknown_keys(Diagnostics& diagnostics, const SumStats& summary_stats, const std::string& settings_path,
                      const std::vector<std::string>& unknown_settings_lines);
