#include "core/stop_signals.h"

#include <pthread.h>

namespace {

constexpr int stop_signal_numbers[] = {SIGTERM, SIGINT, SIGHUP};

// Whether the signal is ignored (nohup ignores SIGHUP, a shell SIGINT in a background
// job): such a signal stops nothing, so a write is not given up for it.
bool ignored(int s) {
  struct sigaction action {};
  return ::sigaction(s, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

StopSignalsHeld::StopSignalsHeld() {
  sigemptyset(&stop_);
  for (const int s : stop_signal_numbers)
    if (!ignored(s)) sigaddset(&stop_, s);
  held_ = ::pthread_sigmask(SIG_BLOCK, &stop_, &before_) == 0;
}

StopSignalsHeld::~StopSignalsHeld() {
  if (held_) ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

bool StopSignalsHeld::stop_came() const {
  sigset_t pending;
  if (::sigpending(&pending) != 0) return false;
  for (const int s : stop_signal_numbers)
    if (sigismember(&stop_, s) == 1 && sigismember(&pending, s) == 1) return true;
  return false;
}
