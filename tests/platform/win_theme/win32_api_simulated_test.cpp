/*
 * Checks the simulated Windows API itself, so that tests built on it can rely on its answers.
 * Through the fixture's create, tests make keys and then call the registry functions by handle,
 * comparing the returned error numbers with the state seen by registry_value and
 * registry_key_exists. The later tests cover fail_call, which makes a chosen call fail once after
 * a given number of matches, and the journal, which records calls in order with their result.
 */
#include "platform/win_theme/win32_api_simulated.h"

#include <gtest/gtest.h>

#include "support/registry_bytes.h"

namespace tamber::win32 {
namespace {

using testing::registry_text_bytes;

// gtest builds a new fixture for each test, so every test starts with its own simulation and no
// leftover keys, faults or journal entries.
class SimulatedRegistry : public ::testing::Test {
 protected:
  // The caller owns the handle. If creation fails, the test is marked as failed but goes on with
  // whatever the call left in key.
  RegKey create(std::u16string_view path) {
    RegKey key = 0;
    EXPECT_EQ(api_.reg_create_key(path, kKeyAllAccess, key), kErrorSuccess);
    return key;
  }
  SimulatedWin32 api_;
};

TEST_F(SimulatedRegistry, MissingKeyIsFileNotFound) {
  RegKey key = 0;
  EXPECT_EQ(api_.reg_open_key(u"Control Panel\\Cursors", kKeyRead, key), kErrorFileNotFound);
  // A failed open leaves no usable handle behind.
  EXPECT_EQ(key, 0u);
}

TEST_F(SimulatedRegistry, NamesCompareWithoutCaseAndKeepTheirCase) {
  const RegKey key = create(u"Control Panel\\Desktop");
  const auto data = registry_text_bytes(u"C:\\wall.png");
  ASSERT_EQ(api_.reg_set_value(key, u"Wallpaper", kRegSz, data), kErrorSuccess);
  ASSERT_EQ(api_.reg_close_key(key), kErrorSuccess);

  RegKey again = 0;
  ASSERT_EQ(api_.reg_open_key(u"CONTROL PANEL\\desktop", kKeyRead, again), kErrorSuccess);
  std::uint32_t type = 0;
  std::vector<std::uint8_t> buffer(64);
  std::uint32_t size = static_cast<std::uint32_t>(buffer.size());
  ASSERT_EQ(api_.reg_query_value(again, u"WALLPAPER", type, buffer, size), kErrorSuccess);
  EXPECT_EQ(type, kRegSz);
  // The buffer is larger than the value: eleven characters and the ending zero take 24 of its 64
  // bytes, so only the first size bytes are compared.
  EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + size), data);
  api_.reg_close_key(again);
  EXPECT_TRUE(api_.registry_key_exists("control panel\\DESKTOP"));
  // Both handles were closed, so the count shows that closing releases them.
  EXPECT_EQ(api_.open_key_count(), 0u);
}

TEST_F(SimulatedRegistry, SmallBufferAnswersMoreDataWithTheLength) {
  const RegKey key = create(u"Software\\Tamber");
  const std::vector<std::uint8_t> data(3000, 0xAB);
  ASSERT_EQ(api_.reg_set_value(key, u"Blob", kRegBinary, data), kErrorSuccess);
  std::uint32_t type = 0;
  std::vector<std::uint8_t> buffer(2048);
  std::uint32_t size = 2048;
  // 3000 bytes do not fit into 2048; the call then puts the needed length into size, which is what
  // makes the resize and second query below work.
  EXPECT_EQ(api_.reg_query_value(key, u"Blob", type, buffer, size), kErrorMoreData);
  EXPECT_EQ(size, 3000u);
  buffer.resize(size);
  EXPECT_EQ(api_.reg_query_value(key, u"Blob", type, buffer, size), kErrorSuccess);
  EXPECT_EQ(buffer, data);
}

TEST_F(SimulatedRegistry, RawTypesAndDefaultValueAreKept) {
  const RegKey key = create(u"AppEvents\\Schemes");
  const std::vector<std::uint8_t> odd{1, 2};  // a DWORD of two bytes stays two bytes
  ASSERT_EQ(api_.reg_set_value(key, u"", kRegDword, odd), kErrorSuccess);
  // Neither the length nor the type is corrected on the way in, and the empty name addresses the
  // key's default value.
  EXPECT_EQ(api_.registry_value("AppEvents\\Schemes", ""), (SimulatedValue{kRegDword, odd}));
}

TEST_F(SimulatedRegistry, AccessRightsAreChecked) {
  create(u"Control Panel\\Colors");
  RegKey read_only = 0;
  ASSERT_EQ(api_.reg_open_key(u"Control Panel\\Colors", kKeyRead, read_only), kErrorSuccess);
  // The right is checked on the handle, not on the key: the same key was created with full access
  // just before.
  EXPECT_EQ(api_.reg_set_value(read_only, u"Hilight", kRegSz, registry_text_bytes(u"0 0 0")), kErrorAccessDenied);
  RegKey set_only = 0;
  ASSERT_EQ(api_.reg_open_key(u"Control Panel\\Colors", kKeySetValue, set_only), kErrorSuccess);
  std::uint32_t type = 0, size = 0;
  EXPECT_EQ(api_.reg_query_value(set_only, u"Hilight", type, {}, size), kErrorAccessDenied);
  // The right to set values also covers deleting them, so the call gets as far as looking for the
  // value, which the refused write above never stored.
  EXPECT_EQ(api_.reg_delete_value(set_only, u"Hilight"), kErrorFileNotFound);
  EXPECT_EQ(api_.reg_close_key(12345), kErrorInvalidHandle);
}

TEST_F(SimulatedRegistry, DeletingAValueKeepsTheKey) {
  const RegKey key = create(u"Control Panel\\Cursors");
  ASSERT_EQ(api_.reg_set_value(key, u"Arrow", kRegExpandSz, registry_text_bytes(u"%SystemRoot%\\a.cur")), kErrorSuccess);
  // The value was stored as "Arrow"; deleting ignores case as well.
  EXPECT_EQ(api_.reg_delete_value(key, u"arrow"), kErrorSuccess);
  EXPECT_FALSE(api_.registry_value("Control Panel\\Cursors", "Arrow"));
  EXPECT_TRUE(api_.registry_key_exists("Control Panel\\Cursors"));
}

TEST_F(SimulatedRegistry, FaultsHitTheChosenCallAndChangeNothing) {
  const RegKey key = create(u"Software\\Tamber");
  // The last argument is the number of calls to let through first: with 1, "First" succeeds,
  // "Second" fails and the fault is then used up, so "Third" succeeds.
  api_.fail_call(Win32Call::RegSetValue, kErrorAccessDenied, 1);
  const std::vector<std::uint8_t> one{1, 0, 0, 0};
  EXPECT_EQ(api_.reg_set_value(key, u"First", kRegDword, one), kErrorSuccess);
  EXPECT_EQ(api_.reg_set_value(key, u"Second", kRegDword, one), kErrorAccessDenied);
  EXPECT_EQ(api_.reg_set_value(key, u"Third", kRegDword, one), kErrorSuccess);
  EXPECT_FALSE(api_.registry_value("Software\\Tamber", "Second"));
  const auto journal = api_.journal();
  // One create and three writes. The failed write is recorded too, at index 2, with the error it
  // returned.
  ASSERT_EQ(journal.size(), 4u);
  EXPECT_EQ(journal[0], (JournalEntry{Win32Call::RegCreateKey, "Software\\Tamber", kErrorSuccess}));
  EXPECT_EQ(journal[2], (JournalEntry{Win32Call::RegSetValue, "Second", kErrorAccessDenied}));
}

TEST_F(SimulatedRegistry, AFaultAimedAtAKeyAndValueHitsOnlyThoseCalls) {
  const RegKey cursors = create(u"Control Panel\\Cursors");
  const RegKey colors = create(u"Control Panel\\Colors");
  // The second write of "Arrow" under the cursors key fails, whatever the case.
  api_.fail_call(Win32Call::RegSetValue, kErrorAccessDenied, 1, {u"control panel\\CURSORS\\", u"arrow"});
  const std::vector<std::uint8_t> one{1, 0, 0, 0};
  // Only writes that match both key and name use up the skip count. This is the first match and
  // passes; "Hand" and the colors key do not count; "ARROW" is the second match and fails; the
  // write after it succeeds again.
  EXPECT_EQ(api_.reg_set_value(cursors, u"Arrow", kRegDword, one), kErrorSuccess);
  EXPECT_EQ(api_.reg_set_value(cursors, u"Hand", kRegDword, one), kErrorSuccess);
  EXPECT_EQ(api_.reg_set_value(colors, u"Arrow", kRegDword, one), kErrorSuccess);
  EXPECT_EQ(api_.reg_set_value(cursors, u"ARROW", kRegDword, one), kErrorAccessDenied);
  EXPECT_EQ(api_.reg_set_value(cursors, u"Arrow", kRegDword, one), kErrorSuccess);

  // A key alone aims at opening it and at every value call through it.
  api_.fail_call(Win32Call::RegOpenKey, kErrorFileNotFound, 0, {.key = u"Control Panel\\Colors", .value = u""});
  RegKey opened = 0;
  EXPECT_EQ(api_.reg_open_key(u"Control Panel\\Cursors", kKeyRead, opened), kErrorSuccess);
  EXPECT_EQ(api_.reg_open_key(u"Control Panel\\Colors", kKeyRead, opened), kErrorFileNotFound);
  // The open before had succeeded into the same variable, so zero shows that a failed open clears
  // the handle.
  EXPECT_EQ(opened, 0u);
}

TEST_F(SimulatedRegistry, MetricsReportTheConfiguredScreen) {
  EXPECT_EQ(api_.get_system_metrics(kSmCxScreen), 1920);
  api_.set_screen_metrics(2560, 1440);
  EXPECT_EQ(api_.get_system_metrics(kSmCyScreen), 1440);
  api_.fail_call(Win32Call::GetSystemMetrics, kErrorInvalidParameter);
  // A failed metric answers 0, which callers must not take for a screen size.
  EXPECT_EQ(api_.get_system_metrics(kSmCxScreen), 0);
}

}  // namespace
}  // namespace tamber::win32
