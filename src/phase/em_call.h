#pragma once

#include <functional>

#include "phase/em_kernel.h"

class Population;
class TPhenDB;
class TPopHaploDB;
class settings;

// What the sample-level EM estimates share around their plain kernels.

// The compatible genotypes of every phenotype, their haplotypes entered into
// `haplotypes` (restricted to those a starting database allows when one is given),
// after merging equal phenotypes when the settings ask for it, and with the
// unpolymorphic loci cut from the haplotypes when `compact` is set. The sample must
// have an allele database.
void prepare_em_genotypes(Population& pop, TPhenDB& phenotypes, TPopHaploDB& haplotypes, const settings& www,
                          TPopHaploDB* start, const int* start_loci, const int* compact);

// The individuals (summed counts) of the phenotypes whose genotypes did not fit in
// memory: those the estimate left out.
double left_out_individuals(const TPhenDB& phenotypes);

// The kernel options from the caller's arguments (any may be null) and the sample's
// gene copies; F counts only with inbreeding.
EmOptions em_call_options(const Population& pop, const int* initial_conditions, const int* max_iterations,
                          const double* epsilon, const int* inbreeding, const double* F);

// Advances the progress after a start; true once the run is to stop.
std::function<bool()> em_progress_and_stop(settings& www);

// Hands a kernel's result to the caller: the last start's log-likelihood, the best
// start's F and whether it converged into the phenotype database, the distinct maxima and an estimated F into
// the arguments. Returns the best log-likelihood, or -1000 after a stop.
double em_call_result(TPhenDB& phenotypes, const EmResult& r, int* distinct_maxima, double* F);
