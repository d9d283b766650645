#pragma once

#include <array>
#include <cstddef>

// Where a run spends its time, for the benchmarks: a PhaseScope adds the time spent
// while it is the innermost open scope to its phase, so nested scopes split the time
// between them and nothing counts twice. Nothing in the program prints these times.
enum class Phase { read, input_copy, allele_database, locus_tables, distances, statistics, result_writing };
constexpr std::size_t phase_count = 7;

// "read", "input copy", ... in the order of the enumeration.
const char* phase_name(Phase phase);

class PhaseScope {
 public:
  explicit PhaseScope(Phase phase);
  ~PhaseScope();
  PhaseScope(const PhaseScope&) = delete;
  PhaseScope& operator=(const PhaseScope&) = delete;

 private:
  Phase enclosing_;
  bool had_enclosing_;
};

// Seconds per phase since the last reset.
const std::array<double, phase_count>& phase_seconds();
void reset_phase_seconds();
