/*
 * Counts time in PC timer ticks from the steady clock, turns ticks back into milliseconds, and
 * sleeps 5 ms between two looks at a shared lock.
 */
#include "dosfs/timer.h"

#include <poll.h>

#include <chrono>

namespace korvax {

std::uint32_t TimerTicks() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<std::uint32_t>(ms * kTicksPerSecondTimes10 / 10000);
}

int TicksToMilliseconds(std::uint32_t ticks) {
  // One tick is 10000 / 182 = 54.9 ms and gives 55, so a wait is never cut short.
  return static_cast<int>((static_cast<std::uint64_t>(ticks) * 10000 + kTicksPerSecondTimes10 - 1) /
                          kTicksPerSecondTimes10);
}

void PauseBriefly(const sigset_t* letIn) {
  const timespec moment{0, 5'000'000};
  ppoll(nullptr, 0, &moment, letIn);
}

}  // namespace korvax
