#include "archive/pack_export.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <fmt/format.h>

#include "archive/zip_reader.h"
#include "archive/zip_writer.h"
#include "core/staged_file.h"
#include "manifest/manifest_writer.h"
#include "safety/pack_inventory.h"
#include "state/app_state.h"
#include "support/child_process.h"
#include "support/file_size_limit.h"
#include "support/pack_folders.h"
#include "support/recording_file_sync.h"
#include "support/temp_dir.h"
#include "support/test_state.h"
#include "support/umask_scope.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

std::string read_whole_entry(const ZipArchive& archive, std::size_t index) {
  auto reader = archive.open_entry(index);
  EXPECT_TRUE(reader);
  std::string bytes;
  char buffer[4096];
  while (true) {
    auto got = (*reader)->read(buffer);
    EXPECT_TRUE(got) << got.error().text;
    if (!got || *got == 0) return bytes;
    bytes.append(buffer, *got);
  }
}

ZipArchive open_archive(const fs::path& file) {
  auto source = open_file_source(file);
  EXPECT_TRUE(source);
  auto archive = ZipArchive::open(*source);
  EXPECT_TRUE(archive) << archive.error().text;
  return std::move(*archive);
}

bool has_tool(const char* name) { return std::system(fmt::format("command -v {} >/dev/null 2>&1", name).c_str()) == 0; }

// Bytes that compress a little and not evenly: a pattern broken by noise.
std::string photo_like_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 2463534242U;
  for (std::size_t i = 0; i < size; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    bytes[i] = static_cast<char>(i % 7 == 0 ? state : i / 1024);
  }
  return bytes;
}

class PackExport : public ::testing::Test {
 protected:
  PackExport() {
    // Larger than what a worker compresses whole: these are streamed, one of
    // them ending exactly on a read buffer's edge.
    testing::write_file(pack_.folder / "shared/wallpapers/large-photo.png", photo_like_bytes(3 * 1024 * 1024 + 17));
    testing::write_file(pack_.folder / "shared/wallpapers/even-photo.png", photo_like_bytes(4 * 1024 * 1024));
  }

  testing::TempDir work_;
  testing::PackFolder pack_ = testing::lay_out_test_pack(work_ / "packs", "export-me");
  fs::path destination_ = work_ / "out/nested/export-me.lumekit";
  // The application-data folder an archive must stay out of.
  fs::path data_ = work_ / "data";
  OwnFolders own_ = testing::made_own_folders(data_);
};

TEST_F(PackExport, WritesTheStoredManifestFirstThenEveryFileWithFixedOptions) {
  // The folder's own manifest.json differs; the stored one goes in, pretty.
  testing::write_file(pack_.folder / "manifest.json", "{ \"hand\": \"edited\" }");
  testing::write_file(pack_.folder / "metadata/manifest.json", "{}");
  const fs::path link = pack_.folder / "windows/link.png";
  fs::create_symlink(pack_.folder / "windows/window_outline.png", link);

  auto exported = export_pack_archive(pack_.folder, pack_.manifest, destination_, own_);
  ASSERT_TRUE(exported) << debug_string(exported.error());
  const ZipArchive archive = open_archive(destination_);
  PackInventory inventory = inventory_pack_folder(pack_.folder);
  inventory.erase("manifest.json");
  ASSERT_EQ(archive.entry_count(), inventory.size() + 1);
  EXPECT_EQ(exported->file_count, archive.entry_count());
  EXPECT_EQ(exported->size_bytes, fs::file_size(destination_));
  EXPECT_EQ(archive.entries()[0].name, "manifest.json");
  EXPECT_EQ(read_whole_entry(archive, 0), serialize_pack_manifest_pretty(pack_.manifest));
  for (std::size_t i = 0; i < archive.entries().size(); ++i) {
    const ZipEntryInfo& entry = archive.entries()[i];
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(entry.method, 8);
    EXPECT_EQ(entry.host_system(), 3);
    EXPECT_EQ(entry.external_attributes, 0100644U << 16);
    EXPECT_NE(entry.name, "windows/link.png");
    if (i > 0) {
      ASSERT_TRUE(inventory.contains(entry.name));
      EXPECT_EQ(read_whole_entry(archive, i), testing::read_file(pack_.folder / entry.name));
    }
  }
  EXPECT_TRUE(archive.find("metadata/manifest.json"));
}

TEST_F(PackExport, PassesTheCommonArchiveTesters) {
  ASSERT_TRUE(export_pack_archive(pack_.folder, pack_.manifest, destination_, own_));
  if (has_tool("unzip")) {
    EXPECT_EQ(std::system(fmt::format("unzip -tq '{}' >/dev/null", destination_.string()).c_str()), 0);
  }
  if (has_tool("7zz")) {
    EXPECT_EQ(std::system(fmt::format("7zz t '{}' >/dev/null", destination_.string()).c_str()), 0);
  }
}

TEST_F(PackExport, RefusesAnInvalidManifestBeforeCreatingAnything) {
  PackManifest broken = pack_.manifest;
  broken.version = "not a version";
  auto exported = export_pack_archive(pack_.folder, broken, destination_, own_);
  ASSERT_FALSE(exported);
  EXPECT_EQ(exported.error().code, ErrorCode::ManifestInvalid);
  EXPECT_TRUE(exported.error().message.starts_with(fmt::format("\"{}\" could not be exported: ", broken.name)));
  EXPECT_EQ(exported.error().hint,
            std::optional<std::string>("Fix the problems listed in the validation report, then export again."));
  EXPECT_FALSE(fs::exists(destination_.parent_path()));
}

TEST_F(PackExport, AFileThePackRulesRefuseEndsTheExportBeforeTheEarlierArchiveIsTouched) {
  auto earlier = export_pack_archive(pack_.folder, pack_.manifest, destination_, own_);
  ASSERT_TRUE(earlier) << debug_string(earlier.error());
  const std::string earlier_bytes = testing::read_file(destination_);
  testing::write_file(pack_.folder / "shared/Thumbs.db", "cache");
  testing::write_file(pack_.folder / "shared/wallpapers/huge.png", "x");
  fs::resize_file(pack_.folder / "shared/wallpapers/huge.png", 32 * 1024 * 1024 + 1);
  for (const char* refused : {"shared/Thumbs.db", "shared/wallpapers/huge.png"}) {
    SCOPED_TRACE(refused);
    auto exported = export_pack_archive(pack_.folder, pack_.manifest, destination_, own_);
    ASSERT_FALSE(exported);
    EXPECT_EQ(exported.error().code, ErrorCode::SafetyViolation);
    EXPECT_EQ(testing::read_file(destination_), earlier_bytes);
    fs::remove(pack_.folder / refused);
  }
}

// An export that fails or is cut off never damages an archive exported to the
// same place before: at most a hidden file beside it is left by a crash.
class PackExportOverAnEarlierArchive : public PackExport {
 protected:
  PackExportOverAnEarlierArchive() {
    auto earlier = export_pack_archive(pack_.folder, pack_.manifest, destination_, own_);
    EXPECT_TRUE(earlier) << debug_string(earlier.error());
    earlier_bytes_ = testing::read_file(destination_);
    // The next export differs, so a destination it reached would show it.
    testing::write_file(pack_.folder / "shared/wallpapers/added.png", photo_like_bytes(300 * 1024));
  }

  // What the destination's folder holds besides the earlier archive.
  std::vector<std::string> left_beside() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(destination_.parent_path())) {
      if (entry.path() != destination_) names.push_back(entry.path().filename().string());
    }
    return names;
  }

  std::string earlier_bytes_;
};

TEST_F(PackExportOverAnEarlierArchive, AnActiveSvgAnywhereIsRefusedBeforeAnythingIsWritten) {
  testing::write_file(pack_.folder / "shared/wallpapers/deep/active.svg",
                      R"(<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>)");
  const fs::path fresh = work_ / "fresh/export-me.lumekit";
  for (const fs::path& destination : {destination_, fresh}) {
    SCOPED_TRACE(destination.string());
    auto exported = export_pack_archive(pack_.folder, pack_.manifest, destination, own_);
    ASSERT_FALSE(exported);
    EXPECT_EQ(exported.error().code, ErrorCode::SafetyViolation);
  }
  EXPECT_EQ(testing::read_file(destination_), earlier_bytes_);
  EXPECT_EQ(left_beside(), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(fresh.parent_path()));
}

TEST_F(PackExportOverAnEarlierArchive, AFullDiskLeavesTheEarlierArchiveAndNoTemporaryFile) {
  const std::uintmax_t earlier_size = fs::file_size(destination_);
  for (const rlim_t room : {rlim_t{0}, rlim_t{4096}, static_cast<rlim_t>(earlier_size / 2)}) {
    SCOPED_TRACE(room);
    Result<ExportedArchive> exported = ExportedArchive{};
    {
      testing::FileSizeLimit limit(room);
      ASSERT_TRUE(limit.active());
      exported = export_pack_archive(pack_.folder, pack_.manifest, destination_, own_);
    }
    ASSERT_FALSE(exported);
    EXPECT_EQ(exported.error().code, ErrorCode::Filesystem);
    EXPECT_EQ(testing::read_file(destination_), earlier_bytes_);
    EXPECT_EQ(left_beside(), std::vector<std::string>{});
  }
}

TEST_F(PackExportOverAnEarlierArchive, AProcessKilledWhileWritingLeavesTheEarlierArchive) {
  const std::uintmax_t earlier_size = fs::file_size(destination_);
  for (const rlim_t written : {rlim_t{1}, rlim_t{30}, static_cast<rlim_t>(earlier_size / 3),
                               static_cast<rlim_t>(earlier_size - 1), static_cast<rlim_t>(earlier_size + 1024)}) {
    SCOPED_TRACE(written);
    const int status = testing::run_in_child([&] {
      testing::kill_self_past_file_size(written);
      (void)export_pack_archive(pack_.folder, pack_.manifest, destination_, own_);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the export ended before its " << written << "th byte";
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(testing::read_file(destination_), earlier_bytes_);
    // The archive being written had no name yet.
    EXPECT_EQ(left_beside(), std::vector<std::string>{});
  }
  // The next export, not cut off, replaces the archive whole.
  auto exported = export_pack_archive(pack_.folder, pack_.manifest, destination_, own_);
  ASSERT_TRUE(exported) << debug_string(exported.error());
  EXPECT_NE(testing::read_file(destination_), earlier_bytes_);
  EXPECT_EQ(open_archive(destination_).entry_count(), exported->file_count);
  EXPECT_EQ(left_beside(), std::vector<std::string>{});
}

// Where the archive is given its name: linked under a hidden name, then
// renamed over the earlier archive. A process killed at either step leaves at
// most that hidden name, which the next export removes.
TEST_F(PackExportOverAnEarlierArchive, ExportsKilledWhileNamingLeaveNothingOnceOneCompletes) {
  enum class KillAt { HiddenName, RenameOverTheEarlierArchive };
  for (const KillAt at : {KillAt::HiddenName, KillAt::RenameOverTheEarlierArchive}) {
    SCOPED_TRACE(at == KillAt::HiddenName ? "before the hidden name" : "before the rename");
    const int status = testing::run_in_child([&] {
      testing::RecordingFileSync sync;
      sync.before_naming([&](const fs::path& from, const fs::path& to) {
        const bool hidden_name_given = from.filename().string().starts_with(".export-me.lumekit.");
        const bool hidden_name_to_give = to.filename().string().starts_with(".export-me.lumekit.");
        if ((at == KillAt::HiddenName && hidden_name_to_give) ||
            (at == KillAt::RenameOverTheEarlierArchive && hidden_name_given && to == destination_)) {
          ::kill(::getpid(), SIGKILL);
        }
      });
      (void)export_pack_archive(pack_.folder, pack_.manifest, destination_, own_, system_clock(), sync);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the export was not stopped where it names the archive";
    EXPECT_EQ(testing::read_file(destination_), earlier_bytes_);
    const std::vector<std::string> left = left_beside();
    EXPECT_EQ(left.size(), at == KillAt::HiddenName ? 0U : 1U);
    for (const std::string& name : left) EXPECT_TRUE(name.starts_with(".export-me.lumekit.")) << name;
  }
  auto exported = export_pack_archive(pack_.folder, pack_.manifest, destination_, own_);
  ASSERT_TRUE(exported) << debug_string(exported.error());
  EXPECT_EQ(open_archive(destination_).entry_count(), exported->file_count);
  EXPECT_EQ(left_beside(), std::vector<std::string>{});
}

// A file system without unnamed files: the archive is written under a hidden
// name, which a kill leaves behind. The next export removes such copies of its
// destination that no export holds, and only those.
TEST_F(PackExportOverAnEarlierArchive, WithoutUnnamedFilesTheNextExportRemovesCopiesNoExportHolds) {
  testing::RecordingFileSync no_unnamed_files;
  no_unnamed_files.refuse_unnamed_files(true);
  const std::uintmax_t earlier_size = fs::file_size(destination_);
  for (const rlim_t written : {rlim_t{30}, static_cast<rlim_t>(earlier_size / 2)}) {
    SCOPED_TRACE(written);
    const int status = testing::run_in_child([&] {
      testing::kill_self_past_file_size(written);
      (void)export_pack_archive(pack_.folder, pack_.manifest, destination_, own_, system_clock(), no_unnamed_files);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the export ended before its " << written << "th byte";
    // Each export removed what the one before it left.
    ASSERT_EQ(left_beside().size(), 1U);
  }
  // A copy an earlier export left, a copy of another archive, a file that
  // only looks like a copy and one without the staged mark (a user's own):
  // the first goes, the others stay.
  testing::write_file(destination_.parent_path() / ".export-me.lumekit.tamber-a1B2c3", "PK");
  testing::write_file(destination_.parent_path() / ".other.lumekit.tamber-a1B2c3", "PK");
  testing::write_file(destination_.parent_path() / ".export-me.lumekit.tamber-a1B2c3.keep", "PK");
  testing::write_file(destination_.parent_path() / ".export-me.lumekit.a1B2c3", "PK");
  // An export of the same destination still at work holds its copy.
  auto held = StagedFile::create(destination_);
  ASSERT_TRUE(held);
  ASSERT_TRUE(held->write("in progress"));

  auto exported =
      export_pack_archive(pack_.folder, pack_.manifest, destination_, own_, system_clock(), no_unnamed_files);
  ASSERT_TRUE(exported) << debug_string(exported.error());
  EXPECT_EQ(open_archive(destination_).entry_count(), exported->file_count);
  std::vector<std::string> left = left_beside();
  std::sort(left.begin(), left.end());
  std::vector<std::string> kept{".export-me.lumekit.a1B2c3", ".export-me.lumekit.tamber-a1B2c3.keep",
                                held->path().filename().string(), ".other.lumekit.tamber-a1B2c3"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(left, kept);
  EXPECT_EQ(testing::read_file(held->path()), "in progress");
}

// A name may take 255 bytes. Exporting over an archive names the new one
// first with a hidden name 15 bytes longer, which must fit all the same.
TEST_F(PackExport, AnArchiveWithALongNameCanBeExportedOverAgain) {
  const fs::path destination = work_ / "long" / (std::string(245 - 8, 'x') + ".lumekit");
  ASSERT_EQ(destination.filename().string().size(), 245U);
  for (const bool unnamed_files : {true, false}) {
    SCOPED_TRACE(unnamed_files ? "with unnamed files" : "without unnamed files");
    testing::RecordingFileSync sync;
    sync.refuse_unnamed_files(!unnamed_files);
    for (int times = 0; times < 2; ++times) {
      auto exported = export_pack_archive(pack_.folder, pack_.manifest, destination, own_, system_clock(), sync);
      ASSERT_TRUE(exported) << debug_string(exported.error());
      EXPECT_EQ(open_archive(destination).entry_count(), exported->file_count);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(destination.parent_path()), fs::directory_iterator()), 1);
    fs::remove(destination);
  }
}

// A new archive is made as a plain create makes a file, 0666 less the umask:
// under 077 no other user may read it.
TEST_F(PackExport, ANewArchiveHonoursTheUmask) {
  struct Case {
    mode_t umask;
    mode_t made;
  };
  constexpr Case kCases[] = {{077, 0600}, {022, 0644}};
  for (const Case& c : kCases) {
    for (const bool unnamed_files : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "umask 0" << std::oct << c.umask
                                        << (unnamed_files ? " with unnamed files" : " without unnamed files"));
      const testing::UmaskScope umask(c.umask);
      testing::RecordingFileSync sync;
      sync.refuse_unnamed_files(!unnamed_files);
      fs::remove(destination_);
      auto exported = export_pack_archive(pack_.folder, pack_.manifest, destination_, own_, system_clock(), sync);
      ASSERT_TRUE(exported) << debug_string(exported.error());
      EXPECT_EQ(testing::permission_bits(destination_.c_str()), c.made);
    }
  }
}

// What a refused export must leave: the files it might have replaced, the
// pack folder, and no folder it made on the way.
struct Untouched {
  std::vector<fs::path> files;
  std::vector<std::string> bytes;
};

Untouched untouched(std::vector<fs::path> files) {
  Untouched kept{std::move(files), {}};
  for (const fs::path& file : kept.files) kept.bytes.push_back(testing::read_file(file));
  return kept;
}

void expect_untouched(const Untouched& kept) {
  for (std::size_t i = 0; i < kept.files.size(); ++i) EXPECT_EQ(testing::read_file(kept.files[i]), kept.bytes[i]);
}

TEST_F(PackExport, RefusesADestinationInsideThePackFolderOrTheDataFolder) {
  constexpr std::string_view kOwnFolder = "A pack cannot be exported into its own folder.";
  constexpr std::string_view kDataFolder = "A pack cannot be exported into Tamber's own folder.";
  testing::write_file(data_ / "db/lumekits.sqlite3", "SQLite format 3");
  testing::write_file(data_ / "tamber.lock", "");
  fs::create_directories(work_ / "out");
  fs::create_directory_symlink(pack_.folder / "shared", work_ / "into-pack");
  fs::create_directory_symlink(pack_.folder / "shared/wallpapers", work_ / "out/link");
  fs::create_directory_symlink(data_, work_ / "out/to-data");
  const Untouched kept = untouched({data_ / "db/lumekits.sqlite3", data_ / "tamber.lock"});
  struct Case {
    fs::path destination;
    std::string_view message;
    fs::path not_made;  // a folder on the way that must not be left
  };
  // A ".." after a folder still to be made, or after a link, is taken from
  // the folder really reached.
  const Case kCases[] = {
      {pack_.folder / "export-me.lumekit", kOwnFolder, {}},
      {pack_.folder / "shared/not-yet/export-me.lumekit", kOwnFolder, pack_.folder / "shared/not-yet"},
      {pack_.folder / "shared/../export-me.lumekit", kOwnFolder, {}},
      {work_ / "not-made/../packs/export-me/export-me.lumekit", kOwnFolder, work_ / "not-made"},
      {work_ / "into-pack/../export-me.lumekit", kOwnFolder, {}},
      {work_ / "out/fresh/../link/../x5.lumekit", kOwnFolder, work_ / "out/fresh"},
      {data_ / "db/lumekits.sqlite3", kDataFolder, {}},
      {data_ / "tamber.lock", kDataFolder, {}},
      {data_ / "new/export-me.lumekit", kDataFolder, data_ / "new"},
      {work_ / "out/to-data/db/lumekits.sqlite3", kDataFolder, {}},
      {work_ / "out/fresh/../to-data/tamber.lock", kDataFolder, work_ / "out/fresh"},
  };
  testing::RecordingFileSync no_unnamed_files;
  no_unnamed_files.refuse_unnamed_files(true);
  for (const FileSync* sync : {&system_file_sync(), static_cast<const FileSync*>(&no_unnamed_files)}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.destination.string());
      const PackInventory before = inventory_pack_folder(pack_.folder);
      auto exported = export_pack_archive(pack_.folder, pack_.manifest, c.destination, own_, system_clock(), *sync);
      ASSERT_FALSE(exported);
      EXPECT_EQ(exported.error().code, ErrorCode::SafetyViolation);
      EXPECT_EQ(exported.error().message, c.message);
      EXPECT_EQ(exported.error().hint, std::optional<std::string>(
                                           c.message == kOwnFolder
                                               ? "Choose a folder outside the pack's folder, then export again."
                                               : "Choose a folder outside Tamber's application-data folder, then "
                                                 "export again."));
      if (!c.not_made.empty()) {
        EXPECT_FALSE(fs::exists(c.not_made));
      }
      EXPECT_EQ(inventory_pack_folder(pack_.folder), before);
      expect_untouched(kept);
    }
  }
  EXPECT_EQ(testing::read_file(data_ / "tamber.lock"), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(data_ / "db"), fs::directory_iterator()), 1);
  // Beside the pack folder is fine, also under a name that starts like it;
  // and nothing left inside stops the pack's next export.
  EXPECT_TRUE(export_pack_archive(pack_.folder, pack_.manifest, work_ / "packs/export-me-copy.lumekit", own_));
  const auto after = export_pack_archive(pack_.folder, pack_.manifest, destination_, own_);
  ASSERT_TRUE(after) << debug_string(after.error());
  EXPECT_EQ(open_archive(destination_).entry_count(), after->file_count);
}

// Missing folders are made, with unnamed files or without, and a path that
// changes once the folder was checked cannot send the archive elsewhere: it
// is made and named in the folder that was opened.
TEST_F(PackExport, WritesInTheFolderItOpenedAndMadeWhateverItsPathLeadsToLater) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed file" : "hidden copy");
    const testing::TempDir out;
    const fs::path destination = out / "new1/new2/ok.lumekit";
    testing::RecordingFileSync sync;
    sync.refuse_unnamed_files(!unnamed);
    auto plain = export_pack_archive(pack_.folder, pack_.manifest, destination, own_, system_clock(), sync);
    ASSERT_TRUE(plain) << debug_string(plain.error());
    EXPECT_EQ(open_archive(destination).entry_count(), plain->file_count);
    EXPECT_EQ(plain->size_bytes, fs::file_size(destination));
    EXPECT_EQ(sync.named_unflushed(), std::vector<std::string>{});

    // Just before the archive is named, its folder's path is made to lead
    // into the pack folder.
    fs::remove_all(out / "new1");
    const PackInventory before = inventory_pack_folder(pack_.folder);
    sync.before_naming([&](const fs::path&, const fs::path&) {
      if (fs::exists(out / "new1/moved")) return;
      fs::rename(out / "new1/new2", out / "new1/moved");
      fs::create_directory_symlink(pack_.folder / "shared", out / "new1/new2");
    });
    auto moved = export_pack_archive(pack_.folder, pack_.manifest, destination, own_, system_clock(), sync);
    ASSERT_TRUE(moved) << debug_string(moved.error());
    EXPECT_EQ(inventory_pack_folder(pack_.folder), before);
    ASSERT_TRUE(fs::exists(out / "new1/moved/ok.lumekit"));
    EXPECT_EQ(open_archive(out / "new1/moved/ok.lumekit").entry_count(), moved->file_count);
  }
}

TEST_F(PackExport, AnsweringTheResultLogsItsMessage) {
  testing::TestState test;
  const ExportResult result =
      build_export_result(test.state().logger, "export-me", pack_.manifest, "export-me-1.0.lumekit", ExportedArchive{3, 2048});
  EXPECT_EQ(result.size_display, "2.0 KB");
  EXPECT_EQ(result.message, fmt::format("\"{}\" was exported as export-me-1.0.lumekit (2.0 KB).", pack_.manifest.name));
  EXPECT_EQ(export_file_name("/some/where/pack.lumekit", "fallback"), "pack.lumekit");
  EXPECT_EQ(export_file_name("/", "fallback.lumekit"), "fallback.lumekit");
}

TEST(ZipWriterTime, WritesOneDosTimeAndClampsYearsItCannotHold) {
  struct Case {
    const char* moment;
    std::uint32_t expected;
  };
  constexpr Case kCases[] = {
      {"2026-12-13T17:35:13.999Z", ((46U << 9 | 12U << 5 | 13U) << 16) | (17U << 11 | 35U << 5 | 6U)},
      {"1979-12-31T23:59:59.000Z", 0x21U << 16},
      {"2108-01-01T00:00:00.000Z", 0x21U << 16},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.moment);
    EXPECT_EQ(dos_date_time(*parse_timestamp(c.moment)), c.expected);
  }
}

}  // namespace
}  // namespace tamber
