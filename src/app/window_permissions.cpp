/*
 * Answers whether a page may call a framework command, from a sorted table of area and command
 * pairs built at compile time. A call must pass three tests in turn: the page's origin, the
 * window's label, and a binary search for the exact pair. The search and the compile-time check of
 * the table share one ordering function, so the two cannot drift apart. Nothing here changes at
 * run time.
 */
#include "app/window_permissions.h"

#include <algorithm>

namespace tamber {
namespace {

// The default sets of the nine core areas, the dialog facility's default set,
// four window commands granted on top (minimise, unminimise, focus, dragging)
// and the opener's open-URL command alone, expanded into their commands.
constexpr std::array<PermittedCommand, 100> kPermitted{{
    {"app", "bundle_type"},
    {"app", "identifier"},
    {"app", "name"},
    {"app", "register_listener"},
    {"app", "remove_listener"},
    {"app", "supports_multiple_windows"},
    {"app", "tauri_version"},
    {"app", "version"},
    {"dialog", "message"},
    {"dialog", "open"},
    {"dialog", "save"},
    {"event", "emit"},
    {"event", "emit_to"},
    {"event", "listen"},
    {"event", "unlisten"},
    {"image", "from_bytes"},
    {"image", "from_path"},
    {"image", "new"},
    {"image", "rgba"},
    {"image", "size"},
    {"menu", "append"},
    {"menu", "create_default"},
    {"menu", "get"},
    {"menu", "insert"},
    {"menu", "is_checked"},
    {"menu", "is_enabled"},
    {"menu", "items"},
    {"menu", "new"},
    {"menu", "popup"},
    {"menu", "prepend"},
    {"menu", "remove"},
    {"menu", "remove_at"},
    {"menu", "set_accelerator"},
    {"menu", "set_as_app_menu"},
    {"menu", "set_as_help_menu_for_nsapp"},
    {"menu", "set_as_window_menu"},
    {"menu", "set_as_windows_menu_for_nsapp"},
    {"menu", "set_checked"},
    {"menu", "set_enabled"},
    {"menu", "set_icon"},
    {"menu", "set_text"},
    {"menu", "text"},
    {"opener", "open_url"},
    {"path", "basename"},
    {"path", "dirname"},
    {"path", "extname"},
    {"path", "is_absolute"},
    {"path", "join"},
    {"path", "normalize"},
    {"path", "resolve"},
    {"path", "resolve_directory"},
    {"resources", "close"},
    {"tray", "get_by_id"},
    {"tray", "new"},
    {"tray", "remove_by_id"},
    {"tray", "set_icon"},
    {"tray", "set_icon_as_template"},
    {"tray", "set_icon_with_as_template"},
    {"tray", "set_menu"},
    {"tray", "set_show_menu_on_left_click"},
    {"tray", "set_temp_dir_path"},
    {"tray", "set_title"},
    {"tray", "set_tooltip"},
    {"tray", "set_visible"},
    {"webview", "get_all_webviews"},
    {"webview", "internal_toggle_devtools"},
    {"webview", "webview_position"},
    {"webview", "webview_size"},
    {"window", "activity_name"},
    {"window", "available_monitors"},
    {"window", "current_monitor"},
    {"window", "cursor_position"},
    {"window", "get_all_windows"},
    {"window", "inner_position"},
    {"window", "inner_size"},
    {"window", "internal_toggle_maximize"},
    {"window", "is_always_on_top"},
    {"window", "is_closable"},
    {"window", "is_decorated"},
    {"window", "is_enabled"},
    {"window", "is_focused"},
    {"window", "is_fullscreen"},
    {"window", "is_maximizable"},
    {"window", "is_maximized"},
    {"window", "is_minimizable"},
    {"window", "is_minimized"},
    {"window", "is_resizable"},
    {"window", "is_visible"},
    {"window", "minimize"},
    {"window", "monitor_from_point"},
    {"window", "outer_position"},
    {"window", "outer_size"},
    {"window", "primary_monitor"},
    {"window", "scale_factor"},
    {"window", "scene_identifier"},
    {"window", "set_focus"},
    {"window", "start_dragging"},
    {"window", "theme"},
    {"window", "title"},
    {"window", "unminimize"},
}};

// Orders by area first and by command within an area, so {"app", "version"} comes before
// {"dialog", "message"}. Text compares byte by byte and a prefix comes first: "emit" goes before
// "emit_to".
constexpr bool ordered(const PermittedCommand& a, const PermittedCommand& b) {
  return a.area != b.area ? a.area < b.area : a.command < b.command;
}

// A row added out of place stops the build here instead of making lookups miss. Removing a row
// without lowering the array's size fails too: the empty pair left at the end sorts before
// "window".
static_assert(std::ranges::is_sorted(kPermitted, ordered), "the list is looked up by binary search");

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const PermittedCommand> permitted_framework_commands() { return kPermitted; }

bool framework_command_permitted(std::string_view area, std::string_view command, std::string_view window_label,
                                 PageOrigin origin) {
  // A remote page is refused whatever its window and command.
  if (origin != PageOrigin::Own) return false;
  // The two labels are not in sorted order, so they are searched one by one; the match is exact.
  if (std::ranges::find(kPermittedWindowLabels, window_label) == kPermittedWindowLabels.end()) return false;
  // Area and command must match as a pair: "open_url" is found under "opener" but not under
  // "path".
  return std::binary_search(kPermitted.begin(), kPermitted.end(), PermittedCommand{area, command}, ordered);
}

}  // namespace tamber
