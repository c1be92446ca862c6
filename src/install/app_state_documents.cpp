#include "install/app_state_documents.h"

#include <algorithm>
#include <array>

#include "core/clock.h"
#include "json/reader.h"
#include "store/app_state.h"

namespace tamber {
namespace {

constexpr std::array<std::string_view, 3> kStagedKindWords{"cursors", "sounds", "icons"};

constexpr auto kAppThemeFields = json_fields<AppThemeState>({
    json_field<&AppThemeState::palette>("palette", Presence::Optional, Omit::Never),
    json_field<&AppThemeState::typography>("typography", Presence::Optional, Omit::Never),
});

constexpr auto kActiveWidgetFields = json_fields<ActiveWidget>({
    json_field<&ActiveWidget::component_id>("componentId", Presence::Required),
    json_field<&ActiveWidget::title>("title", Presence::Required),
    json_field<&ActiveWidget::config>("config", Presence::Required),
});

constexpr auto kActiveOverlayFields = json_fields<ActiveOverlay>({
    json_field<&ActiveOverlay::component_id>("componentId", Presence::Required),
    json_field<&ActiveOverlay::title>("title", Presence::Required),
    json_field<&ActiveOverlay::config>("config", Presence::Required),
});

constexpr auto kDesktopLayerFields = json_fields<DesktopLayerState>({
    json_field<&DesktopLayerState::pack_id>("packId", Presence::Optional, Omit::Never),
    json_field<&DesktopLayerState::widgets>("widgets", Presence::Default),
    json_field<&DesktopLayerState::overlays>("overlays", Presence::Default),
});

constexpr auto kStagedEntryFields = json_fields<StagedEntry>({
    json_field<&StagedEntry::pack_id>("packId", Presence::Required),
    json_field<&StagedEntry::pack_name>("packName", Presence::Required),
    json_field<&StagedEntry::kind>("kind", Presence::Required),
    json_field<&StagedEntry::items>("items", Presence::Required),
    json_field<&StagedEntry::sandboxed>("sandboxed", Presence::Required),
    json_field<&StagedEntry::staged_at>("stagedAt", Presence::Required),
});

constexpr auto kStagedLibraryFields = json_fields<StagedLibrary>({
    json_field<&StagedLibrary::entries>("entries", Presence::Default),
});

/// The stored document, or `empty` when there is no row, the query fails or
/// the text does not read: a damaged row must never block an install or a page.
template <class Document>
Document load_document_or(AppState& state, std::string_view key, Document empty) {
  const Result<std::optional<std::string>> text = read_app_state_text(state, key);
  if (!text || !*text) return empty;
  JsonRead<Document> document = read_json_text<Document>(**text);
  return document ? std::move(*document) : empty;
}

}  // namespace

std::span<const std::string_view> json_words(std::type_identity<StagedKind>) { return kStagedKindWords; }

const JsonRecord<AppThemeState>& json_record(std::type_identity<AppThemeState>) {
  static constexpr JsonRecord<AppThemeState> record{"AppThemeState", kAppThemeFields};
  return record;
}
const JsonRecord<ActiveWidget>& json_record(std::type_identity<ActiveWidget>) {
  static constexpr JsonRecord<ActiveWidget> record{"ActiveWidget", kActiveWidgetFields};
  return record;
}
const JsonRecord<ActiveOverlay>& json_record(std::type_identity<ActiveOverlay>) {
  static constexpr JsonRecord<ActiveOverlay> record{"ActiveOverlay", kActiveOverlayFields};
  return record;
}
const JsonRecord<DesktopLayerState>& json_record(std::type_identity<DesktopLayerState>) {
  static constexpr JsonRecord<DesktopLayerState> record{"DesktopLayerState", kDesktopLayerFields};
  return record;
}
const JsonRecord<StagedEntry>& json_record(std::type_identity<StagedEntry>) {
  static constexpr JsonRecord<StagedEntry> record{"StagedEntry", kStagedEntryFields};
  return record;
}
const JsonRecord<StagedLibrary>& json_record(std::type_identity<StagedLibrary>) {
  static constexpr JsonRecord<StagedLibrary> record{"StagedLibrary", kStagedLibraryFields};
  return record;
}

std::string serialize_app_theme_state(const AppThemeState& theme) { return write_json_text(theme); }
std::string serialize_desktop_layer_state(const DesktopLayerState& layer) { return write_json_text(layer); }
std::string serialize_staged_library(const StagedLibrary& library) { return write_json_text(library); }
std::string serialize_widget_config(const WidgetConfig& widget) { return write_json_text(widget); }
std::string serialize_overlay_config(const OverlayConfig& overlay) { return write_json_text(overlay); }

JsonRead<AppThemeState> parse_app_theme_state(std::string_view text) { return read_json_text<AppThemeState>(text); }
JsonRead<DesktopLayerState> parse_desktop_layer_state(std::string_view text) {
  return read_json_text<DesktopLayerState>(text);
}
JsonRead<StagedLibrary> parse_staged_library(std::string_view text) { return read_json_text<StagedLibrary>(text); }

Result<std::optional<std::string>> read_app_state_text(AppState& state, std::string_view key) {
  auto db = state.db.lock();
  Statement statement = TRY(db->prepare("SELECT value_json FROM app_state WHERE key = ?1"));
  statement.bind_all(key);
  if (!TRY(statement.step())) return std::optional<std::string>();
  return statement.column_optional_text(0);
}

Result<void> write_app_state_text(AppState& state, std::string_view key, std::string_view text) {
  const std::string now = current_timestamp(*state.clock);
  auto db = state.db.lock();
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
  return write_app_state_text(state, kAppThemeDocument, serialize_app_theme_state(theme));
}

Result<void> save_desktop_layer_state(AppState& state, const DesktopLayerState& layer) {
  return write_app_state_text(state, kDesktopLayerDocument, serialize_desktop_layer_state(layer));
}

Result<void> save_staged_library_document(AppState& state, const StagedLibrary& library) {
  return write_app_state_text(state, kStagedLibraryDocument, serialize_staged_library(library));
}

Result<void> save_sandbox_wallpaper(AppState& state, std::string_view path_text) {
  return write_app_state_text(state, kSandboxWallpaperDocument, write_json_text(std::string(path_text)));
}

DesktopLayerState remove_active_widget(DesktopLayerState layer, std::string_view component_id) {
  std::erase_if(layer.widgets, [&](const ActiveWidget& widget) { return widget.component_id == component_id; });
  return layer;
}
DesktopLayerState remove_active_overlay(DesktopLayerState layer, std::string_view component_id) {
  std::erase_if(layer.overlays, [&](const ActiveOverlay& overlay) { return overlay.component_id == component_id; });
  return layer;
}

}  // namespace tamber
