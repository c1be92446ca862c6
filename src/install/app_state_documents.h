// The applied-state documents: what Tamber applies by itself rather than
// through Windows, kept as compact JSON documents in the `app_state` table, one
// row per key. "appTheme" holds the colours and fonts inside Tamber,
// "desktopLayer" the widgets and overlays of the desktop layer, "stagedLibrary"
// the cursor, sound and icon sets copied into Tamber's library, and
// "sandboxWallpaper" the path of the wallpaper prepared in Safe Simulation Mode.
//
// Loading never fails: no row, a database failure or a text that does not read
// gives the empty document, silently, so a damaged row never blocks an install
// or a page; the next save replaces it. Reading is strict: a key given twice,
// a missing required key or anything after the document makes the whole text
// unreadable; keys a record does not know are skipped.
//
// Every operation takes the database lock itself: call them with it free.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/result.h"
#include "json/read_error.h"
#include "json/record.h"
#include "manifest/model.h"

namespace tamber {

struct AppState;

inline constexpr std::string_view kAppThemeDocument = "appTheme";
inline constexpr std::string_view kDesktopLayerDocument = "desktopLayer";
inline constexpr std::string_view kStagedLibraryDocument = "stagedLibrary";
inline constexpr std::string_view kSandboxWallpaperDocument = "sandboxWallpaper";

// --- the records -------------------------------------------------------------

/// The colours and fonts applied inside Tamber; both null in the empty document.
struct AppThemeState {
  std::optional<AccentPalette> palette;
  std::optional<TypographyPreset> typography;
  friend bool operator==(const AppThemeState&, const AppThemeState&) = default;
};

struct ActiveWidget {
  std::string component_id;
  std::string title;  // the title of the step that activated it
  WidgetConfig config;
  friend bool operator==(const ActiveWidget&, const ActiveWidget&) = default;
};

struct ActiveOverlay {
  std::string component_id;
  std::string title;
  OverlayConfig config;
  friend bool operator==(const ActiveOverlay&, const ActiveOverlay&) = default;
};

/// What the desktop layer shows. A component id occurs at most once per list.
struct DesktopLayerState {
  std::optional<std::string> pack_id;  // kept for the format; nothing reads it
  std::vector<ActiveWidget> widgets;   // in the order added
  std::vector<ActiveOverlay> overlays;
  friend bool operator==(const DesktopLayerState&, const DesktopLayerState&) = default;
};

enum class StagedKind : std::uint8_t { Cursors, Sounds, Icons };
/// "cursors", "sounds", "icons".
std::span<const std::string_view> json_words(std::type_identity<StagedKind>);

struct StagedEntry {
  std::string pack_id;
  std::string pack_name;
  StagedKind kind = StagedKind::Cursors;
  std::vector<std::string> items;  // "{label} -> {file name}", binding order
  bool sandboxed = true;
  std::string staged_at;
  friend bool operator==(const StagedEntry&, const StagedEntry&) = default;
};

/// The sets in Tamber's library; at most one entry per pack id and kind.
struct StagedLibrary {
  std::vector<StagedEntry> entries;
  friend bool operator==(const StagedLibrary&, const StagedLibrary&) = default;
};

// Keys in the order written: palette, typography (both always, null when
// absent); packId (always, null), widgets, overlays; componentId, title,
// config; entries; packId, packName, kind, items, sandboxed, stagedAt.
const JsonRecord<AppThemeState>& json_record(std::type_identity<AppThemeState>);
const JsonRecord<ActiveWidget>& json_record(std::type_identity<ActiveWidget>);
const JsonRecord<ActiveOverlay>& json_record(std::type_identity<ActiveOverlay>);
const JsonRecord<DesktopLayerState>& json_record(std::type_identity<DesktopLayerState>);
const JsonRecord<StagedEntry>& json_record(std::type_identity<StagedEntry>);
const JsonRecord<StagedLibrary>& json_record(std::type_identity<StagedLibrary>);

// --- the codecs ----------------------------------------------------------------

/// The compact JSON texts the table stores and the commands answer.
std::string serialize_app_theme_state(const AppThemeState& theme);
std::string serialize_desktop_layer_state(const DesktopLayerState& layer);
std::string serialize_staged_library(const StagedLibrary& library);
/// The compact forms of a widget and an overlay: settings (and every object
/// in them) in ascending byte order of their keys; no `font` when none is named.
std::string serialize_widget_config(const WidgetConfig& widget);
std::string serialize_overlay_config(const OverlayConfig& overlay);

/// The strict readers of stored texts, with the reader's error.
JsonRead<AppThemeState> parse_app_theme_state(std::string_view text);
JsonRead<DesktopLayerState> parse_desktop_layer_state(std::string_view text);
JsonRead<StagedLibrary> parse_staged_library(std::string_view text);

// --- stored text, for snapshots -----------------------------------------------

/// The stored text of a document; none when there is no row. Fails with the
/// database error.
Result<std::optional<std::string>> read_app_state_text(AppState& state, std::string_view key);
/// Upserts the row with the text as given and the current time.
Result<void> write_app_state_text(AppState& state, std::string_view key, std::string_view text);
/// Deletes the row; no row is no failure.
Result<void> delete_app_state_document(AppState& state, std::string_view key);

// --- typed loads and saves ---------------------------------------------------

/// The stored document, or the empty one. Never fails, never logs.
AppThemeState load_app_theme_state(AppState& state);
DesktopLayerState load_desktop_layer_state(AppState& state);
StagedLibrary load_staged_library(AppState& state);

/// Writes the document whole; a database failure is the database error and
/// leaves the stored text as it was.
Result<void> save_app_theme_state(AppState& state, const AppThemeState& theme);
Result<void> save_desktop_layer_state(AppState& state, const DesktopLayerState& layer);
Result<void> save_staged_library_document(AppState& state, const StagedLibrary& library);
/// "sandboxWallpaper": the path text as a JSON string.
Result<void> save_sandbox_wallpaper(AppState& state, std::string_view path_text);

/// The state without widgets (overlays) of that component.
DesktopLayerState remove_active_widget(DesktopLayerState layer, std::string_view component_id);
DesktopLayerState remove_active_overlay(DesktopLayerState layer, std::string_view component_id);

}  // namespace tamber
