// The undo records of a snapshot and their stored JSON form. A snapshot keeps
// an ordered list of SnapshotEntry, one per thing an install touched; the list
// lives as one compact JSON array in the row's `entries_json`. Reading is
// lenient where stored rows may differ (`kind` anywhere in an object, unknown
// keys ignored, optional texts missing or null) and strict where a guess would
// restore the wrong thing (a repeated key, an unknown kind, a missing or
// mistyped required key make the whole list unreadable).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "json/read_error.h"
#include "platform/theme_restore.h"

namespace tamber {

class JsonWriter;

/// The desktop wallpaper in use before the install, and its copy in the
/// snapshot's folder.
struct WallpaperEntry {
  std::optional<std::string> original_path;
  std::optional<std::string> backup_path;
  friend bool operator==(const WallpaperEntry&, const WallpaperEntry&) = default;
};

/// An `app_state` document's stored text before the install; none when the
/// table had no row for the key.
struct AppStateEntry {
  std::string key;
  std::optional<std::string> previous_json;
  friend bool operator==(const AppStateEntry&, const AppStateEntry&) = default;
};

/// A folder the install created in Tamber's library.
struct CreatedDirectoryEntry {
  std::string path;
  std::string label;
  friend bool operator==(const CreatedDirectoryEntry&, const CreatedDirectoryEntry&) = default;
};

/// A change the platform object made to the system.
struct PlatformThemeEntry {
  ThemeRestore restore;
  friend bool operator==(const PlatformThemeEntry&, const PlatformThemeEntry&) = default;
};

/// One undo record; the alternatives are in the order of their kinds.
using SnapshotEntry = std::variant<WallpaperEntry, AppStateEntry, CreatedDirectoryEntry, PlatformThemeEntry>;

/// "notRestored", "restored", "partiallyRestored", "failed".
enum class RestoreStatus { NotRestored, Restored, PartiallyRestored, Failed };
std::span<const std::string_view> json_words(std::type_identity<RestoreStatus>);
std::string_view restore_status_text(RestoreStatus status);
/// Exact comparison; every text but the three others reads as NotRestored.
RestoreStatus parse_restore_status(std::string_view text);

/// "wallpaper", "appState", "createdDirectory", "platformTheme".
std::string_view snapshot_entry_kind(const SnapshotEntry& entry);

/// The compact JSON array of the entries, `kind` first in each object and
/// every key written (null for an absent text).
std::string serialize_snapshot_entries(const std::vector<SnapshotEntry>& entries);
/// Writes one entry object.
void write_snapshot_entry(JsonWriter& writer, const SnapshotEntry& entry);
/// Reads a stored entry list; the first fault makes the whole list unreadable.
JsonRead<std::vector<SnapshotEntry>> parse_snapshot_entries_json(std::string_view text);
/// Reads a JSON array of texts (`components_json`, `log_json`).
JsonRead<std::vector<std::string>> parse_string_list_json(std::string_view text);

/// The entry's name everywhere it is shown: listings, restore outcomes, plans.
std::string snapshot_entry_label(const SnapshotEntry& entry);

/// Whether the entry can still be put back: a wallpaper entry needs its copy or
/// its original image to be a file, unless it names neither; other kinds always
/// can. Asks the file system each time.
bool snapshot_entry_intact(const SnapshotEntry& entry);

}  // namespace tamber
