#pragma once

#include <signal.h>

// Why a write ended early when a stop signal came while it was held back.
inline constexpr const char* stopped_by_signal = "a signal stopped the call while it wrote";

// Holds back the signals that stop a call (SIGTERM, as a scheduler sends at a time
// limit; SIGINT; SIGHUP) while it lives: one that comes meanwhile waits, and stops the
// call when the outermost hold ends, so that the call can first take back a text the
// signal would have cut. A signal the caller ignores stays ignored: it is not held.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  // Lets a waiting stop signal through, unless a hold around this one goes on.
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

  // Whether a stop signal waits.
  bool stop_came() const;

 private:
  sigset_t stop_;  // the stop signals held: those not ignored
  sigset_t before_;
  bool held_ = false;
};
