// The system that the Win32 conformance suite runs against: the simulated
// Windows API in the Linux test program, the real one in the Windows test
// program (under wine on the build machines). The suite is written once
// against the Win32Api seam; only this door differs.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/win_theme/win32_api.h"

namespace tamber::testing {

struct ConformanceSystem {
  std::unique_ptr<win32::Win32Api> api;
  /// True when the Windows API is wine's, whose gaps the suite skips by name.
  bool under_wine = false;
};

/// A fresh view of the system: for the simulation an empty registry, for
/// Windows the process's own registry.
ConformanceSystem open_conformance_system();

/// Deletes a key under HKEY_CURRENT_USER with everything below it. The seam
/// cannot delete keys, so the suite's scratch key is removed through this.
void remove_registry_tree(ConformanceSystem& system, std::u16string_view path);

}  // namespace tamber::testing
