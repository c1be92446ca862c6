// The registry write engine: every Windows theming change is a list of
// per-user registry values. Before writing, the engine captures what each
// value held, so that the change can be undone from a snapshot; afterwards it
// sends the one notification that makes Windows reload the setting. The same
// engine writes captured values back.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "core/result.h"
#include "platform/theme_platform.h"
#include "platform/win_theme/registry_values.h"
#include "platform/win_theme/win32_api.h"

namespace tamber {

/// Whether a Windows error says that the registry itself cannot be read (its
/// file is damaged or cannot be read whole), so no value in it can be told.
bool is_unreadable_registry(std::uint32_t status);

/// Filesystem "The Windows registry could not be read. " and the system's text
/// for `status` (which names the file, for the simulated registry).
AppError unreadable_registry_error(win32::Win32Api& api, std::uint32_t status, std::string detail);

/// What a value holds now; absent when its key or the value cannot be read.
RegVal capture_registry_value(win32::Win32Api& api, std::string_view path, std::string_view name);

/// Sets the value (creating missing keys) or, for absent, deletes it. Fails
/// with Filesystem "A Windows personalization setting could not be opened."
/// or "... could not be written."; a value or key already missing is no
/// failure of a deletion, any other refusal is.
Result<void> write_registry_value(win32::Win32Api& api, const RegWrite& write);

/// Tells Windows to reload what the values changed. Never fails.
void run_registry_post_action(win32::Win32Api& api, RegistryPostAction action);

/// Captures every target, hands the undo record of the whole list to
/// `before_writes` (when given; its error stops the change, nothing written),
/// then writes the list in order and runs the post action. At the first
/// failing write it stops: the failure carries the error and, as `partial`,
/// the undo record of the writes attempted so far (the failing one included),
/// and the post action does not run. A registry that cannot be read at all
/// (is_unreadable_registry) stops the change before its capture is handed on.
std::expected<ThemeRestore, ThemeChangeFailure> apply_registry_writes(win32::Win32Api& api, ThemeAspect aspect,
                                                                      std::string summary,
                                                                      std::vector<RegWrite> writes,
                                                                      RegistryPostAction post,
                                                                      const BeforeThemeWrites& before_writes = {});

/// Writes a captured record back in stored order, then runs its post action.
/// Stops at the first failure (the post action does not run).
Result<void> write_back_registry(win32::Win32Api& api, const WinRestore& restore);

}  // namespace tamber
