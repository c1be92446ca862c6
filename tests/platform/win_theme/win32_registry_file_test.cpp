#include <gtest/gtest.h>

#include "platform/win_theme/win32_api_simulated.h"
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

}  // namespace
}  // namespace tamber::win32
