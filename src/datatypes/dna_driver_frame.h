#pragma once

#include <ctime>
#include <ostream>
#include <string>

#include "core/my_string.h"

class PopGenetics;
class Population;
class settings;

// Shared presentation of the per-sample analysis driver: section banners, refusals,
// status updates, timings and batch-row prefixes.

// Working state of one driver call.
struct DriverCall {
  DriverCall(settings& w, std::ostream& o) : www(w), out(o) {}
  settings& www;
  std::ostream& out;
  long mask = 0;
  bool checked = false;
  bool identified = false;
  bool phase_known = false;
};

// The identification of the haplotypes, unless it has run in this call.
void ensure_identified(PopGenetics& sample, DriverCall& call);

// The list check and the identification of the haplotypes, each unless it has run in
// this call.
void ensure_haplotypes(PopGenetics& sample, DriverCall& call);

// The closing step of a driver call whose task mask is the AMOVA permutation set-up
// alone: the sample's alleles entered in the shared database, recessive data made
// blank first.
void enter_alleles_for_amova_permutations(PopGenetics& sample, long mask);

// "\n", a rule of `rule` '=' characters, "\n", the title, the sample name, ")\n",
// the rule again and "\n\n".
void write_section_banner(std::ostream& out, const char* title, const my_string& name, int rule);

// The sample banner of a driver call whose task mask selects a within-sample
// analysis (and the sample's anchor and tree-menu link), unless the settings switch
// banners off.
void write_sample_banner(const Population& sample, settings& www, std::ostream& out, long mask);


// The three-line refusal of an analysis for genotypic data of unknown gametic phase.
void write_unknown_phase_refusal(std::ostream& out, const char* first_line);

// With RecessiveAllelesEM set, the two-line notice that molecular diversity cannot be
// computed; true when the section is so refused.
bool molecular_diversity_refused_for_recessive_data(const settings& www, std::ostream& out);

// Puts `text` in the status buffer and updates the progress; true when the stop
// flag is then set.
bool status_and_stop(settings& www, const char* text);

// The log's "done ! (n ms)" line closing a step begun at `start`, after `indent`.
void log_done(std::clock_t start, const char* indent = "\t");

// "Computing BMat ..." in the log after `indent`, then the table that the neutrality
// tests and theta(k) read (PopGenetics::compute_BMat) and the log's done line at the
// same indent; false, with `no_table` in the log instead, when there is no table.
bool compute_bmat_logged(const char* indent, const char* no_table);

// "\"path\"\t\"name\"\t": the first two columns of every batch row.
std::string batch_prefix(const settings& www, const my_string& sample_name);

// Name of a distance method in result lines, and its short name in batch rows.
const char* dna_method_name(int method, const char* other);
const char* dna_method_short_name(int method);
// The same for RFLP data: 1 proportion of difference, any other code the number of
// differences.
const char* rflp_method_name(int method);
const char* rflp_method_short_name(int method);

// Fixed notation at width `width` with `precision` decimals and the decimal point
// shown; the notation and precision stay on the stream. A value that is not a number
// is "N.A." in the same field.
struct Fixed {
  double value;
  int width;
  int precision;
};
std::ostream& operator<<(std::ostream& os, const Fixed& f);

// The distance-matrix task with ComputeConventionalFST: the 0/1 matrix becomes the
// sample's and goes to the sample's ".dis" file in the result folder (removed again
// when no matrix was built); `location` names the driver in the log.
void write_conventional_fst_file(PopGenetics& sample, settings& www, const char* location);
