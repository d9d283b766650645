#pragma once

#include <span>
#include <string>

// The process's one uniform random generator: the subtractive lagged-Fibonacci
// generator (55-entry table, lags 24 and 55, modulus 10^9).

// One value in [0, 1). Re-seeds first when *idum is negative or the generator was never
// seeded, and then sets *idum to 1. Callers that only draw pass a variable holding 1.
double ran3(long* idum);

// out.size() successive ran3 values, the same as that many calls, without the call
// overhead: for the long runs of draws of a simulated ancestral sequence.
void ran3_fill(long* idum, std::span<double> out);

// Seeds the generator for a run. *seed >= 0: seeds from the clock (or from the fixed
// seed of set_ran3_fixed_seed), writes "Random number generator initialized with
// lidum=<seed>" to the log stream and to "randseed.txt". -161803398 <= *seed < 0: seeds
// with *seed. Lower: WARNING and clock seeding. The caller's variable is not changed.
// Why "randseed.txt" could not be written (the system's reason; the file keeps what it
// held), or an empty text.
std::string initialize_ran3(long* seed);

// A uniform integer in [0, n); exactly one draw.
long random_index(long* n);

// Fills v[0] to v[n - 1] with uniform integers in [0, n).
void random_int_vector(int* v, const int& n);

// Test hook: with a negative seed, initialize_ran3(seed >= 0) uses it in place of the
// clock (log line and seed record as usual); 0 switches back to the clock.
void set_ran3_fixed_seed(long seed);
