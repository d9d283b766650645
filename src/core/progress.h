#pragma once

#include <string>

// Progress state of the run: analyses set a status text and advance the counters.
extern double progress_done;   // work done
extern double progress_total;  // estimated total work of the run
extern std::string progress_text;  // current status text

// Set by the command line's "RUN_SILENT": progress is then not even composed.
extern int silent_mode;

// Composes the progress text ("p% : " and the status text); it is shown nowhere.
// Empty while silent_mode is set.
std::string update_progress();
