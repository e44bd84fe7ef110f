#include "terminal/ending_signals.h"

#include <array>

namespace korvax {
namespace {

constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t pendingSignal = 0;
std::array<struct sigaction, kEndingSignals.size()> previousActions{};

// The mask from before the signals were held: what a sleep lets in.
sigset_t open;
bool held = false;

extern "C" void NoteSignal(int signal) { pendingSignal = signal; }

}  // namespace

// SA_RESTART lets a file access that a signal arrives in finish as if
// nothing had happened.
void CatchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], nullptr, &previousActions[i]);
    if (previousActions[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &action, nullptr);
  }
}

void ReleaseEndingSignals() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], &previousActions[i], nullptr);
  }
}

void HoldSignals(std::initializer_list<int> alsoHeld) {
  sigset_t mask;
  sigemptyset(&mask);
  for (int signal : kEndingSignals) sigaddset(&mask, signal);
  for (int signal : alsoHeld) sigaddset(&mask, signal);
  sigprocmask(SIG_BLOCK, &mask, &open);
  held = true;
}

void LetSignalsIn() {
  if (!held) return;
  sigprocmask(SIG_SETMASK, &open, nullptr);
  held = false;
}

const sigset_t* SignalsLetInWhileSleeping() { return held ? &open : nullptr; }

void ThrowIfSignalled() {
  if (int signal = pendingSignal) throw TerminationRequested{signal};
}

}  // namespace korvax
