/*
 * These tests cover the cycle of capturing old registry values, writing new ones and putting the
 * old ones back, all on a simulated registry that journals its calls. apply_registry_writes
 * captures every target first, offers the undo record to an optional callback, then writes and
 * finally runs the post action. write_back_registry replays such a record, where an absent value
 * means deletion. Injected failures check that a change cut short still returns what is needed to
 * undo it, and that no refresh is sent for it.
 */
#include "platform/win_theme/registry_engine.h"

#include <gtest/gtest.h>

#include "json/value.h"
#include "platform/win_theme/accent.h"
#include "platform/win_theme/win32_api_simulated.h"
#include "platform/win_theme/windows_theme_platform.h"
#include "support/registry_bytes.h"

namespace tamber {
namespace {

using win32::SimulatedValue;
using win32::SimulatedWin32;
using win32::Win32Call;

// Seeds a value with exact bytes, bypassing the engine. It returns void because ASSERT macros
// require that, and a failed ASSERT leaves only this helper, not the calling test. Its own calls
// are journaled too, so tests that count calls must allow for them.
void put_raw(SimulatedWin32& api, std::u16string_view path, std::u16string_view name, std::uint32_t type,
             std::vector<std::uint8_t> data) {
  win32::RegKey key = 0;
  ASSERT_EQ(api.reg_create_key(path, win32::kKeyAllAccess, key), win32::kErrorSuccess);
  ASSERT_EQ(api.reg_set_value(key, name, type, data), win32::kErrorSuccess);
  ASSERT_EQ(api.reg_close_key(key), win32::kErrorSuccess);
}

std::size_t count_calls(const SimulatedWin32& api, Win32Call call) {
  std::size_t count = 0;
  for (const auto& entry : api.journal()) count += entry.call == call ? 1 : 0;
  return count;
}

TEST(RegistryEngine, CapturesEachTypeAsItsKind) {
  struct Case {
    const char* name;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    RegVal expected;
  };
  // Numbers are little endian: 33 66 99 FF reads as 0xFF996633, and two bytes are too few, giving
  // 0. Text is UTF-16 and ends at the first zero unit, so a multi string keeps only its first
  // entry. The lone surrogate 0xD800 becomes U+FFFD, which is EF BF BD in UTF-8. A type the engine
  // does not handle is captured as absent although the value exists.
  const std::vector<Case> cases{
      {"dword", win32::kRegDword, {0x33, 0x66, 0x99, 0xFF}, RegVal::dword(0xFF996633)},
      {"short dword is zero", win32::kRegDword, {0x01, 0x02}, RegVal::dword(0)},
      {"sz stops at its zero", win32::kRegSz, {'a', 0, 'b', 0, 0, 0, 'c', 0}, RegVal::sz("ab")},
      {"multi sz keeps its first string", win32::kRegMultiSz, {'x', 0, 0, 0, 'y', 0, 0, 0, 0, 0}, RegVal::sz("x")},
      {"expand sz", win32::kRegExpandSz, testing::registry_text_bytes(u"%SystemRoot%\\a.cur"),
       RegVal::expand_sz("%SystemRoot%\\a.cur")},
      {"odd last byte dropped", win32::kRegSz, {'h', 0, 'i', 0, 'z'}, RegVal::sz("hi")},
      {"unpaired surrogate", win32::kRegSz, {0x00, 0xD8, 'a', 0}, RegVal::sz("\xEF\xBF\xBD" "a")},
      {"binary", win32::kRegBinary, {1, 2, 3}, RegVal::binary({1, 2, 3})},
      {"none reads as text", win32::kRegNone, {'q', 0}, RegVal::sz("q")},
      {"unknown type is absent", 12, {1, 2, 3, 4}, RegVal::absent()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedWin32 api;
    put_raw(api, u"Control Panel\\Cursors", u"Arrow", c.type, c.data);
    // The path and name differ in case from the stored ones, since registry lookups ignore case.
    EXPECT_EQ(capture_registry_value(api, "control panel\\cursors", "ARROW"), c.expected);
    EXPECT_EQ(api.open_key_count(), 0u);
  }
}

TEST(RegistryEngine, LongValueIsQueriedAgainWithTheSizeWindowsReports) {
  SimulatedWin32 api;
  // 3000 UTF-16 units take at least 6000 bytes, more than the first query has room for. The second
  // query uses the reported size, so the text must come back whole.
  const std::u16string long_path(3000, u'x');
  put_raw(api, u"Control Panel\\Cursors", u"Arrow", win32::kRegExpandSz, testing::registry_text_bytes(long_path));
  const RegVal captured = capture_registry_value(api, "Control Panel\\Cursors", "Arrow");
  EXPECT_EQ(captured, RegVal::expand_sz(std::string(3000, 'x')));
  EXPECT_EQ(count_calls(api, Win32Call::RegQueryValue), 2u);
}

TEST(RegistryEngine, MissingKeyIsCapturedAbsentAndRestoringDeletesTheValueButKeepsTheKey) {
  SimulatedWin32 api;
  auto restore = apply_registry_writes(api, ThemeAspect::Cursors, "Cursors",
                                       {{"Control Panel\\Cursors", "Arrow", RegVal::expand_sz("C:\\a.cur")}},
                                       RegistryPostAction::None);
  ASSERT_TRUE(restore.has_value());
  // The record holds the state from before the write. The key did not exist then, so the value is
  // recorded as absent.
  EXPECT_EQ(json_value_text(restore->data.get()),
            R"({"post":"none","writes":[{"name":"Arrow","path":"Control Panel\\Cursors","value":{"kind":"absent"}}]})");
  EXPECT_EQ(restore->platform, Platform::Windows);
  EXPECT_EQ(restore->aspect, ThemeAspect::Cursors);
  EXPECT_EQ(restore->summary, "Cursors");
  EXPECT_TRUE(api.registry_value("Control Panel\\Cursors", "Arrow").has_value());

  // The record goes through its JSON form here, as it does when a stored change is undone.
  auto record = read_win_restore(restore->data.get());
  ASSERT_TRUE(record.has_value());
  ASSERT_TRUE(write_back_registry(api, *record).has_value());
  EXPECT_FALSE(api.registry_value("Control Panel\\Cursors", "Arrow").has_value());
  // Undo removes only the value; the key that the change created stays behind, empty.
  EXPECT_TRUE(api.registry_key_exists("Control Panel\\Cursors"));
}

TEST(RegistryEngine, TargetNamedTwiceIsCapturedTwiceWithItsOldValue) {
  SimulatedWin32 api;
  put_raw(api, u"Control Panel\\Cursors", u"Hand", win32::kRegSz, testing::registry_text_bytes(u"old"));
  auto restore = apply_registry_writes(api, ThemeAspect::Cursors, "s",
                                       {{"Control Panel\\Cursors", "Hand", RegVal::expand_sz("one")},
                                        {"Control Panel\\Cursors", "Hand", RegVal::expand_sz("two")}},
                                       RegistryPostAction::RefreshCursors);
  ASSERT_TRUE(restore.has_value());
  const auto record = read_win_restore(restore->data.get());
  ASSERT_TRUE(record.has_value());
  ASSERT_EQ(record->writes.size(), 2u);
  // Both entries hold "old" because all captures come before the first write. Capturing just
  // before each write would record "one" for the second entry, and replaying the entries in order
  // would then leave "one" in place.
  EXPECT_EQ(record->writes[0].value, RegVal::sz("old"));
  EXPECT_EQ(record->writes[1].value, RegVal::sz("old"));
  EXPECT_EQ(api.registry_value("Control Panel\\Cursors", "Hand"),
            (SimulatedValue{win32::kRegExpandSz, testing::registry_text_bytes(u"two")}));
  // The refresh runs once per change, not once per write.
  EXPECT_EQ(count_calls(api, Win32Call::SystemParametersInfo), 1u);
}

// The caller is handed the whole change's undo record before the first
// write (to store it where a crash cannot lose it); its refusal stops the
// change with nothing written.
TEST(RegistryEngine, HandsTheUndoRecordOverBeforeWritingAndStopsWhenItIsRefused) {
  SimulatedWin32 api;
  put_raw(api, u"Control Panel\\Cursors", u"Hand", win32::kRegSz, testing::registry_text_bytes(u"old"));
  const std::vector<RegWrite> writes{{"Control Panel\\Cursors", "Hand", RegVal::expand_sz("new")},
                                     {"Control Panel\\Cursors", "Arrow", RegVal::expand_sz("a.cur")}};
  std::optional<ThemeRestore> handed;
  std::size_t writes_before = 0;
  auto restore = apply_registry_writes(api, ThemeAspect::Cursors, "Cursors", writes, RegistryPostAction::None,
                                       [&](const ThemeRestore& record) -> Result<void> {
                                         // Counting inside the callback fixes the moment of the
                                         // handover: only the seeding write has happened by then,
                                         // although the change has two writes of its own.
                                         handed = record;
                                         writes_before = count_calls(api, Win32Call::RegSetValue);
                                         return {};
                                       });
  ASSERT_TRUE(restore.has_value());
  EXPECT_EQ(handed, *restore);
  EXPECT_EQ(writes_before, 1u);  // put_raw's own

  // Marks where the refused attempt begins, so that the writes of the first, accepted change are
  // not held against it. Reading calls may still follow, since the record must be captured before
  // it can be refused.
  const auto journal_before = api.journal().size();
  auto refused = apply_registry_writes(api, ThemeAspect::Cursors, "Cursors", writes, RegistryPostAction::None,
                                       [](const ThemeRestore&) -> Result<void> {
                                         return fail(new_app_error(ErrorCode::Database, "stored nothing"));
                                       });
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().error.message, "stored nothing");
  // No partial record, because a refusal comes before anything that would need undoing.
  EXPECT_EQ(refused.error().partial, std::nullopt);
  for (std::size_t i = journal_before; i < api.journal().size(); ++i) {
    EXPECT_NE(api.journal()[i].call, Win32Call::RegSetValue);
  }
  // This is the value from the accepted change, untouched by the refused one.
  EXPECT_EQ(api.registry_value("Control Panel\\Cursors", "Hand"),
            (SimulatedValue{win32::kRegExpandSz, testing::registry_text_bytes(u"new")}));
}

TEST(RegistryEngine, EmptyListStillRunsThePostAction) {
  SimulatedWin32 api;
  auto restore = apply_registry_writes(api, ThemeAspect::Icons, "Icons", {}, RegistryPostAction::RefreshIcons);
  ASSERT_TRUE(restore.has_value());
  EXPECT_EQ(json_value_text(restore->data.get()), R"({"post":"refreshIcons","writes":[]})");
  // Comparing the whole journal proves that an empty list makes no registry call at all.
  EXPECT_EQ(api.journal(), (std::vector<win32::JournalEntry>{{Win32Call::ShChangeNotify, "0x8000000", 0}}));
}

TEST(RegistryEngine, BroadcastColorSendsBothMessages) {
  SimulatedWin32 api;
  run_registry_post_action(api, RegistryPostAction::BroadcastColor);
  // The comparison covers the order of the two messages as well as their content.
  EXPECT_EQ(api.journal(), (std::vector<win32::JournalEntry>{
                               {Win32Call::SendMessageTimeout, "0x1a ImmersiveColorSet", 0},
                               {Win32Call::SendMessageTimeout, "0x320", 0},
                           }));
}

// Every registry value an accent change touches, read raw.
std::vector<std::optional<SimulatedValue>> accent_state(const SimulatedWin32& api) {
  std::vector<std::optional<SimulatedValue>> state;
  // Missing values stay in the list as empty entries, so index i refers to the same target in
  // every snapshot.
  for (const auto& [path, name] : accent_targets()) state.push_back(api.registry_value(path, name));
  return state;
}

TEST(RegistryEngine, FailureAtEachWriteReturnsWhatUndoesTheWritesMade) {
  AccentPalette palette;
  palette.primary = "#336699";
  const AccentRequest request{palette, true};
  // Taken from the real write list, so the loop below reaches each write even if the list grows.
  const std::size_t total = accent_writes(request).size();
  struct Fault {
    Win32Call call;
    const char* message;
  };
  for (const Fault fault : {Fault{Win32Call::RegSetValue, "A Windows personalization setting could not be written."},
                            Fault{Win32Call::RegCreateKey, "A Windows personalization setting could not be opened."}}) {
    for (std::size_t position = 0; position < total; ++position) {
      SCOPED_TRACE(::testing::Message() << fault.message << " at write " << position);
      SimulatedWin32 api;
      // Some values exist beforehand, some keys do not.
      put_raw(api, u"Software\\Microsoft\\Windows\\DWM", u"AccentColor", win32::kRegDword, {1, 2, 3, 4});
      put_raw(api, u"Software\\Microsoft\\Windows\\DWM", u"ColorPrevalence", win32::kRegDword, {0, 0, 0, 0});
      put_raw(api, u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", u"AppsUseLightTheme",
              win32::kRegDword, {1, 0, 0, 0});
      const auto before = accent_state(api);
      const WindowsThemePlatform platform(api);

      // The last argument is the number of matching calls let through before the failure. With
      // position 2, two writes succeed and the third fails. It is set after put_raw so that the
      // seeding calls are not counted.
      api.fail_call(fault.call, win32::kErrorAccessDenied, static_cast<int>(position));
      auto change = platform.apply_accent(request);
      ASSERT_FALSE(change.has_value());
      EXPECT_EQ(change.error().error.code, ErrorCode::Filesystem);
      EXPECT_EQ(change.error().error.message, fault.message);
      EXPECT_EQ(change.error().error.hint, std::nullopt);
      // Other programs must not be told of a colour change that was only half made.
      EXPECT_EQ(count_calls(api, Win32Call::SendMessageTimeout), 0u);
      EXPECT_EQ(api.open_key_count(), 0u);
      // The writes before the failing one happened and are still in place.
      const auto after = accent_state(api);
      // This relies on accent_targets and accent_writes using the same order, and on seeded values
      // that differ from the ones the request writes.
      for (std::size_t i = 0; i < position; ++i) EXPECT_NE(after[i], before[i]) << "write " << i;

      ASSERT_TRUE(change.error().partial.has_value());
      const ThemeRestore& partial = *change.error().partial;
      EXPECT_EQ(partial.aspect, ThemeAspect::Accent);
      const auto record = read_win_restore(partial.data.get());
      ASSERT_TRUE(record.has_value());
      // The record covers the writes made plus the one that failed: 3 entries for position 2.
      // Restoring the failed target as well does no harm, as its captured value is the one it
      // still has.
      EXPECT_EQ(record->writes.size(), position + 1);
      ASSERT_TRUE(platform.restore_theme(partial).has_value());
      // The snapshots match only if changed values get their old bytes back and newly created ones
      // are deleted.
      EXPECT_EQ(accent_state(api), before);
    }
  }
}

TEST(RegistryEngine, RestoreStopsAtTheFirstFailureWithoutThePostAction) {
  SimulatedWin32 api;
  const WinRestore record{{{"Control Panel\\Cursors", "Arrow", RegVal::sz("a")},
                           {"Control Panel\\Cursors", "Hand", RegVal::sz("b")}},
                          RegistryPostAction::RefreshCursors};
  // Lets the write to Arrow through and fails the one to Hand, so Arrow stays restored and the
  // refresh is skipped.
  api.fail_call(Win32Call::RegSetValue, win32::kErrorAccessDenied, 1);
  auto written = write_back_registry(api, record);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().message, "A Windows personalization setting could not be written.");
  EXPECT_EQ(written.error().log_detail, "Control Panel\\Cursors\\Hand: Access is denied.");
  EXPECT_TRUE(api.registry_value("Control Panel\\Cursors", "Arrow").has_value());
  EXPECT_EQ(count_calls(api, Win32Call::SystemParametersInfo), 0u);
}

TEST(RegistryEngine, ARegistryTooFullToGrowSaysTheDiskIsFull) {
  for (const Win32Call call : {Win32Call::RegSetValue, Win32Call::RegCreateKey}) {
    SCOPED_TRACE(static_cast<int>(call));
    SimulatedWin32 api;
    const WinRestore record{{{"Control Panel\\Cursors", "Arrow", RegVal::sz("a")}}, RegistryPostAction::None};
    // A full disk gets its own message and hint in place of the general registry message, whether
    // it shows up when opening the key or when writing the value.
    api.fail_call(call, win32::kErrorDiskFull);
    auto written = write_back_registry(api, record);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().code, ErrorCode::Filesystem);
    EXPECT_EQ(written.error().message, "The disk is full.");
    EXPECT_EQ(written.error().hint, "Free some space on the disk, then try again.");
    // Only the key path is looked for, because a failure to open the key has no value name to
    // report.
    EXPECT_NE(written.error().log_detail.value_or("").find("Control Panel\\Cursors"), std::string::npos);
  }
}

TEST(RegistryEngine, DeletingAMissingValueOrKeyIsNoFailure) {
  SimulatedWin32 api;
  const WinRestore record{{{"Control Panel\\Cursors", "Arrow", RegVal::absent()}}, RegistryPostAction::None};
  // The key itself is missing here. The next lines create it with another value, so that the
  // second run finds the key but not Arrow.
  EXPECT_TRUE(write_back_registry(api, record).has_value());
  put_raw(api, u"Control Panel\\Cursors", u"Hand", win32::kRegSz, {0, 0});
  EXPECT_TRUE(write_back_registry(api, record).has_value());
}

// Windows refusing to delete a value the change created was once taken for
// success: the restore said the setting was back while the pack's value stayed.
TEST(RegistryEngine, DeletingFailsWhenWindowsRefuses) {
  struct Case {
    const char* name;
    Win32Call call;
    const char* message;
    const char* detail;
  };
  // Deletion can fail at two steps. The log detail names just the key when opening it fails, and
  // key plus value name when the deletion itself is refused.
  constexpr Case kCases[] = {
      {"key", Win32Call::RegOpenKey, "A Windows personalization setting could not be opened.",
       "Control Panel\\Cursors: Access is denied."},
      {"value", Win32Call::RegDeleteValue, "A Windows personalization setting could not be written.",
       "Control Panel\\Cursors\\Arrow: Access is denied."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SimulatedWin32 api;
    put_raw(api, u"Control Panel\\Cursors", u"Arrow", win32::kRegSz, testing::registry_text_bytes(u"pack"));
    const WinRestore record{{{"Control Panel\\Cursors", "Arrow", RegVal::absent()}},
                            RegistryPostAction::RefreshCursors};
    api.fail_call(c.call, win32::kErrorAccessDenied);
    auto written = write_back_registry(api, record);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().code, ErrorCode::Filesystem);
    EXPECT_EQ(written.error().message, c.message);
    EXPECT_EQ(written.error().log_detail, c.detail);
    EXPECT_TRUE(api.registry_value("Control Panel\\Cursors", "Arrow").has_value());
    EXPECT_EQ(count_calls(api, Win32Call::SystemParametersInfo), 0u);
    // The key opened for the deletion has to be closed on the failure path too.
    EXPECT_EQ(api.open_key_count(), 0u);
  }
}

}  // namespace
}  // namespace tamber
