#pragma once

#include <ctime>
#include <ostream>
#include <string>

#include "core/my_string.h"

class settings;

// Shared presentation of the per-sample analysis driver: section banners, refusals,
// status updates, timings and batch-row prefixes.

// "\n", a rule of `rule` '=' characters, "\n", the title, the sample name, ")\n",
// the rule again and "\n\n".
void write_section_banner(std::ostream& out, const char* title, const my_string& name, int rule);

// The three-line refusal of an analysis for genotypic data of unknown gametic phase.
void write_unknown_phase_refusal(std::ostream& out, const char* first_line);

// Puts `text` in the status buffer and updates the progress; true when the stop
// flag is then set.
bool status_and_stop(settings& www, const char* text);

// Processor time since `start`, in whole milliseconds.
long driver_ms(std::clock_t start);

// "\"path\"\t\"name\"\t": the first two columns of every batch row.
std::string batch_prefix(const my_string& sample_name);

// Name of a distance method in result lines, and its short name in batch rows.
const char* dna_method_name(int method, const char* other);
const char* dna_method_short_name(int method);
