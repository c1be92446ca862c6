// The field tables and compact codecs of the applied-state documents; the
// table access is in app_state_documents.cpp.
#include "install/app_state_documents.h"

#include <array>

#include "json/reader.h"

namespace tamber {
namespace {

// The order must follow the enumerators of StagedKind: Sounds has value 1 and "sounds" is at index
// 1. These words are part of the stored text, so changing one affects rows already written.
constexpr std::array<std::string_view, 3> kStagedKindWords{"cursors", "sounds", "icons"};

// Omit::Never keeps both keys in the text even when empty, so the empty document is written as
// {"palette":null,"typography":null}.
constexpr auto kAppThemeFields = json_fields<AppThemeState>({
    json_field<&AppThemeState::palette>("palette", Presence::Optional, Omit::Never),
    json_field<&AppThemeState::typography>("typography", Presence::Optional, Omit::Never),
});

// The quoted keys are the stored format, independent of the member names: a member can be renamed
// freely, but a changed key no longer matches existing rows. Since all three are required, one
// incomplete widget makes the whole desktop layer text unreadable, and loading then gives the
// empty state.
constexpr auto kActiveWidgetFields = json_fields<ActiveWidget>({
    json_field<&ActiveWidget::component_id>("componentId", Presence::Required),
    json_field<&ActiveWidget::title>("title", Presence::Required),
    json_field<&ActiveWidget::config>("config", Presence::Required),
});

// Same keys as a widget, but config is an OverlayConfig, so the two tables cannot be shared.
constexpr auto kActiveOverlayFields = json_fields<ActiveOverlay>({
    json_field<&ActiveOverlay::component_id>("componentId", Presence::Required),
    json_field<&ActiveOverlay::title>("title", Presence::Required),
    json_field<&ActiveOverlay::config>("config", Presence::Required),
});

// No key is required here, so a text lacking one of the lists is still readable. The order of the
// entries is the order in which the keys are written.
constexpr auto kDesktopLayerFields = json_fields<DesktopLayerState>({
    json_field<&DesktopLayerState::pack_id>("packId", Presence::Optional, Omit::Never),
    json_field<&DesktopLayerState::widgets>("widgets", Presence::Default),
    json_field<&DesktopLayerState::overlays>("overlays", Presence::Default),
});

// Every key is required, even sandboxed and kind, whose members have defaults in the struct: those
// defaults serve entries built in code, not gaps in stored text.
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

}  // namespace

// The argument is an empty tag that only selects the overload by type. The span points at a
// constant with static storage, so it stays valid after the return.
std::span<const std::string_view> json_words(std::type_identity<StagedKind>) { return kStagedKindWords; }

const JsonRecord<AppThemeState>& json_record(std::type_identity<AppThemeState>) {
  // Static storage makes it sound to return a reference; the record is built at compile time and
  // shared by all callers. The functions below follow the same pattern.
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
// Widgets and overlays are record types themselves, with their own overloads above.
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

// The serializers differ only in the type they pass, which selects the field table; layout changes
// belong in the tables, not here.
std::string serialize_app_theme_state(const AppThemeState& theme) { return write_json_text(theme); }
std::string serialize_desktop_layer_state(const DesktopLayerState& layer) { return write_json_text(layer); }
std::string serialize_staged_library(const StagedLibrary& library) { return write_json_text(library); }
// The field tables of the two config types are not among those above; the types come with the
// manifest model.
std::string serialize_widget_config(const WidgetConfig& widget) { return write_json_text(widget); }
std::string serialize_overlay_config(const OverlayConfig& overlay) { return write_json_text(overlay); }

// Unlike the load functions, the parsers hand the reader's error to the caller instead of
// substituting an empty document.
JsonRead<AppThemeState> parse_app_theme_state(std::string_view text) { return read_json_text<AppThemeState>(text); }
JsonRead<DesktopLayerState> parse_desktop_layer_state(std::string_view text) {
  return read_json_text<DesktopLayerState>(text);
}
JsonRead<StagedLibrary> parse_staged_library(std::string_view text) { return read_json_text<StagedLibrary>(text); }

}  // namespace tamber
