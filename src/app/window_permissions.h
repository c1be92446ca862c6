// Which of the framework's and the facilities' own commands a page may call,
// and from which windows. The list is fixed at build time and never extended;
// the program's own commands are outside it (they go to the dispatcher).
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace tamber {

struct PermittedCommand {
  std::string_view area;     // "window", "dialog", "opener", ...
  std::string_view command;  // "minimize", "open_url", ...
};

/// The windows the list covers, by label; a window created later under one of
/// these labels is covered as soon as it exists.
inline constexpr std::array<std::string_view, 2> kPermittedWindowLabels{"main", "desktop-layer"};

enum class PageOrigin { Own, Remote };

/// The resolved list, ordered by area and command name, the same for both windows.
std::span<const PermittedCommand> permitted_framework_commands();

/// True when the list admits `area`/`command` for a page of `origin` in the
/// window labelled `window_label`.
bool framework_command_permitted(std::string_view area, std::string_view command, std::string_view window_label,
                                 PageOrigin origin);

}  // namespace tamber
