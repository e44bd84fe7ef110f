#pragma once

#include <functional>

#include "dosfs/dos_error.h"

namespace korvax::testing {

// The DOS error number an operation ends with, or 0 when it ends without one.
inline int DosCodeOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const DosError& e) {
    return e.Code();
  }
  return 0;
}

}  // namespace korvax::testing
