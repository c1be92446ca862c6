/*
 * Writes the folder of one built-in pack through the writer the caller passes in.
 * lay_out_builtin_pack creates the folder, writes the manifest, then calls write_sounds and
 * write_images where the manifest or the pack id asks for them. Sounds are made only if the record
 * cannot vouch for the files on disk. An error from any step goes straight back to the caller.
 */
#include "app/builtin_pack_files.h"

#include <algorithm>
#include <string>

#include "app/embedded_assets.h"
#include "audio/builtin_sounds.h"
#include "audio/wav_encoding.h"
#include "core/create_folder.h"
#include "core/sha256.h"
#include "manifest/manifest_writer.h"
#include "safety/pack_path.h"

namespace tamber {
namespace {

// Every file of the table is written, whichever events the pack's own scheme
// binds, so a pack never names a sound that is not there.
Result<void> write_sounds(const std::filesystem::path& folder, std::string_view pack_id,
                          const BuiltinFileWriter& write, BuiltinSoundRecord* record,
                          const PackSoundMaker& make_sounds) {
  // The pitch is part of what the record is asked for: files made at another pitch do not count as
  // held, even if their paths match.
  const float pitch = sound_pitch_factor(pack_id);
  std::vector<std::string_view> paths;
  for (const BuiltinSoundFile& file : builtin_sound_files()) paths.push_back(file.path);
  // Reading and hashing the files costs a fraction of synthesising them.
  if (record != nullptr && record->holds(pack_id, pitch, paths, folder)) return {};

  const PackSounds wavs = make_sounds(pack_id);
  const auto files = builtin_sound_files();
  // Sounds and table entries are paired by index alone, and the maker is supplied by the caller,
  // so a differing count must stop here before wavs[i] reads past the end.
  if (wavs.size() != files.size()) {
    return fail(new_app_error(ErrorCode::Internal, "A built-in pack's sounds could not be made."));
  }
  std::vector<RecordedSoundFile> made;
  for (std::size_t i = 0; i < files.size(); ++i) {
    TRY(write(folder / files[i].path, wavs[i]));
    made.push_back({std::string(files[i].path), wavs[i].size(), sha256_hex(wavs[i])});
  }
  // Reached only after all the files were written. A failed write returns earlier and leaves the
  // record as it was, so it never describes a half-written set.
  if (record != nullptr) record->remember(pack_id, pitch, std::move(made));
  return {};
}

Result<void> write_images(const std::filesystem::path& folder, const BuiltinFileWriter& write) {
  const AssetTable assets = built_in_asset_table();
  for (const std::string_view path : kBuiltinPackImages) {
    // The normalized path names the file on disk, while the asset key below uses the path as
    // listed.
    const std::string normal = TRY(normalize_pack_path(path));
    auto bytes = assets.get("/packs/" + std::string(kImagePackId) + "/" + std::string(path));
    if (!bytes) {
      return fail(with_error_detail(
          new_app_error(ErrorCode::Internal, "A built-in image is missing from this build of Tamber."),
          std::string(path)));
    }
    TRY(write(folder / normal, *bytes));
  }
  return {};
}

}  // namespace

// Keeps the order of builtin_sound_files(), because write_sounds matches each sound to its path by
// position.
PackSounds make_pack_sounds(std::string_view pack_id) {
  const float pitch = sound_pitch_factor(pack_id);
  PackSounds wavs;
  for (const BuiltinSoundFile& file : builtin_sound_files()) wavs.push_back(encode_wav(synthesize_builtin_sound(file, pitch)));
  return wavs;
}

bool has_sound_scheme(const PackManifest& manifest) {
  return std::any_of(manifest.components.begin(), manifest.components.end(),
                     [](const PackComponent& component) { return component.type == ComponentType::SoundScheme; });
}

Result<void> lay_out_builtin_pack(const std::filesystem::path& bundled_dir, const PackSeed& seed,
                                  const BuiltinFileWriter& write, BuiltinSoundRecord* sounds,
                                  const PackSoundMaker& make_sounds) {
  const PackManifest& manifest = seed.manifest;
  const std::filesystem::path folder = bundled_dir / manifest.id;
  // The folder comes first because all later writes go into it.
  TRY_VOID(create_folder_tree(folder));

  TRY(write(folder / "manifest.json", serialize_pack_manifest_pretty(manifest)));
  if (has_sound_scheme(manifest)) TRY_VOID(write_sounds(folder, manifest.id, write, sounds, make_sounds));
  if (manifest.id == kImagePackId) TRY_VOID(write_images(folder, write));
  return {};
}

}  // namespace tamber
