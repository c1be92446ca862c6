/*
 * Stores and loads the applied-state documents as JSON text in the app_state table. Typed saves
 * serialize a record and pass the text to one upsert; typed loads go through one template that
 * turns any failure into an empty document. The raw text functions underneath do report database
 * errors, so callers that must tell a missing row from a failed query use those. Each call locks
 * the database by itself, which makes a load followed by a save two separate steps.
 */
#include "install/app_state_documents.h"

#include <algorithm>

#include "core/clock.h"
#include "json/reader.h"
#include "state/app_state.h"

namespace tamber {
namespace {

/// The stored document, or `empty` when there is no row, the query fails or
/// the text does not read: a damaged row must never block an install or a page.
template <class Document>
Document load_document_or(AppState& state, std::string_view key, Document empty) {
  // The first test below covers a failed query, the second a query that worked but found no text.
  const Result<std::optional<std::string>> text = read_app_state_text(state, key);
  if (!text || !*text) return empty;
  JsonRead<Document> document = read_json_text<Document>(**text);
  return document ? std::move(*document) : empty;
}

}  // namespace

Result<std::optional<std::string>> read_app_state_text(AppState& state, std::string_view key) {
  // The lock lives until the function returns, so it covers preparing, stepping and reading the
  // column.
  auto db = state.db.lock();
  Statement statement = TRY(db->prepare("SELECT value_json FROM app_state WHERE key = ?1"));
  statement.bind_all(key);
  // No row is a success holding an empty optional, distinct from the error that TRY passes up.
  if (!TRY(statement.step())) return std::optional<std::string>();
  return statement.column_optional_text(0);
}

Result<void> write_app_state_text(AppState& state, std::string_view key, std::string_view text) {
  // Taken before the lock, so reading the clock does not lengthen the time it is held.
  const std::string now = current_timestamp(*state.clock);
  auto db = state.db.lock();
  // One statement both inserts and replaces, so no separate existence check is needed; excluded
  // names the row that was to be inserted.
  Statement statement = TRY(db->prepare(
      "INSERT INTO app_state (key, value_json, updated_at) VALUES (?1, ?2, ?3) "
      "ON CONFLICT(key) DO UPDATE SET value_json = excluded.value_json, updated_at = excluded.updated_at"));
  statement.bind_all(key, text, now);
  return statement.run();
}

Result<void> delete_app_state_document(AppState& state, std::string_view key) {
  auto db = state.db.lock();
  Statement statement = TRY(db->prepare("DELETE FROM app_state WHERE key = ?1"));
  statement.bind_all(key);
  return statement.run();
}

AppThemeState load_app_theme_state(AppState& state) {
  return load_document_or(state, kAppThemeDocument, AppThemeState{});
}

DesktopLayerState load_desktop_layer_state(AppState& state) {
  return load_document_or(state, kDesktopLayerDocument, DesktopLayerState{});
}

StagedLibrary load_staged_library(AppState& state) {
  return load_document_or(state, kStagedLibraryDocument, StagedLibrary{});
}

Result<void> save_app_theme_state(AppState& state, const AppThemeState& theme) {
  // The text is complete before write_app_state_text is entered, so serializing happens outside
  // the lock.
  return write_app_state_text(state, kAppThemeDocument, serialize_app_theme_state(theme));
}

Result<void> save_desktop_layer_state(AppState& state, const DesktopLayerState& layer) {
  return write_app_state_text(state, kDesktopLayerDocument, serialize_desktop_layer_state(layer));
}

Result<void> save_staged_library_document(AppState& state, const StagedLibrary& library) {
  return write_app_state_text(state, kStagedLibraryDocument, serialize_staged_library(library));
}

Result<void> save_sandbox_wallpaper(AppState& state, std::string_view path_text) {
  // The column holds JSON, so the path is quoted and escaped rather than stored raw: each
  // backslash of a Windows path is doubled in the text.
  return write_app_state_text(state, kSandboxWallpaperDocument, write_json_text(std::string(path_text)));
}

// Edits its own copy and stores nothing; the caller must save the result. An id that is not
// present leaves the list unchanged, and overlays with the same id stay.
DesktopLayerState remove_active_widget(DesktopLayerState layer, std::string_view component_id) {
  std::erase_if(layer.widgets, [&](const ActiveWidget& widget) { return widget.component_id == component_id; });
  return layer;
}
DesktopLayerState remove_active_overlay(DesktopLayerState layer, std::string_view component_id) {
  std::erase_if(layer.overlays, [&](const ActiveOverlay& overlay) { return overlay.component_id == component_id; });
  return layer;
}

}  // namespace tamber
