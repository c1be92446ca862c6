/*
 * Gathers what is applied now and what was done before into one answer, and writes that answer as
 * JSON. Loading first fills the parts that exist without an applied pack, then either returns or
 * adds the pack's own parts from its stored row. The reads are separate steps with no lock held
 * across them, so a change made between two of them can show in one part and not in another.
 */
#include "install/installed_state.h"

#include <cstdint>
#include <limits>

#include "catalogue/catalog_query.h"
#include "install/installed_pack.h"
#include "json/record.h"
#include "snapshots/snapshot_entry.h"
#include "state/app_state.h"
#include "state/settings.h"

namespace tamber {
namespace {

// The stored flag is a 32-bit integer; a row holding anything else cannot be read.
bool holds_a_flag(std::int64_t value) {
  // 2147483648 is refused; 2 and -1 pass, and later count as sandboxed like 1.
  return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// No id and a snapshot that fails to load give the same empty result: the load's error is dropped,
// so a lost restore point can't hide the rest of the page.
std::optional<SnapshotSummary> restore_point(AppState& state, const std::optional<std::string>& snapshot_id) {
  if (!snapshot_id) return std::nullopt;
  auto record = load_snapshot(state, *snapshot_id);
  if (!record) return std::nullopt;
  return build_snapshot_summary(*record);
}

}  // namespace

void JsonCodec<InstalledState>::write(JsonWriter& writer, const InstalledState& state) {
  writer.begin_object();
  writer.key("pack");
  JsonCodec<std::optional<PackSummary>>::write(writer, state.pack);
  writer.member("installedAt", state.installed_at);
  writer.member("packVersion", state.pack_version);
  writer.key("snapshot");
  JsonCodec<std::optional<SnapshotSummary>>::write(writer, state.snapshot);
  writer.key("components");
  JsonCodec<std::vector<std::string>>::write(writer, state.components);
  writer.member("sandboxed", state.sandboxed);
  writer.key("desktopLayer");
  JsonCodec<DesktopLayerStatus>::write(writer, state.desktop_layer);
  writer.key("stagedLibrary");
  JsonCodec<StagedLibrary>::write(writer, state.staged_library);
  serialize_install_history_field(writer, state.history);
  writer.member("modeNotice", state.mode_notice);
  writer.end_object();
}

Result<InstalledState> load_installed_state(AppState& state, bool layer_window_open) {
  std::optional<InstalledPackRow> applied = load_applied_pack_row(state);
  // Dropped before anything uses the row, so a bad flag gives the same answer as no applied pack.
  if (applied && !holds_a_flag(applied->sandboxed)) applied.reset();
  InstalledState answer;
  // The mode in force now; it stands only if no pack is applied.
  answer.sandboxed = !system_changes_enabled(load_settings_or_default(state));
  const DesktopLayerState layer = load_desktop_layer_state(state);
  answer.desktop_layer = desktop_layer_status_of(layer.widgets.size(), layer.overlays.size(), layer_window_open);
  answer.staged_library = load_staged_library(state);
  answer.history = TRY(load_install_history(state));
  answer.mode_notice = describe_system_changes_mode(state);
  // Leaves the pack's fields empty and skips the catalogue query, whose error therefore can't fail
  // an answer without a pack.
  if (!applied) return answer;

  // Only installed packs can match; the answer is the same as over the whole catalogue.
  CatalogQuery installed;
  installed.only_installed = true;
  // If no summary has the row's id, `pack` stays empty while the fields below are still filled
  // from the row.
  for (PackSummary& summary : TRY(query_catalog(state.db, installed))) {
    if (summary.id == applied->pack_id) {
      answer.pack = std::move(summary);
      break;
    }
  }
  answer.installed_at = applied->installed_at;
  answer.pack_version = applied->pack_version;
  answer.snapshot = restore_point(state, applied->snapshot_id);
  answer.components = parse_string_list_json(applied->components_json).value_or(std::vector<std::string>{});
  // Replaces the mode set above: a pack stored with flag 1 reports true even if the settings now
  // allow system changes.
  answer.sandboxed = applied->sandboxed != 0;
  return answer;
}

}  // namespace tamber
