// The conformance suite on Linux runs against the simulated Windows API; the
// Windows test program has its own version of this file.
#ifndef _WIN32

#include "support/win32_conformance_system.h"

#include "platform/win_theme/win32_api_simulated.h"

namespace tamber::testing {

ConformanceSystem open_conformance_system() {
  return ConformanceSystem{std::make_unique<win32::SimulatedWin32>(), false};
}

// The simulated registry lives in memory and goes with the system.
void remove_registry_tree(ConformanceSystem&, std::u16string_view) {}

}  // namespace tamber::testing

#endif  // _WIN32
