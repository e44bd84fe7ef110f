#pragma once

#include <csignal>
#include <cstdint>

namespace korvax {

// The PC timer ticks 18.2 times a second; the stale-lock wait counts in them.
inline constexpr std::uint32_t kTicksPerSecondTimes10 = 182;

// Ticks since an arbitrary start, from a steady clock that does not wrap at
// midnight as the BIOS count did.
std::uint32_t TimerTicks();
// How long so many ticks last, in milliseconds, rounded up.
int TicksToMilliseconds(std::uint32_t ticks);

// Gives the other programs sharing a lock a moment before the next test,
// with the signal mask letIn while it sleeps (none: the mask as it is).
void PauseBriefly(const sigset_t* letIn = nullptr);

}  // namespace korvax
