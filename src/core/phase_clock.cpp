/*
 * Charges steady-clock time to the innermost open phase. Scopes share one current phase and one
 * last mark, so they must close in the reverse order of opening.
 */
#include "core/phase_clock.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

std::array<double, phase_count> seconds{};
Clock::time_point last_mark;
Phase current = Phase::read;
bool in_a_phase = false;

// Adds the time since the last mark to the current phase.
void mark() {
  const Clock::time_point now = Clock::now();
  if (in_a_phase) seconds[static_cast<std::size_t>(current)] += std::chrono::duration<double>(now - last_mark).count();
  last_mark = now;
}

}  // namespace

const char* phase_name(Phase phase) {
  static constexpr const char* names[phase_count] = {"read",      "input copy", "allele database", "per-locus tables",
                                                     "distances", "statistics", "result writing"};
  return names[static_cast<std::size_t>(phase)];
}

PhaseScope::PhaseScope(Phase phase) : enclosing_(current), had_enclosing_(in_a_phase) {
  // Time up to here belongs to the enclosing phase, so it is booked before current changes.
  mark();
  current = phase;
  in_a_phase = true;
}

PhaseScope::~PhaseScope() {
  mark();
  current = enclosing_;
  in_a_phase = had_enclosing_;
}

const std::array<double, phase_count>& phase_seconds() { return seconds; }

// The last mark stays, so an open scope later adds time from before the reset.
void reset_phase_seconds() { seconds.fill(0.0); }
