#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "platform/win_theme/win32_api_simulated.h"
#include "support/full_disk.h"
#include "support/recording_file_sync.h"
#include "support/registry_bytes.h"
#include "support/temp_dir.h"

namespace tamber::win32 {
namespace {

using testing::registry_text_bytes;

TEST(SimulatedRegistryFile, KeepsTheRegistryBetweenRuns) {
  testing::TempDir dir;
  const auto file = dir / "sandbox/windows-registry.json";
  {
    SimulatedWin32 api(file);
    RegKey key = 0;
    ASSERT_EQ(api.reg_create_key(u"Control Panel\\Desktop", kKeyAllAccess, key), kErrorSuccess);
    ASSERT_EQ(api.reg_set_value(key, u"WallPaper", kRegSz, registry_text_bytes(u"C:\\w.png")), kErrorSuccess);
    ASSERT_EQ(api.reg_create_key(u"Software\\Empty Key", kKeyAllAccess, key), kErrorSuccess);
  }
  EXPECT_TRUE(std::filesystem::exists(file));
  SimulatedWin32 again(file);
  EXPECT_EQ(again.registry_value("control panel\\desktop", "wallpaper"),
            (SimulatedValue{kRegSz, registry_text_bytes(u"C:\\w.png")}));
  EXPECT_TRUE(again.registry_key_exists("Software\\Empty Key"));
  const std::string text = testing::read_file(file);
  EXPECT_NE(text.find("\"path\": \"Control Panel\\\\Desktop\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"name\": \"WallPaper\""), std::string::npos);
}

TEST(SimulatedRegistryFile, DamagedFileStartsEmpty) {
  for (const char* content : {"{not json", "{\"keys\":[{\"path\":\"A\",\"values\":[{\"name\":\"v\",\"type\":-1,"
                                           "\"data\":\"00\"}]}]}",
                              "{\"keys\":[{\"path\":\"A\",\"values\":[{\"name\":\"v\",\"type\":1,\"data\":\"0g\"}]}]}",
                              "[]"}) {
    SCOPED_TRACE(content);
    testing::TempDir dir;
    testing::write_file(dir / "r.json", content);
    SimulatedWin32 api(dir / "r.json");
    EXPECT_FALSE(api.registry_key_exists("A"));
  }
}

// A change the file could not take was once answered as done: it held for
// the session and was gone after a restart, so a restore that said it had
// put a setting back left the pack's value to return.
TEST(SimulatedRegistryFile, AChangeTheFileCannotTakeFailsAndIsUndone) {
  struct Case {
    const char* name;
    std::function<std::uint32_t(SimulatedWin32&)> change;
  };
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
         return api.reg_create_key(u"Control Panel\\Cursors\\New\\Deeper", kKeyAllAccess, key);
       }},
      {"wallpaper",
       [](SimulatedWin32& api) {
         std::u16string path = u"C:\\new.png";
         path.push_back(u'\0');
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
      if (block == Block::FullDisk && !disk.mounted()) GTEST_SKIP() << "a full disk needs a tmpfs mount (root only)";
      const auto file = dir / "disk" / "windows-registry.json";
      testing::RecordingFileSync sync;
      SimulatedWin32 api(file, sync);
      RegKey key = 0;
      ASSERT_EQ(api.reg_create_key(u"Control Panel\\Cursors", kKeyAllAccess, key), kErrorSuccess);
      ASSERT_EQ(api.reg_set_value(key, u"Arrow", kRegSz, registry_text_bytes(u"old")), kErrorSuccess);
      api.reg_close_key(key);
      const std::string saved = testing::read_file(file);
      if (block == Block::FullDisk) {
        disk.fill();
      } else {
        sync.refuse_naming(std::make_error_code(std::errc::io_error));
      }

      EXPECT_EQ(c.change(api), block == Block::FullDisk ? kErrorDiskFull : kErrorRegistryIoFailed);
      EXPECT_EQ(testing::read_file(file), saved);
      const SimulatedWin32 restarted(file);
      for (const SimulatedWin32* registry : {static_cast<const SimulatedWin32*>(&api), &restarted}) {
        EXPECT_EQ(registry->registry_value("Control Panel\\Cursors", "Arrow"),
                  (SimulatedValue{kRegSz, registry_text_bytes(u"old")}));
        EXPECT_FALSE(registry->registry_value("Control Panel\\Cursors", "Hand"));
        EXPECT_FALSE(registry->registry_key_exists("Control Panel\\Cursors\\New"));
        EXPECT_FALSE(registry->registry_key_exists("Control Panel\\Desktop"));
      }
      std::array<char16_t, 261> wallpaper{};
      EXPECT_TRUE(api.system_parameters_info(kSpiGetDeskWallpaper, 261, wallpaper, 0));
      EXPECT_EQ(wallpaper[0], u'\0');
      EXPECT_EQ(api.open_key_count(), 0u);
    }
  }
}

}  // namespace
}  // namespace tamber::win32
