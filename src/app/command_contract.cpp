/*
 * Lays out the expected commands as constant data and checks a command table against it. Each row
 * of `kContract` refers to one of the argument arrays above it, so rows taking the same arguments
 * share an array. `contract_departures` walks the table's names, looks up the row for each and
 * reports differences as text, with `describe` spelling out the argument lists. The data has
 * static storage, so returned spans and pointers stay valid while the program runs.
 */
#include "app/command_contract.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace tamber {
namespace {

using K = ArgumentKind;

// `ContractEntry` holds a span, not a copy, so these arrays need static storage; a temporary list
// written inside a row would leave its span dangling.
constexpr std::array<ArgumentInfo, 0> kNone{};
constexpr std::array<ArgumentInfo, 1> kPackId{{{"packId", K::Text}}};
constexpr std::array<ArgumentInfo, 1> kSnapshotId{{{"snapshotId", K::Text}}};
constexpr std::array<ArgumentInfo, 1> kProjectId{{{"projectId", K::Text}}};
constexpr std::array<ArgumentInfo, 1> kSettings{{{"settings", K::Record}}};
constexpr std::array<ArgumentInfo, 1> kQuery{{{"query", K::Record}}};
// Order counts here: `contract_departures` compares element by element, so a command declaring
// label before snapshotId would be reported.
constexpr std::array<ArgumentInfo, 2> kRename{{{"snapshotId", K::Text}, {"label", K::Text}}};
constexpr std::array<ArgumentInfo, 1> kName{{{"name", K::Text}}};
constexpr std::array<ArgumentInfo, 2> kSave{{{"projectId", K::Text}, {"manifest", K::Record}}};
constexpr std::array<ArgumentInfo, 2> kImportAsset{{{"projectId", K::Text}, {"category", K::Text}}};
constexpr std::array<ArgumentInfo, 2> kRemoveAsset{{{"projectId", K::Text}, {"relativePath", K::Text}}};
constexpr std::array<ArgumentInfo, 1> kVisible{{{"visible", K::Boolean}}};
constexpr std::array<ArgumentInfo, 1> kLimit{{{"limit", K::OptionalCount}}};
constexpr std::array<ArgumentInfo, 1> kKey{{{"key", K::Text}}};

constexpr TakesHandle H = TakesHandle::Yes;
constexpr TakesHandle N = TakesHandle::No;
constexpr UsesState S = UsesState::Yes;

// The size must follow the rows. One row too many does not compile, while one too few leaves an
// entry with an empty name at the end, which `command_contract` would hand out like the others.
constexpr std::array<ContractEntry, 46> kContract{{
    // start-up and settings
    {"app_bootstrap", N, S, kNone},
    {"settings_get", N, S, kNone},
    {"settings_save", N, S, kSettings},
    // catalogue and preview
    {"catalog_discover", N, S, kNone},
    {"catalog_search", N, S, kQuery},
    {"catalog_pack", N, S, kPackId},
    {"catalog_toggle_favorite", N, S, kPackId},
    {"catalog_categories", N, S, kNone},
    {"preview_build", N, S, kPackId},
    // install
    {"installed_state", H, S, kNone},
    {"install_plan", N, S, kPackId},
    {"install_compatibility", N, S, kPackId},
    {"install_apply", H, S, kPackId},
    {"install_uninstall", H, S, kPackId},
    // snapshots
    {"snapshots_list", N, S, kNone},
    {"snapshot_get", N, S, kSnapshotId},
    {"snapshot_plan", N, S, kSnapshotId},
    {"snapshot_rename", N, S, kRename},
    {"snapshot_delete", N, S, kSnapshotId},
    {"snapshot_restore", H, S, kSnapshotId},
    {"snapshot_restore_latest", H, S, kNone},
    // packs and validation
    {"pack_import", H, S, kNone},
    {"pack_export", H, S, kPackId},
    {"pack_delete", N, S, kPackId},
    {"validation_get", N, S, kPackId},
    {"validation_run", N, S, kPackId},
    // creator
    {"creator_list", N, S, kNone},
    {"creator_get", N, S, kProjectId},
    {"creator_create", N, S, kName},
    {"creator_save", N, S, kSave},
    {"creator_delete", N, S, kProjectId},
    {"creator_validate", N, S, kProjectId},
    {"creator_assets", N, S, kProjectId},
    {"creator_asset_categories", N, UsesState::No, kNone},
    {"creator_import_asset", H, S, kImportAsset},
    {"creator_remove_asset", N, S, kRemoveAsset},
    {"creator_export", H, S, kProjectId},
    // desktop layer
    {"desktop_layer_status", H, S, kNone},
    {"desktop_layer_contents", N, S, kNone},
    {"desktop_layer_set_visible", H, S, kVisible},
    // maintenance
    {"logs_recent", N, S, kLimit},
    {"logs_export", H, S, kNone},
    {"cache_clear", N, S, kNone},
    {"storage_get", N, S, kNone},
    {"open_app_directory", N, S, kKey},
    {"directories", N, UsesState::No, kNone},
}};

std::string_view kind_word(ArgumentKind kind) {
  switch (kind) {
    case K::Text: return "text";
    case K::Boolean: return "boolean";
    case K::OptionalCount: return "optional count";
    case K::Record: return "record";
  }
  return "?";
}

// Gives each key with its kind, in order: `kRename` reads "snapshotId: text, label: text", and an
// empty list reads "none".
std::string describe(std::span<const ArgumentInfo> arguments) {
  std::string text;
  for (const auto& argument : arguments) {
    if (!text.empty()) text += ", ";
    text += argument.key;
    text += ": ";
    text += kind_word(argument.kind);
  }
  return text.empty() ? "none" : text;
}

}  // namespace

std::span<const ContractEntry> command_contract() { return kContract; }

const ContractEntry* find_contract_entry(std::string_view name) {
  const auto found = std::ranges::find(kContract, name, &ContractEntry::name);
  return found == kContract.end() ? nullptr : &*found;
}

// Goes from the table to the contract only, so a contract command absent from the table yields no
// line. Use of the application handle is not compared, since a CommandSpec has no field for it.
// Lines follow the table's sorted names, and one command can yield two.
std::vector<std::string> contract_departures(const CommandTable& table) {
  std::vector<std::string> departures;
  for (const std::string& name : table.names()) {
    const ContractEntry* entry = find_contract_entry(name);
    const CommandSpec* spec = table.find(name);
    if (entry == nullptr) {
      departures.push_back(fmt::format("{}: not a command of the contract", name));
      // Without an entry there is nothing to compare, and the checks below would read through a
      // null pointer.
      continue;
    }
    if (entry->state != spec->uses_state) departures.push_back(fmt::format("{}: takes the state differently", name));
    // Lengths, keys and kinds must all match. If `logs_recent` declared limit as Text, the line
    // would be "logs_recent: arguments limit: text instead of limit: optional count".
    if (!std::ranges::equal(entry->arguments, spec->arguments)) {
      departures.push_back(fmt::format("{}: arguments {} instead of {}", name, describe(spec->arguments),
                                       describe(entry->arguments)));
    }
  }
  return departures;
}

}  // namespace tamber
