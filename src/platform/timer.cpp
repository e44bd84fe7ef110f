/*
 * Counts time in ticks from a steady clock and turns ticks into milliseconds.
 */
#include "platform/timer.h"

#include <chrono>
#include <thread>

namespace korvax {

std::uint32_t TimerTicks() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // The count wraps at 32 bits, so compare readings by unsigned subtraction.
  return static_cast<std::uint32_t>(ms * kTicksPerSecondTimes10 / 10000);
}

int TicksToMilliseconds(std::uint32_t ticks) {
  // A part of a millisecond rounds up.
  return static_cast<int>((static_cast<std::uint64_t>(ticks) * 10000 + kTicksPerSecondTimes10 - 1) /
                          kTicksPerSecondTimes10);
}

void PauseBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

}  // namespace korvax
