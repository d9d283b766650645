#include "core/stop_signals.h"

#include <pthread.h>

namespace {

constexpr int stop_signal_numbers[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

StopSignalsHeld::StopSignalsHeld() {
  sigset_t stop;
  sigemptyset(&stop);
  for (const int s : stop_signal_numbers) sigaddset(&stop, s);
  held_ = ::pthread_sigmask(SIG_BLOCK, &stop, &before_) == 0;
}

StopSignalsHeld::~StopSignalsHeld() {
  if (held_) ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

bool StopSignalsHeld::stop_came() const {
  sigset_t pending;
  if (::sigpending(&pending) != 0) return false;
  for (const int s : stop_signal_numbers)
    if (sigismember(&pending, s) == 1) return true;
  return false;
}
