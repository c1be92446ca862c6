/*
 * Turns undo records into compact JSON text and back, names them for display and tells whether
 * they can still be put back. Reading builds a tree, picks a variant alternative by each object's
 * `kind` and checks the keys that kind needs; a fault is handed up at once, so no partial list
 * gets out. Writing spells the same keys separately, so a key changed on one side has to change on
 * the other. The word tables are looked up by enum value or variant index and must keep the order
 * of those declarations.
 */
#include "snapshots/snapshot_entry.h"

#include <array>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "json/descriptions.h"
#include "json/value.h"
#include "json/writer.h"

namespace tamber {
namespace {

using Json = nlohmann::json;

// Indexed by the numeric value of RestoreStatus: PartiallyRestored is 2 and gives
// "partiallyRestored". parse_restore_status spells the words itself, so a new status needs a
// branch there as well.
constexpr std::array<std::string_view, 4> kRestoreStatusWords{"notRestored", "restored", "partiallyRestored",
                                                              "failed"};
// Indexed by the variant index of SnapshotEntry: an AppStateEntry has index 1 and gives
// "appState". read_entry also passes the list on to describe an unknown kind.
constexpr std::array<std::string_view, 4> kEntryKinds{"wallpaper", "appState", "createdDirectory", "platformTheme"};

JsonReadError read_fault(std::string description) { return JsonReadError{std::move(description), 0, 0}; }

// The readers below work on a tree read with repeated keys refused, so every
// object here already has each key once.
const Json* member(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  // A null pointer means the key is missing; a key holding JSON null gives a pointer to that null
  // value, so callers can tell the two apart. The pointer leads into the tree and is valid only as
  // long as the tree is.
  return found == object.end() ? nullptr : &*found;
}

template <class T>
JsonRead<T> required(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (value == nullptr) return std::unexpected(read_fault(fmt::format("missing field `{}`", key)));
  return read_json_value<T>(*value);
}

// Only a missing key is accepted here without a look at its type; a present value still has to
// read as an optional text, or the fault goes up.
JsonRead<std::optional<std::string>> optional_text(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (value == nullptr) return std::optional<std::string>{};
  return read_json_value<std::optional<std::string>>(*value);
}

JsonRead<ThemeRestore> read_theme_restore(const Json& value) {
  if (!value.is_object()) return std::unexpected(read_fault(json_invalid_type(value, "struct ThemeRestore")));
  ThemeRestore restore;
  auto platform = required<Platform>(value, "platform");
  if (!platform) return std::unexpected(platform.error());
  auto aspect = required<ThemeAspect>(value, "aspect");
  if (!aspect) return std::unexpected(aspect.error());
  auto summary = required<std::string>(value, "summary");
  if (!summary) return std::unexpected(summary.error());
  // `data` only has to be present: its type is not checked here, and it is kept as a JSON value.
  const Json* data = member(value, "data");
  if (data == nullptr) return std::unexpected(read_fault("missing field `data`"));
  restore.platform = *platform;
  restore.aspect = *aspect;
  restore.summary = std::move(*summary);
  restore.data = BoxedJson(*data);
  return restore;
}

JsonRead<SnapshotEntry> read_entry(const Json& object) {
  if (!object.is_object()) return std::unexpected(read_fault(json_invalid_type(object, "struct SnapshotEntry")));
  // `kind` comes first because it decides which other keys are required. For example,
  // {"kind":"appState","key":"appTheme"} gives an AppStateEntry without previous text, while the
  // same object without "key" fails with "missing field `key`".
  auto kind = required<std::string>(object, "kind");
  if (!kind) return std::unexpected(kind.error());
  if (*kind == "wallpaper") {
    auto original = optional_text(object, "originalPath");
    if (!original) return std::unexpected(original.error());
    auto backup = optional_text(object, "backupPath");
    if (!backup) return std::unexpected(backup.error());
    return WallpaperEntry{std::move(*original), std::move(*backup)};
  }
  if (*kind == "appState") {
    auto key = required<std::string>(object, "key");
    if (!key) return std::unexpected(key.error());
    auto previous = optional_text(object, "previousJson");
    if (!previous) return std::unexpected(previous.error());
    return AppStateEntry{std::move(*key), std::move(*previous)};
  }
  if (*kind == "createdDirectory") {
    auto path = required<std::string>(object, "path");
    if (!path) return std::unexpected(path.error());
    auto label = required<std::string>(object, "label");
    if (!label) return std::unexpected(label.error());
    return CreatedDirectoryEntry{std::move(*path), std::move(*label)};
  }
  if (*kind == "platformTheme") {
    const Json* restore = member(object, "restore");
    if (restore == nullptr) return std::unexpected(read_fault("missing field `restore`"));
    auto theme = read_theme_restore(*restore);
    if (!theme) return std::unexpected(theme.error());
    return PlatformThemeEntry{std::move(*theme)};
  }
  return std::unexpected(read_fault(unknown_variant_description(*kind, kEntryKinds)));
}

bool names_file(const std::optional<std::string>& path) {
  if (!path) return false;
  std::error_code error;
  // With the error code argument a file system error does not throw but answers false, so a path
  // that cannot be examined counts as no file. A folder at that path answers false too.
  return std::filesystem::is_regular_file(std::filesystem::path(*path), error);
}

}  // namespace

std::span<const std::string_view> json_words(std::type_identity<RestoreStatus>) { return kRestoreStatusWords; }

// There is no range check: the status must be one of the four enumerators, or the index runs past
// the table.
std::string_view restore_status_text(RestoreStatus status) { return kRestoreStatusWords[static_cast<std::size_t>(status)]; }

RestoreStatus parse_restore_status(std::string_view text) {
  if (text == "restored") return RestoreStatus::Restored;
  if (text == "partiallyRestored") return RestoreStatus::PartiallyRestored;
  if (text == "failed") return RestoreStatus::Failed;
  return RestoreStatus::NotRestored;
}

std::string_view snapshot_entry_kind(const SnapshotEntry& entry) { return kEntryKinds[entry.index()]; }

// An alternative without a branch here would be written with its `kind` alone, so a new one needs
// a branch both here and in read_entry.
void write_snapshot_entry(JsonWriter& writer, const SnapshotEntry& entry) {
  writer.begin_object();
  writer.member("kind", snapshot_entry_kind(entry));
  if (const auto* wallpaper = std::get_if<WallpaperEntry>(&entry)) {
    writer.member("originalPath", wallpaper->original_path);
    writer.member("backupPath", wallpaper->backup_path);
  } else if (const auto* app_state = std::get_if<AppStateEntry>(&entry)) {
    writer.member("key", app_state->key);
    writer.member("previousJson", app_state->previous_json);
  } else if (const auto* directory = std::get_if<CreatedDirectoryEntry>(&entry)) {
    writer.member("path", directory->path);
    writer.member("label", directory->label);
  } else if (const auto* theme = std::get_if<PlatformThemeEntry>(&entry)) {
    writer.key("restore");
    writer.begin_object();
    writer.member("platform", json_word(theme->restore.platform));
    writer.member("aspect", json_word(theme->restore.aspect));
    writer.member("summary", theme->restore.summary);
    writer.key("data");
    write_json_value(writer, theme->restore.data.get());
    writer.end_object();
  }
  writer.end_object();
}

// An empty list gives `[]`, which parse_snapshot_entries_json reads back as an empty list and not
// as a fault.
std::string serialize_snapshot_entries(const std::vector<SnapshotEntry>& entries) {
  std::string out;
  JsonWriter writer(out);
  writer.begin_array();
  for (const SnapshotEntry& entry : entries) write_snapshot_entry(writer, entry);
  writer.end_array();
  return out;
}

JsonRead<std::vector<SnapshotEntry>> parse_snapshot_entries_json(std::string_view text) {
  auto tree = parse_json_value(text, RepeatedKeys::Refuse);
  if (!tree) return std::unexpected(tree.error());
  if (!tree->is_array()) return std::unexpected(read_fault(json_invalid_type(*tree, "a sequence")));
  std::vector<SnapshotEntry> entries;
  entries.reserve(tree->size());
  // Array order becomes entry order. If the third of four objects is faulty, the two already read
  // are dropped with the vector and only the fault is returned.
  for (const Json& object : *tree) {
    auto entry = read_entry(object);
    if (!entry) return std::unexpected(entry.error());
    entries.push_back(std::move(*entry));
  }
  return entries;
}

JsonRead<std::vector<std::string>> parse_string_list_json(std::string_view text) {
  return read_json_text<std::vector<std::string>>(text);
}

std::string snapshot_entry_label(const SnapshotEntry& entry) {
  if (std::holds_alternative<WallpaperEntry>(entry)) return "Desktop wallpaper";
  if (const auto* app_state = std::get_if<AppStateEntry>(&entry)) {
    if (app_state->key == "stagedLibrary") return "Cursor, sound and icon library";
    if (app_state->key == "desktopLayer") return "Desktop layer widgets and overlays";
    if (app_state->key == "appTheme") return "Tamber colours and fonts";
    // A document key without a name of its own is shown as it is stored: "other" becomes "Saved
    // state: other".
    return fmt::format("Saved state: {}", app_state->key);
  }
  if (const auto* directory = std::get_if<CreatedDirectoryEntry>(&entry)) return directory->label;
  // std::get throws for any other alternative, so this line relies on the three kinds above having
  // returned already.
  return std::get<PlatformThemeEntry>(entry).restore.summary;
}

bool snapshot_entry_intact(const SnapshotEntry& entry) {
  const auto* wallpaper = std::get_if<WallpaperEntry>(&entry);
  if (wallpaper == nullptr) return true;
  // With neither path there is no picture to put back; the undo is to clear the wallpaper, which
  // needs no file.
  if (!wallpaper->original_path && !wallpaper->backup_path) return true;
  // One usable file is enough. If the original was deleted but the backup is there, the entry is
  // intact, and the original is not even looked at.
  return names_file(wallpaper->backup_path) || names_file(wallpaper->original_path);
}

}  // namespace tamber
