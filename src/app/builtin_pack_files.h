// The folders of the built-in packs, laid out again at every start from what the
// program carries: each pack's canonical manifest.json, the five generated
// sounds of a pack with a sound scheme, and the images of the one built-in pack
// with real artwork. Every file goes through one writer that leaves identical
// content alone, so a start with nothing changed writes nothing.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/builtin_sound_record.h"
#include "catalogue/builtin_catalogue.h"
#include "core/result.h"
#include "core/write_if_changed.h"

namespace tamber {

/// Writes a file's bytes unless it already holds them; write_file_if_changed,
/// or a stand-in that fails where a test wants the file system to.
using BuiltinFileWriter = std::function<Result<WriteOutcome>(const std::filesystem::path&, std::string_view)>;

/// The built-in pack that carries real images.
inline constexpr std::string_view kImagePackId = "tamber-pack1";

/// Its four images, pack-relative, in writing order. The program carries them in
/// its front-end assets under "/packs/tamber-pack1/" followed by the same path.
inline constexpr std::array<std::string_view, 4> kBuiltinPackImages{
    "windows/cursors/arrow.png",
    "windows/cursors/hand.png",
    "windows/cursors/text.png",
    "windows/window_outline.png",
};

/// A pack's generated sound files, encoded, in the order of builtin_sound_files().
using PackSounds = std::vector<std::string>;
/// Synthesises and encodes the sound files of the pack `pack_id`.
PackSounds make_pack_sounds(std::string_view pack_id);
/// Where the layout gets the sounds it has to write: make_pack_sounds, or
/// sounds that were started earlier on another thread.
using PackSoundMaker = std::function<PackSounds(std::string_view pack_id)>;

/// True when any component of the manifest is a sound scheme.
bool has_sound_scheme(const PackManifest& manifest);

/// Lays out one built-in pack in `bundled_dir`/<manifest id>: the folder, then
/// manifest.json (pretty, two spaces, no final line break), then the generated
/// sounds when any component is a sound scheme, then the images for
/// "tamber-pack1". Stops at the first failure; files written before it stay.
/// With a sound record, sounds found exactly as recorded are not made again,
/// and the sounds that are made are recorded.
Result<void> lay_out_builtin_pack(const std::filesystem::path& bundled_dir, const PackSeed& seed,
                                  const BuiltinFileWriter& write = write_file_if_changed,
                                  BuiltinSoundRecord* sounds = nullptr,
                                  const PackSoundMaker& make_sounds = make_pack_sounds);

}  // namespace tamber
