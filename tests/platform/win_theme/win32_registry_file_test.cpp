/*
 * Runs the simulated Win32 registry over a real JSON file in a temporary directory and checks that
 * the live instance, the file and a later instance agree. Changes go in through the reg_ calls,
 * system_parameters_info or apply_registry_writes, and are read back by name lookups and from the
 * raw text of the file. A restart is played by building another SimulatedWin32 on the same path.
 * Failures come from the file sync and file reads handed to the constructor, or from a full disk,
 * and the file must then hold the same bytes as before.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

#include "platform/win_theme/registry_engine.h"
#include "platform/win_theme/win32_api_simulated.h"
#include "support/failing_file_reads.h"
#include "support/full_disk.h"
#include "support/recording_file_sync.h"
#include "support/registry_bytes.h"
#include "support/temp_dir.h"

namespace tamber::win32 {
namespace {

using testing::registry_text_bytes;

// The inner block ends the first instance before the second one opens the file, so the second
// knows only what was saved. Names are found whatever their case, yet the file keeps the case they
// were created with: a lookup of "wallpaper" finds the value stored as "WallPaper".
TEST(SimulatedRegistryFile, KeepsTheRegistryBetweenRuns) {
  testing::TempDir dir;
  const auto file = dir / "sandbox/windows-registry.json";
  {
    SimulatedWin32 api(file);
    RegKey key = 0;
    ASSERT_EQ(api.reg_create_key(u"Control Panel\\Desktop", kKeyAllAccess, key), kErrorSuccess);
    ASSERT_EQ(api.reg_set_value(key, u"WallPaper", kRegSz, registry_text_bytes(u"C:\\w.png")), kErrorSuccess);
    // A key without values has to be saved too, so the file cannot be just a list of values.
    ASSERT_EQ(api.reg_create_key(u"Software\\Empty Key", kKeyAllAccess, key), kErrorSuccess);
  }
  EXPECT_TRUE(std::filesystem::exists(file));
  SimulatedWin32 again(file);
  EXPECT_EQ(again.registry_value("control panel\\desktop", "wallpaper"),
            (SimulatedValue{kRegSz, registry_text_bytes(u"C:\\w.png")}));
  EXPECT_TRUE(again.registry_key_exists("Software\\Empty Key"));
  const std::string text = testing::read_file(file);
  // JSON escapes the backslash, so the single one in the path stands as two in the file and as
  // four in this literal.
  EXPECT_NE(text.find("\"path\": \"Control Panel\\\\Desktop\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"name\": \"WallPaper\""), std::string::npos);
}

// A registry file that exists but cannot be read, taken for an empty
// registry, was written over at the next change with only that change in it:
// every other value was gone, and the undo record said they had been absent.
// It is an error that names the file; the file stays byte for byte, and once
// it reads again the registry is its content.
TEST(SimulatedRegistryFile, AFileThatCannotBeReadIsAnErrorAndStaysAsItIs) {
  testing::TempDir dir;
  const auto good_file = dir / "good.json";
  {
    SimulatedWin32 api(good_file);
    RegKey key = 0;
    ASSERT_EQ(api.reg_create_key(u"Control Panel\\Cursors", kKeyAllAccess, key), kErrorSuccess);
    ASSERT_EQ(api.reg_set_value(key, u"Beside", kRegSz, registry_text_bytes(u"the user's")), kErrorSuccess);
    api.reg_close_key(key);
  }
  const std::string good = testing::read_file(good_file);
  // The first case below makes reads fail after 100, so the content has to be longer than that for
  // the failure to fall inside it.
  ASSERT_GT(good.size(), 100u);
  struct Case {
    const char* name;
    std::string content;
    // With nullopt the reads succeed and the content itself is what gets refused.
    std::optional<std::size_t> read_fails_after;
    // The words that follow the file's path in the error message.
    std::string why;
  };
  // Text that does not parse and JSON of the wrong shape get different messages. A type of -1, the
  // non-hex digit in "0g" and an array at the top all parse, so they end in "does not hold a
  // registry".
  const Case cases[] = {
      {"read fails part way", good, 100, "could not be read whole"},
      {"not JSON", "{not json", std::nullopt, "is not a registry document"},
      {"negative type", "{\"keys\":[{\"path\":\"A\",\"values\":[{\"name\":\"v\",\"type\":-1,\"data\":\"00\"}]}]}",
       std::nullopt, "does not hold a registry"},
      {"bad hex", "{\"keys\":[{\"path\":\"A\",\"values\":[{\"name\":\"v\",\"type\":1,\"data\":\"0g\"}]}]}",
       std::nullopt, "does not hold a registry"},
      {"not an object", "[]", std::nullopt, "does not hold a registry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = dir / "sandbox/windows-registry.json";
    testing::write_file(file, c.content);
    testing::FailingFileReads reads;
    reads.fail_after(c.read_fails_after);
    testing::RecordingFileSync sync;
    // The instance works with this very reads object, as the later fail_after call has to reach
    // it. Both helpers are declared before the instance and so outlive it.
    SimulatedWin32 api(file, sync, reads);

    // Set by the callback that is handed the undo record. It must stay false, because old values
    // that could not be read cannot be recorded.
    bool handed_on = false;
    const auto applied = apply_registry_writes(
        api, ThemeAspect::Cursors, "Windows mouse cursor set", {RegWrite{"Control Panel\\Cursors", "Arrow", RegVal::sz("new")}},
        RegistryPostAction::None, [&](const ThemeRestore&) -> Result<void> {
          handed_on = true;
          return {};
        });
    ASSERT_FALSE(applied);
    EXPECT_FALSE(handed_on);
    EXPECT_FALSE(applied.error().partial);
    const AppError& error = applied.error().error;
    EXPECT_EQ(error.code, ErrorCode::Filesystem);
    EXPECT_TRUE(error.message.starts_with("The Windows registry could not be read. The registry file " + file.string() +
                                          " " + c.why))
        << error.message;
    // Undoing must fail with the same message as applying. In the first case the file does hold
    // Beside, so carrying out this write would remove the user's value.
    const auto restored = write_back_registry(
        api, WinRestore{{RegWrite{"Control Panel\\Cursors", "Beside", RegVal::absent()}}, RegistryPostAction::None});
    ASSERT_FALSE(restored);
    EXPECT_EQ(restored.error().message, error.message);
    RegKey key = 0;
    EXPECT_EQ(api.reg_create_key(u"Software\\New", kKeyAllAccess, key), kErrorRegistryCorrupt);
    std::u16string wallpaper = u"C:\\new.png";
    // The buffer is passed with its length, and a string's size() leaves out the closing zero, so
    // the zero is added as a character of its own.
    wallpaper.push_back(u'\0');
    EXPECT_FALSE(api.system_parameters_info(kSpiSetDeskWallpaper, 0, wallpaper, kSpifUpdateIniFile));
    EXPECT_EQ(api.get_last_error(), kErrorRegistryCorrupt);
    EXPECT_EQ(testing::read_file(file), c.content);
    // Not even an attempt to put a new copy in place was made, which equal bytes alone would not
    // show.
    EXPECT_TRUE(sync.names_given().empty());

    // Mended, it is read at the next call, and a change keeps what it held.
    reads.fail_after(std::nullopt);
    testing::write_file(file, good);
    ASSERT_TRUE(apply_registry_writes(api, ThemeAspect::Cursors, "Windows mouse cursor set",
                                      {RegWrite{"Control Panel\\Cursors", "Arrow", RegVal::sz("new")}},
                                      RegistryPostAction::None));
    // A new instance shows that the merge reached the file: Beside comes from the mended content,
    // Arrow from the change.
    const SimulatedWin32 restarted(file);
    EXPECT_EQ(restarted.registry_value("Control Panel\\Cursors", "Beside"),
              (SimulatedValue{kRegSz, registry_text_bytes(u"the user's")}));
    EXPECT_EQ(restarted.registry_value("Control Panel\\Cursors", "Arrow"),
              (SimulatedValue{kRegSz, registry_text_bytes(u"new")}));
  }
}

// A missing file is an empty registry, made at the first change.
TEST(SimulatedRegistryFile, AMissingFileIsAnEmptyRegistry) {
  testing::TempDir dir;
  const auto file = dir / "sandbox/windows-registry.json";
  std::filesystem::create_directories(file.parent_path());
  SimulatedWin32 api(file);
  RegKey key = 0;
  // Opening does not create the key, and a missing file gives "not found" here, not the corrupt
  // code of an unreadable one.
  EXPECT_EQ(api.reg_open_key(u"Control Panel\\Cursors", kKeyRead, key), kErrorFileNotFound);
  ASSERT_EQ(api.reg_create_key(u"Control Panel\\Cursors", kKeyAllAccess, key), kErrorSuccess);
  api.reg_close_key(key);
  EXPECT_TRUE(std::filesystem::exists(file));
}

// A change the file could not take was once answered as done: it held for
// the session and was gone after a restart, so a restore that said it had
// put a setting back left the pack's value to return.
TEST(SimulatedRegistryFile, AChangeTheFileCannotTakeFailsAndIsUndone) {
  struct Case {
    const char* name;
    std::function<std::uint32_t(SimulatedWin32&)> change;
  };
  // Opens the existing Cursors key, runs the call and closes the key again even when the call
  // failed, so the handle count at the end of each round can be zero.
  const auto on_cursors = [](SimulatedWin32& api, auto call) {
    RegKey key = 0;
    EXPECT_EQ(api.reg_open_key(u"Control Panel\\Cursors", kKeyAllAccess, key), kErrorSuccess);
    const std::uint32_t result = call(key);
    api.reg_close_key(key);
    return result;
  };
  const Case cases[] = {
      {"new value",
       [&](SimulatedWin32& api) {
         return on_cursors(api, [&](RegKey key) {
           return api.reg_set_value(key, u"Hand", kRegSz, registry_text_bytes(u"new"));
         });
       }},
      {"replaced value",
       [&](SimulatedWin32& api) {
         return on_cursors(api, [&](RegKey key) {
           return api.reg_set_value(key, u"Arrow", kRegSz, registry_text_bytes(u"new"));
         });
       }},
      {"deleted value",
       [&](SimulatedWin32& api) {
         return on_cursors(api, [&](RegKey key) { return api.reg_delete_value(key, u"Arrow"); });
       }},
      {"new key",
       [](SimulatedWin32& api) {
         RegKey key = 0;
         // Two levels are missing here, New and Deeper, so undoing must also take away the parent
         // made on the way.
         return api.reg_create_key(u"Control Panel\\Cursors\\New\\Deeper", kKeyAllAccess, key);
       }},
      {"wallpaper",
       [](SimulatedWin32& api) {
         std::u16string path = u"C:\\new.png";
         path.push_back(u'\0');
         // This call answers only true or false, so the code to compare comes from get_last_error.
         if (api.system_parameters_info(kSpiSetDeskWallpaper, 0, path, kSpifUpdateIniFile | kSpifSendChange)) {
           return kErrorSuccess;
         }
         return api.get_last_error();
       }},
  };
  // The file can no longer be written: the new copy cannot take its name, or
  // the disk is full (which is answered as such).
  enum class Block { Rename, FullDisk };
  for (const Block block : {Block::Rename, Block::FullDisk}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(block == Block::FullDisk ? "full disk" : "rename refused");
      testing::TempDir dir;
      testing::FullDisk disk(dir / "disk", testing::FullDisk::Fill::Later);
      // GTEST_SKIP leaves the whole test, not just this round. Rename stands first in the list of
      // blocks, so its cases have already run by then.
      if (block == Block::FullDisk && !disk.mounted()) GTEST_SKIP() << "a full disk needs a tmpfs mount (root only)";
      const auto file = dir / "disk" / "windows-registry.json";
      testing::RecordingFileSync sync;
      SimulatedWin32 api(file, sync);
      RegKey key = 0;
      ASSERT_EQ(api.reg_create_key(u"Control Panel\\Cursors", kKeyAllAccess, key), kErrorSuccess);
      ASSERT_EQ(api.reg_set_value(key, u"Arrow", kRegSz, registry_text_bytes(u"old")), kErrorSuccess);
      api.reg_close_key(key);
      const std::string saved = testing::read_file(file);
      // The failure is switched on only now, because the key and the old value had to be saved
      // first.
      if (block == Block::FullDisk) {
        disk.fill();
      } else {
        sync.refuse_naming(std::make_error_code(std::errc::io_error));
      }

      EXPECT_EQ(c.change(api), block == Block::FullDisk ? kErrorDiskFull : kErrorRegistryIoFailed);
      EXPECT_EQ(testing::read_file(file), saved);
      const SimulatedWin32 restarted(file);
      // The live instance shows that memory was rolled back, the restarted one that the file was
      // kept. The cast gives both list elements one pointer type, which the loop needs to deduce
      // the list.
      for (const SimulatedWin32* registry : {static_cast<const SimulatedWin32*>(&api), &restarted}) {
        EXPECT_EQ(registry->registry_value("Control Panel\\Cursors", "Arrow"),
                  (SimulatedValue{kRegSz, registry_text_bytes(u"old")}));
        // Hand, New and Desktop are what the new value, new key and wallpaper cases would leave
        // behind.
        EXPECT_FALSE(registry->registry_value("Control Panel\\Cursors", "Hand"));
        EXPECT_FALSE(registry->registry_key_exists("Control Panel\\Cursors\\New"));
        EXPECT_FALSE(registry->registry_key_exists("Control Panel\\Desktop"));
      }
      std::array<char16_t, 261> wallpaper{};
      EXPECT_TRUE(api.system_parameters_info(kSpiGetDeskWallpaper, 261, wallpaper, 0));
      EXPECT_EQ(wallpaper[0], u'\0');
      // The new key case never closes a handle, so a failed create must not leave one open.
      EXPECT_EQ(api.open_key_count(), 0u);
    }
  }
}

}  // namespace
}  // namespace tamber::win32
