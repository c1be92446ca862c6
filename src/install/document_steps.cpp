/*
 * Carries out the install steps that end in Tamber's own documents and folders. The widget,
 * overlay and theme steps load a document, change it in memory and save it. The wallpaper and
 * staging steps copy their files first and record them afterwards, so a failed copy returns before
 * the document is touched, though files copied up to then stay on disk. Each function leaves at
 * its first error through TRY and otherwise answers one sentence.
 */
#include "install/document_steps.h"

#include <system_error>

#include <fmt/format.h>

#include "core/app_error.h"
#include "core/clock.h"
#include "core/create_folder.h"
#include "core/replace_file.h"
#include "manifest/labels.h"
#include "state/app_state.h"

namespace tamber {
namespace {

/// The singular word of a set's files: "cursor", "sound", "icon".
std::string_view file_word(StagedKind kind) {
  // The words must stay singular, because the sentence built at the end of save_staged_library
  // adds the plural ending itself.
  switch (kind) {
    case StagedKind::Cursors: return "cursor";
    case StagedKind::Sounds: return "sound";
    case StagedKind::Icons: return "icon";
  }
  return "file";
}

// Complete and flushed before it takes its name, so a crash never leaves a
// copy the library or the sandbox document names half written.
Result<void> copy_replacing(const AppState& state, const std::filesystem::path& from, const std::filesystem::path& to) {
  return replace_file_with_copy(to, from, *state.file_sync, *state.file_reads);
}

// The label function is a parameter, so one loop serves cursors, sounds and icons. Order and
// duplicates are kept, and each entry owns a copy of its label.
template <class File, class LabelOf>
std::vector<LabelledFile> labelled(const std::vector<File>& files, LabelOf label_of) {
  std::vector<LabelledFile> out;
  out.reserve(files.size());
  for (const File& file : files) out.push_back(LabelledFile{std::string(label_of(file.key)), file.path});
  return out;
}

}  // namespace

Result<std::string> activate_widget(AppState& state, std::string_view pack_id, std::string_view component_id,
                                    std::string_view title, const WidgetConfig& widget) {
  // The component's old entry is taken out before the new one is appended; without that,
  // installing the same pack twice would list its widget twice.
  DesktopLayerState layer = remove_active_widget(load_desktop_layer_state(state), component_id);
  layer.pack_id = std::string(pack_id);
  layer.widgets.push_back(ActiveWidget{std::string(component_id), std::string(title), widget});
  TRY(save_desktop_layer_state(state, layer));
  return fmt::format("{} is now on the Tamber desktop layer.", widget_type_label(widget.type));
}

Result<std::string> activate_overlay(AppState& state, std::string_view component_id, std::string_view title,
                                     const OverlayConfig& overlay) {
  DesktopLayerState layer = remove_active_overlay(load_desktop_layer_state(state), component_id);
  layer.overlays.push_back(ActiveOverlay{std::string(component_id), std::string(title), overlay});
  TRY(save_desktop_layer_state(state, layer));
  return fmt::format("The {} overlay is now active.", overlay_kind_label(overlay.kind));
}

Result<std::string> apply_app_theme(AppState& state, const AppThemePayload& theme) {
  AppThemeState stored = load_app_theme_state(state);
  // A pack with only a palette keeps the fonts of an earlier pack, and the reverse.
  if (theme.palette) stored.palette = theme.palette;
  if (theme.typography) stored.typography = theme.typography;
  TRY(save_app_theme_state(state, stored));
  return std::string("Colours and fonts inside Tamber were updated.");
}

std::filesystem::path simulated_wallpaper_path(const AppState& state) {
  return state.paths.sandbox / "wallpaper" / "current.bmp";
}

Result<std::string> keep_simulated_wallpaper(AppState& state, const std::filesystem::path& image) {
  const std::filesystem::path copy = simulated_wallpaper_path(state);
  // The folder has to exist before the copy, and the path is recorded last, so the document
  // changes only once the image is in place.
  TRY(create_folder_tree(copy.parent_path()));
  TRY(copy_replacing(state, image, copy));
  TRY(save_sandbox_wallpaper(state, copy.string()));
  return std::string("Simulated. The wallpaper image was prepared but your desktop was not changed.");
}

std::vector<LabelledFile> labelled_cursor_files(const std::vector<BoundCursorFile>& files) {
  return labelled(files, cursor_role_label);
}

std::vector<LabelledFile> labelled_sound_files(const std::vector<BoundSoundFile>& files) {
  return labelled(files, sound_event_label);
}

std::vector<LabelledFile> labelled_icon_files(const std::vector<BoundIconFile>& files) {
  return labelled(files, icon_slot_label);
}

std::filesystem::path staged_set_folder(const AppState& state, StagedKind kind, std::string_view pack_id) {
  // The kind's JSON word doubles as a folder name, so changing that word would send later installs
  // to a new folder and leave the earlier files behind.
  return state.paths.library / json_word(kind) / pack_id;
}

Result<std::string> save_staged_library(AppState& state, const StagedSet& set, std::vector<CreatedFolder>& created) {
  const std::string_view word = file_word(set.kind);
  // This return comes before the library is loaded, so an earlier entry of the same pack and kind
  // also stays.
  if (set.files.empty()) return fmt::format("No {} files were included, so nothing was stored.", word);

  const std::filesystem::path folder = staged_set_folder(state, set.kind, set.pack_id);
  std::error_code error;
  // Must be asked before create_folder_tree, since afterwards the folder is there in either case
  // and a re-install could not be told from a first install.
  const bool existed = std::filesystem::is_directory(folder, error);
  TRY(create_folder_tree(folder));
  // Only a folder this step made may be removed on undo: a re-install finds the
  // first install's folder, whose files the restored library still lists.
  if (!existed) {
    created.push_back(CreatedFolder{folder, fmt::format("Staged {} for {}", json_word(set.kind), set.pack_name)});
  }

  std::vector<std::string> items;
  for (const LabelledFile& file : set.files) {
    const std::filesystem::path name = file.path.filename();
    // A path that ends in a separator has no file name. It is skipped and not counted: three
    // cursor files with one such path end as "2 cursor files stored".
    if (name.empty()) continue;
    TRY(copy_replacing(state, file.path, folder / name));
    items.push_back(fmt::format("{} -> {}", file.label, name.string()));
  }

  StagedLibrary library = load_staged_library(state);
  // Pack id and kind together identify an entry, so staging a pack's cursors again replaces its
  // cursor entry and leaves its icon entry alone.
  std::erase_if(library.entries, [&](const StagedEntry& entry) {
    return entry.pack_id == set.pack_id && entry.kind == set.kind;
  });
  // Taken before items is moved into the entry, because the size of a moved-from vector can no
  // longer be relied on.
  const std::size_t count = items.size();
  library.entries.push_back(StagedEntry{
      .pack_id = set.pack_id,
      .pack_name = set.pack_name,
      .kind = set.kind,
      .items = std::move(items),
      .sandboxed = set.sandboxed,
      .staged_at = current_timestamp(*state.clock),
  });
  TRY(save_staged_library_document(state, library));
  return fmt::format("{} {} file{} stored in your Tamber library.", count, word, count == 1 ? "" : "s");
}

}  // namespace tamber
