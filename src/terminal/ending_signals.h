#pragma once

#include <csignal>
#include <initializer_list>

namespace korvax {

// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the program, but never in the
// middle of a file access. While the terminal is ours they only set a flag,
// and they are held off by the signal mask except while the program sleeps:
// in a key wait, or in a wait for a lock another program holds. A sleep they
// arrive in ends at once, and the wait throws TerminationRequested. Then
// main() gives the terminal back, and the lock guards remove this run's
// locks on the way up to it, so the run ends as after Q, with 128 + n.

// It is no std::exception, so that no handler for ordinary failures can
// swallow it on the way up to main().
struct TerminationRequested {
  int signal;
};

// Catches the ending signals (one the program was started ignoring, as
// under nohup, stays ignored) and gives them back as they were.
void CatchEndingSignals();
void ReleaseEndingSignals();

// Holds the ending signals off, and the others named (a change of the
// terminal's size, a resume), until LetSignalsIn puts the mask back.
void HoldSignals(std::initializer_list<int> alsoHeld);
void LetSignalsIn();

// The mask a sleep lets the held signals in with; none while none are held.
const sigset_t* SignalsLetInWhileSleeping();

// Throws TerminationRequested once an ending signal has arrived.
void ThrowIfSignalled();

}  // namespace korvax
