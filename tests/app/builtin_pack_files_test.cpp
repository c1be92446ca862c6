/*
 * Lays out built-in packs in temporary folders and checks the files that appear there, the calls
 * made to the file writer and the errors that come back. Pack descriptions come from the built-in
 * catalogue, parsed once and shared by the tests, while each test has a folder of its own. The
 * layout takes an optional writer, and the tests use that to record the outcome of each write or
 * to refuse it. The last two tests set the catalogue against the manifest validator and the
 * embedded front-end assets.
 */
#include "app/builtin_pack_files.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/embedded_assets.h"
#include "catalogue/builtin_catalogue_document.h"
#include "manifest/manifest_writer.h"
#include "manifest/validate/validate_manifest.h"
#include "safety/pack_inventory.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;

// Returns a reference into a function-local static, so the catalogue is parsed on the first call
// only and the reference stays good for the whole run. Tests that need a changed seed must copy it
// first. The id must be one the catalogue holds.
const PackSeed& builtin_seed(std::string_view id) {
  static const SeedFile seed = read_seed_file(builtin_catalogue_document()).value();
  const auto found = std::find_if(seed.packs.begin(), seed.packs.end(),
                                  [id](const PackSeed& pack) { return pack.manifest.id == id; });
  EXPECT_NE(found, seed.packs.end()) << id;
  return *found;
}

// Lists regular files only, so an empty folder goes unnoticed. Paths are relative with forward
// slashes on Windows too, and they are sorted because directory iteration has no fixed order;
// expected lists must therefore be in sorted order.
std::vector<std::string> files_under(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Starts at the highest byte and shifts down to the lowest: 44 AC 00 00 gives 0xAC44, which is
// 44100. The cast to unsigned char keeps a byte such as AC from being sign-extended and filling
// the upper bits.
std::uint32_t little_endian_u32(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
  return value;
}

// The first byte is the most significant here, so 00 00 00 40 gives 64. PNG stores its integers
// this way, WAV the other way round.
std::uint32_t big_endian_u32(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
  return value;
}

// Records what the layout asked to write, and writes it.
struct RecordingWriter {
  std::vector<std::pair<std::string, WriteOutcome>> calls;
  // The returned function holds a pointer to this recorder, so the recorder must outlive the
  // layout call that uses it.
  BuiltinFileWriter writer() {
    return [this](const fs::path& path, std::string_view bytes) -> Result<WriteOutcome> {
      // TRY returns early on an error, so a failed write is passed on and leaves no entry in
      // calls.
      auto outcome = TRY(write_file_if_changed(path, bytes));
      calls.emplace_back(path.filename().string(), outcome);
      return outcome;
    };
  }
};

TEST(LayOutBuiltinPack, WritesTheCanonicalManifestAndFiveSounds) {
  TempDir dir;
  const PackSeed& seed = builtin_seed("orbital-night");
  ASSERT_TRUE(lay_out_builtin_pack(dir.path(), seed));

  const fs::path folder = dir / "orbital-night";
  EXPECT_EQ(files_under(folder),
            (std::vector<std::string>{"manifest.json", "shared/sounds/connect.wav", "shared/sounds/error.wav",
                                      "shared/sounds/menu.wav", "shared/sounds/notify.wav",
                                      "shared/sounds/startup.wav"}));
  const std::string manifest = read_file(folder / "manifest.json");
  EXPECT_EQ(manifest, serialize_pack_manifest_pretty(seed.manifest));
  EXPECT_TRUE(manifest.starts_with("{\n  \"schemaVersion\": 1,\n  \"id\": \"orbital-night\",\n"));
  // The manifest ends at its closing brace with no newline after it. The test that restores
  // changed files relies on this when it appends one.
  EXPECT_TRUE(manifest.ends_with("\n}"));

  struct Sound {
    const char* path;
    std::uint32_t bytes;
  };
  constexpr Sound kSounds[] = {{"shared/sounds/notify.wav", 52964},
                               {"shared/sounds/startup.wav", 97064},
                               {"shared/sounds/error.wav", 52964},
                               {"shared/sounds/menu.wav", 14156},
                               {"shared/sounds/connect.wav", 39734}};
  for (const Sound& sound : kSounds) {
    SCOPED_TRACE(sound.path);
    const std::string wav = read_file(folder / sound.path);
    ASSERT_EQ(wav.size(), sound.bytes);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size leaves out the 8 bytes of tag and size before it, and the data size further
    // down leaves out the whole 44-byte header. For notify.wav, 52964 bytes in all, that makes
    // 52956 and 52920.
    EXPECT_EQ(little_endian_u32(wav, 4), sound.bytes - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(little_endian_u32(wav, 24), 44100u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(little_endian_u32(wav, 40), sound.bytes - 44);
  }
}

TEST(LayOutBuiltinPack, WritesTheImagesOnlyForTheCursorPack) {
  TempDir dir;
  ASSERT_TRUE(lay_out_builtin_pack(dir.path(), builtin_seed("tamber-pack1")));
  const fs::path folder = dir / "tamber-pack1";
  EXPECT_EQ(files_under(folder),
            (std::vector<std::string>{"manifest.json", "windows/cursors/arrow.png", "windows/cursors/hand.png",
                                      "windows/cursors/text.png", "windows/window_outline.png"}));
  for (const std::string_view image : kBuiltinPackImages) {
    SCOPED_TRACE(image);
    const std::string png = read_file(folder / image);
    EXPECT_EQ(png, read_file(fs::path(TAMBER_SOURCE_DIR) / "catalogue/web/packs/tamber-pack1" / image));
    // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4),
    // so the header ends at byte 33. Width is at 16 and height at 20, right after the chunk type.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const bool outline = image == "windows/window_outline.png";
    EXPECT_EQ(big_endian_u32(png, 16), outline ? 64u : 24u);
    EXPECT_EQ(big_endian_u32(png, 20), 32u);
    EXPECT_EQ(png[24], 8);  // bit depth
    EXPECT_EQ(png[25], 6);  // RGBA
  }

  // Another pack that names the same paths gets no images.
  PackSeed other = builtin_seed("tamber-pack1");
  // The seed is a copy, so the shared catalogue keeps its id. Only the id differs, which shows
  // that the images depend on it and not on the paths the manifest names.
  other.manifest.id = "tamber-pack2";
  ASSERT_TRUE(lay_out_builtin_pack(dir.path(), other));
  EXPECT_EQ(files_under(dir / "tamber-pack2"), std::vector<std::string>{"manifest.json"});
}

TEST(LayOutBuiltinPack, PackWithoutSoundSchemeGetsOnlyItsManifest) {
  TempDir dir;
  ASSERT_TRUE(lay_out_builtin_pack(dir.path(), builtin_seed("mono-studio")));
  EXPECT_EQ(files_under(dir / "mono-studio"), std::vector<std::string>{"manifest.json"});
}

TEST(LayOutBuiltinPack, SecondLayoutWritesNothingAndRestoresWhatChanged) {
  TempDir dir;
  const PackSeed& seed = builtin_seed("quiet-library");
  ASSERT_TRUE(lay_out_builtin_pack(dir.path(), seed));

  RecordingWriter second;
  ASSERT_TRUE(lay_out_builtin_pack(dir.path(), seed, second.writer()));
  // Six calls are the manifest and the five sounds. The writer is asked about each file even when
  // nothing changed, and it is the writer that compares and answers Unchanged.
  ASSERT_EQ(second.calls.size(), 6u);
  for (const auto& [file, outcome] : second.calls) {
    SCOPED_TRACE(file);
    EXPECT_EQ(outcome, WriteOutcome::Unchanged);
  }

  const fs::path folder = dir / "quiet-library";
  const std::string canonical = read_file(folder / "manifest.json");
  testing::write_file(folder / "manifest.json", canonical + "\n");  // reformatted by hand
  fs::remove(folder / "shared/sounds/menu.wav");
  RecordingWriter third;
  ASSERT_TRUE(lay_out_builtin_pack(dir.path(), seed, third.writer()));
  std::vector<std::string> written;
  for (const auto& [file, outcome] : third.calls) {
    if (outcome == WriteOutcome::Written) written.push_back(file);
  }
  // The list is in the order of the calls, not sorted: the manifest goes first, then the sounds.
  // The four untouched sounds must not appear.
  EXPECT_EQ(written, (std::vector<std::string>{"manifest.json", "menu.wav"}));
  EXPECT_EQ(read_file(folder / "manifest.json"), canonical);
}

TEST(LayOutBuiltinPack, StopsAtTheFirstFailedWrite) {
  TempDir dir;
  std::vector<std::string> asked;
  const BuiltinFileWriter denying = [&asked](const fs::path& path, std::string_view) -> Result<WriteOutcome> {
    asked.push_back(path.filename().string());
    return fail(app_error_from_io(FileErrorKind::Denied, "access denied"));
  };
  auto laid_out = lay_out_builtin_pack(dir.path(), builtin_seed("orbital-night"), denying);
  ASSERT_FALSE(laid_out);
  EXPECT_EQ(laid_out.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(laid_out.error().message, "Windows denied access to a file this operation needed.");
  // One name in the list proves that neither the sounds nor a second try followed the refusal.
  EXPECT_EQ(asked, std::vector<std::string>{"manifest.json"});
}

TEST(LayOutBuiltinPack, FolderThatCannotBeMadeIsAFileError) {
  TempDir dir;
  // A plain file takes the name of the parent folder, so the pack's folder cannot be created
  // beneath it.
  testing::write_file(dir / "bundled", "a file where the folder should be");
  auto laid_out = lay_out_builtin_pack(dir / "bundled", builtin_seed("lunar-minimal"));
  ASSERT_FALSE(laid_out);
  EXPECT_EQ(laid_out.error().code, ErrorCode::Filesystem);
  EXPECT_EQ(laid_out.error().message, "A file this operation created already exists.");
}

// The catalogue is the product's own content: every pack must pass validation
// against its laid-out folder with neither an error nor a warning.
TEST(LayOutBuiltinPack, EveryBuiltinPackValidatesCleanly) {
  TempDir dir;
  const SeedFile seed = read_seed_file(builtin_catalogue_document()).value();
  for (const PackSeed& pack : seed.packs) {
    SCOPED_TRACE(pack.manifest.id);
    ASSERT_TRUE(lay_out_builtin_pack(dir.path(), pack));
    const ValidationReport report = validate_manifest(pack.manifest, inventory_pack_folder(dir / pack.manifest.id));
    for (const ValidationIssue& issue : report.errors) ADD_FAILURE() << issue.field << ": " << issue.message;
    for (const ValidationIssue& issue : report.warnings) ADD_FAILURE() << issue.field << ": " << issue.message;
    EXPECT_TRUE(report.valid);
  }
}

TEST(BuiltinPackImages, AreTheOnlyPackFilesAmongTheFrontEndAssets) {
  std::vector<std::string> pack_keys;
  for (const EmbeddedAsset& asset : built_in_asset_table().list()) {
    // Whatever is neither under /assets/ nor the index page counts as a pack file, so an asset
    // embedded anywhere else fails this test until it is accounted for.
    if (!asset.key.starts_with("/assets/") && asset.key != "/index.html") pack_keys.emplace_back(asset.key);
  }
  std::vector<std::string> expected;
  for (const std::string_view image : kBuiltinPackImages) expected.push_back("/packs/tamber-pack1/" + std::string(image));
  std::sort(expected.begin(), expected.end());
  std::sort(pack_keys.begin(), pack_keys.end());
  EXPECT_EQ(pack_keys, expected);
}

}  // namespace
}  // namespace tamber
