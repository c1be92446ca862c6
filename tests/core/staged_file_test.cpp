#include "core/staged_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "core/open_folder.h"
#include "core/utf.h"
#include "support/recording_file_sync.h"
#include "support/temp_dir.h"
#include "support/umask_scope.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

// A start clears the staged copies a cut-off write left; it must know them
// from the hidden copies people and other programs keep beside a file.
TEST(StagedFile, KnowsOnlyTheNamesItMakes) {
  testing::TempDir dir;
  const fs::path destination = dir / "manifest.json";
  {
    auto staged = StagedFile::create(destination);
    ASSERT_TRUE(staged) << debug_string(staged.error());
    EXPECT_TRUE(StagedFile::is_staged_copy_of(staged->path(), destination)) << staged->path();
    EXPECT_EQ(staged->path().parent_path(), dir.path());
  }
  struct Case {
    const char* name;
    bool staged;
  };
  constexpr Case kCases[] = {
      {".manifest.json.tamber-a1B2c3", true},
      {".manifest.json.backup", false},
      {".manifest.json.a1B2c3", false},
      {".manifest.json.tamber-backup", true},
      {".manifest.json.tamber-a1B2c", false},
      {".manifest.json.tamber-a1B2c3d", false},
      {".manifest.json.tamber-a1B-c3", false},
      {".manifest.json.tamber-a1B c3", false},
      {"manifest.json.tamber-a1B2c3", false},
      {".settings.json.tamber-a1B2c3", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(StagedFile::is_staged_copy_of(dir / c.name, destination), c.staged) << c.name;
  }
}

// Any staged name, whatever file it stands for: what a start clears anywhere
// in the data folder. Everything else, hidden or not, is someone's file.
TEST(StagedFile, KnowsTheFormOfEveryStagedName) {
  struct Case {
    const char* name;
    bool staged;
  };
  constexpr Case kCases[] = {
      {".current.bmp.tamber-a1B2c3", true},
      {".x.tamber-ZZZZZZ", true},
      {".arrow.cur.tamber-000000", true},
      {"x.bmp.backup", false},
      {".x.bmp.backup", false},
      {"notes.txt", false},
      {".manifest.json.backup", false},
      {"..tamber-a1B2c3", false},
      {".x.tamber-a1B2c", false},
      {".x.tamber-a1B2c3d", false},
      {".x.tamber-a1B-c3", false},
      {".x.Tamber-a1B2c3", false},
      {"x.tamber-a1B2c3", false},
      {".x.tamber-a1B2c3.bmp", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StagedFile::is_staged_copy(fs::path("/data/sandbox") / c.name), c.staged);
  }
}

// A file name may take 255 bytes; the staged name adds 15 to it, so the part
// it copies is cut short, and only ever between two characters.
TEST(StagedFile, StagedNamesStayWithin255BytesForEveryNameLength) {
  testing::TempDir dir;
  struct Case {
    std::string name;
    const char* label;
  };
  std::vector<Case> cases;
  for (std::size_t length = 240; length <= 255; ++length) {
    std::string name(length - 8, 'n');
    name += ".lumekit";
    cases.push_back({name, "ascii"});
  }
  // Two-byte characters, so the cut falls inside one at every other length.
  for (std::size_t length : {241U, 242U, 254U, 255U}) {
    std::string name;
    while (name.size() + 2 <= length - 4) name += "\xc3\xa9";
    while (name.size() < length - 4) name += 'a';
    name += ".png";
    cases.push_back({name, "two-byte characters"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.name.size()));
    ASSERT_EQ(is_valid_utf8(c.name), true);
    const fs::path destination = dir / c.name;
    for (int times = 0; times < 2; ++times) {  // once new, once over the file made
      for (const bool unnamed : {false, true}) {
        auto staged = unnamed ? StagedFile::create_unnamed(destination) : StagedFile::create(destination);
        ASSERT_TRUE(staged) << debug_string(staged.error());
        if (!unnamed) {
          const std::string staged_name = staged->path().filename().string();
          EXPECT_LE(staged_name.size(), 255U);
          EXPECT_TRUE(is_valid_utf8(staged_name));
          EXPECT_TRUE(StagedFile::is_staged_copy_of(staged->path(), destination));
          EXPECT_TRUE(StagedFile::is_staged_copy(staged->path()));
        }
        ASSERT_TRUE(staged->write(c.label));
        const auto committed = staged->commit();
        ASSERT_TRUE(committed) << debug_string(committed.error());
        EXPECT_EQ(testing::read_file(destination), c.label);
      }
    }
    fs::remove(destination);
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

// A start may clear every staged copy in the data folder, but only those: no
// file of the user's, no copy a staged file still writes, nothing behind a link.
TEST(StagedFile, RemovesAbandonedCopiesAnywhereUnderAFolderAndNothingElse) {
  testing::TempDir dir;
  const fs::path root = dir / "data";
  const std::vector<std::string> abandoned = {
      "sandbox/wallpaper/.current.bmp.tamber-a1B2c3",
      "library/cursors/aurora/.arrow.cur.tamber-ZZ09zz",
      "wallpapers/.restored-1.png.tamber-000000",
      ".top.tamber-QwErTy",
  };
  const std::vector<std::string> kept = {
      "sandbox/wallpaper/x.bmp.backup",    "library/notes.txt",
      "packs/created/p/.manifest.json.backup", "wallpapers/.x.tamber-a1B2c",
      "wallpapers/.x.tamber-a1B2c3.bmp",
  };
  for (const std::string& file : abandoned) testing::write_file(root / file, "left");
  for (const std::string& file : kept) testing::write_file(root / file, "mine");
  // Behind a link to a folder elsewhere, and a link named as a staged copy.
  testing::write_file(dir / "elsewhere/.photo.png.tamber-a1B2c3", "not ours");
  fs::create_directory_symlink(dir / "elsewhere", root / "library/linked");
  fs::create_symlink(root / "library/notes.txt", root / "library/.notes.txt.tamber-a1B2c3");
  // One still being written.
  auto writing = StagedFile::create(root / "sandbox/windows-registry.json");
  ASSERT_TRUE(writing);

  EXPECT_EQ(StagedFile::remove_abandoned_copies_under(root), abandoned.size());
  for (const std::string& file : abandoned) EXPECT_FALSE(fs::exists(fs::symlink_status(root / file))) << file;
  for (const std::string& file : kept) EXPECT_EQ(testing::read_file(root / file), "mine") << file;
  EXPECT_TRUE(fs::exists(dir / "elsewhere/.photo.png.tamber-a1B2c3"));
  EXPECT_TRUE(fs::is_symlink(root / "library/.notes.txt.tamber-a1B2c3"));
  EXPECT_TRUE(fs::exists(writing->path()));
  ASSERT_TRUE(writing->write("{}"));
  EXPECT_TRUE(writing->commit());
}

// The two ways a staged file with a name is made.
struct Maker {
  const char* name;
  std::function<Result<StagedFile>(const fs::path& folder, const OpenFolder& opened, const FileSync& sync)> create;
};
const Maker kMakers[] = {
    {"by path", [](const fs::path& folder, const OpenFolder&, const FileSync& sync) {
       return StagedFile::create(folder / "settings.json", sync);
     }},
    {"in an opened folder", [](const fs::path&, const OpenFolder& opened, const FileSync& sync) {
       return StagedFile::create_in(opened, "settings.json", sync);
     }},
};

// The start's clean-up runs while the program makes staged files. One that
// meets a new file before its maker holds it takes the lock and removes the
// name as an abandoned copy would be; the maker must then go on with a file
// it holds under another name, not write into one that is gone.
TEST(StagedFile, AMakerKeepsItsFileFromACleanUpThatMetItBeforeItWasHeld) {
  for (const Maker& maker : kMakers) {
    SCOPED_TRACE(maker.name);
    testing::TempDir dir;
    auto opened = OpenFolder::open(dir.path(), MissingFolders::Fail);
    ASSERT_TRUE(opened);
    testing::RecordingFileSync sync;
    std::thread clean_up;
    bool raced = false;
    fs::path met;
    // The clean-up, as the sweep goes: lock, check the name, remove it, let go.
    // It holds the lock a while, so the maker reaches its own lock meanwhile.
    sync.on_staged_file_made([&](const fs::path& name) {
      if (raced) return;
      raced = true;
      met = name;
      std::promise<void> locked;
      auto is_locked = locked.get_future();
      clean_up = std::thread([name, &locked] {
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        const bool taken = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (taken) ::unlink(name.c_str());
        if (fd >= 0) ::close(fd);
      });
      is_locked.wait();
    });

    auto staged = maker.create(dir.path(), *opened, sync);
    clean_up.join();
    ASSERT_TRUE(staged) << debug_string(staged.error());
    EXPECT_NE(staged->path(), met);
    EXPECT_TRUE(fs::exists(staged->path()));
    ASSERT_TRUE(staged->write("{}"));
    ASSERT_TRUE(staged->commit()) << "the file was taken from its maker";
    EXPECT_EQ(testing::read_file(dir / "settings.json"), "{}");
    // And a clean-up after it finds the file held.
    auto held = maker.create(dir.path(), *opened, sync);
    ASSERT_TRUE(held);
    EXPECT_EQ(StagedFile::remove_abandoned_copies_under(dir.path()), 0u);
    EXPECT_TRUE(fs::exists(held->path()));
  }
}

// A new file in a chosen folder is open to other programs, and one of them
// may lock it and keep it locked: the maker must not wait on that (every
// command would wait behind it), but go on under a fresh name and leave no
// name of its own behind.
TEST(StagedFile, AMakerDoesNotWaitOnALockAnotherProgramKeeps) {
  for (const Maker& maker : kMakers) {
    SCOPED_TRACE(maker.name);
    testing::TempDir dir;
    auto opened = OpenFolder::open(dir.path(), MissingFolders::Fail);
    ASSERT_TRUE(opened);
    testing::RecordingFileSync sync;
    std::thread holder;
    std::atomic<bool> maker_done = false;
    std::atomic<bool> let_go = false;
    bool raced = false;
    fs::path met;
    // The other program keeps its lock until the maker is done, or for five
    // seconds at most.
    sync.on_staged_file_made([&](const fs::path& name) {
      if (raced) return;
      raced = true;
      met = name;
      std::promise<void> locked;
      auto is_locked = locked.get_future();
      holder = std::thread([name, &locked, &maker_done, &let_go] {
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) (void)::flock(fd, LOCK_EX | LOCK_NB);
        locked.set_value();
        for (int i = 0; i < 500 && !maker_done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        let_go = true;
        if (fd >= 0) ::close(fd);
      });
      is_locked.wait();
    });

    auto staged = maker.create(dir.path(), *opened, sync);
    const bool waited_for_the_other_program = let_go;
    maker_done = true;
    holder.join();
    ASSERT_TRUE(staged) << debug_string(staged.error());
    EXPECT_FALSE(waited_for_the_other_program);
    EXPECT_NE(staged->path(), met);
    EXPECT_FALSE(fs::exists(met));
    ASSERT_TRUE(staged->write("{}"));
    ASSERT_TRUE(staged->commit());
    EXPECT_EQ(testing::read_file(dir / "settings.json"), "{}");
  }
}

// A new file is made as a plain create would make it, 0666 less the umask,
// whether it is written under a hidden name or without one; a replaced file
// keeps the permissions it had.
TEST(StagedFile, NewFilesHonourTheUmaskAndReplacedOnesKeepTheirMode) {
  testing::TempDir dir;
  struct Case {
    mode_t umask;
    mode_t made;
  };
  constexpr Case kCases[] = {{077, 0600}, {022, 0644}, {002, 0664}, {027, 0640}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "umask 0" << std::oct << c.umask);
    const testing::UmaskScope umask(c.umask);
    for (const bool unnamed : {false, true}) {
      const fs::path destination = dir / (unnamed ? "unnamed.bin" : "named.bin");
      fs::remove(destination);
      auto staged = unnamed ? StagedFile::create_unnamed(destination) : StagedFile::create(destination);
      ASSERT_TRUE(staged);
      ASSERT_TRUE(staged->commit());
      EXPECT_EQ(testing::permission_bits(destination.c_str()), c.made) << destination;

      fs::permissions(destination, static_cast<fs::perms>(0604));
      auto again = unnamed ? StagedFile::create_unnamed(destination) : StagedFile::create(destination);
      ASSERT_TRUE(again);
      ASSERT_TRUE(again->commit());
      EXPECT_EQ(testing::permission_bits(destination.c_str()), 0604) << destination;
    }
  }
}

}  // namespace
}  // namespace tamber
