// The Win32Api conformance suite: what the theming code relies on from the
// Windows API, written once against the seam. The Linux test program runs it
// against SimulatedWin32, the Windows test program against RealWin32 (under
// wine here), so the simulation is held to what Windows does.
//
// Registry tests work below a scratch key under HKEY_CURRENT_USER\Software,
// unique per run and removed afterwards. The theming changes write where
// Windows reads them; each test restores what it changed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "core/utf.h"
#include "imaging/encode.h"
#include "platform/win_theme/accent.h"
#include "platform/win_theme/converted_files.h"
#include "platform/win_theme/cursors.h"
#include "platform/win_theme/icons.h"
#include "platform/win_theme/registry_engine.h"
#include "platform/win_theme/sounds.h"
#include "platform/win_theme/windows_theme_platform.h"
#include "support/registry_bytes.h"
#include "support/temp_dir.h"
#include "support/win32_conformance_system.h"

namespace tamber {
namespace {

using namespace win32;
using testing::registry_text_bytes;

using Bytes = std::vector<std::uint8_t>;

// What a registry value holds, read through the seam.
struct RawValue {
  std::uint32_t type = kRegNone;
  Bytes data;
  friend bool operator==(const RawValue&, const RawValue&) = default;
};

// gtest finds this hook by its name and argument type and uses it in failure messages, where a
// dump of thousands of bytes would bury the difference.
void PrintTo(const RawValue& value, std::ostream* out) {
  *out << "type " << value.type << ", " << value.data.size() << " bytes";
}

// Lowest byte first: 0xC4336699 with length 4 gives 99 66 33 C4. The length must not exceed 8,
// since shifting a 64-bit number by 64 or more is undefined.
Bytes little_endian(std::uint64_t number, std::size_t length) {
  Bytes bytes;
  for (std::size_t i = 0; i < length; ++i) bytes.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
  return bytes;
}

// The clock keeps runs apart in time and the random number keeps apart those started at the same
// moment, so that one run's cleanup does not remove another's keys.
std::u16string unique_scratch_key() {
  std::random_device random;
  const auto now = std::chrono::system_clock::now().time_since_epoch().count();
  return u"Software\\TamberConformance\\run-" + utf8_to_utf16(std::to_string(now)) + u"-" +
         utf8_to_utf16(std::to_string(random()));
}

// Gives tests the API under test and a scratch key of their own. The helpers take paths relative
// to the user's key, open and close handles around each access, and report unexpected errors as
// test failures.
class Win32Conformance : public ::testing::Test {
 protected:
  // gtest runs this after a failed assertion as well, so the scratch key does not outlive a test
  // that stopped halfway.
  void TearDown() override { testing::remove_registry_tree(system_, scratch_); }

  Win32Api& api() { return *system_.api; }

  // The caller has to close the handle. An existing key is opened rather than refused, which lets
  // set write several values under one key.
  RegKey create(std::u16string_view path) {
    RegKey key = 0;
    EXPECT_EQ(api().reg_create_key(path, kKeyAllAccess, key), kErrorSuccess) << utf16_to_utf8(path);
    return key;
  }

  void set(std::u16string_view path, std::u16string_view name, std::uint32_t type, const Bytes& data) {
    const RegKey key = create(path);
    EXPECT_EQ(api().reg_set_value(key, name, type, data), kErrorSuccess);
    EXPECT_EQ(api().reg_close_key(key), kErrorSuccess);
  }

  /// The value, or the error number of opening its key or querying it.
  std::variant<RawValue, std::uint32_t> read(std::u16string_view path, std::u16string_view name) {
    // Works in two queries, first for the length and then for the data. The error number is part
    // of the answer and not a failure, so tests can compare a missing value just like a present
    // one.
    RegKey key = 0;
    if (const auto status = api().reg_open_key(path, kKeyRead, key); status != kErrorSuccess) return status;
    std::uint32_t type = kRegNone;
    std::uint32_t size = 0;
    // A null buffer asks for the length alone.
    std::uint32_t status = api().reg_query_value(key, name, type, {}, size);
    RawValue value;
    if (status == kErrorSuccess) {
      value.data.resize(size);
      status = api().reg_query_value(key, name, type, value.data, size);
      value.type = type;
      // Trims to the length the second query reported, in case it differs from the one the buffer
      // was made for.
      value.data.resize(size);
    }
    // Closed before either outcome is returned, so a missing value does not leak the handle.
    EXPECT_EQ(api().reg_close_key(key), kErrorSuccess);
    if (status != kErrorSuccess) return status;
    return value;
  }

  std::variant<RawValue, std::uint32_t> read(std::string_view path, std::string_view name) {
    return read(utf8_to_utf16(path), utf8_to_utf16(name));
  }

  std::string scratch_text() const { return utf16_to_utf8(scratch_); }

  testing::ConformanceSystem system_ = testing::open_conformance_system();
  std::u16string scratch_ = unique_scratch_key();
};

// --- registry values ---------------------------------------------------------

struct TypeCase {
  // Serves both as the trace label and as the name of the value in the registry, so it must be
  // unique among the cases.
  const char* name;
  std::uint32_t type;
  Bytes data;
  RegVal captured;                             // what the registry engine reads back
  std::optional<Bytes> stored = std::nullopt;  // what the registry keeps, when not `data`
};

std::vector<TypeCase> type_cases() {
  // Multi-string data is a run of zero-terminated texts closed by an empty one: "first", zero,
  // "second", zero, and then one more zero unit.
  Bytes multi = registry_text_bytes(u"first");
  const Bytes second = registry_text_bytes(u"second");
  multi.insert(multi.end(), second.begin(), second.end());
  // The closing zero unit, one byte at a time because the data is held as bytes.
  multi.push_back(0);
  multi.push_back(0);
  // Types the engine has no kind for are read as text up to the first zero unit. The multi-string
  // thus gives "first", and the qword, stored as 44 00 43 00 42 00 41 00, gives "DCBA". A dword
  // with fewer than four bytes reads as 0. Binary data stays binary even when its bytes would make
  // valid text.
  return {
      {"sz", kRegSz, registry_text_bytes(u"Tamber \u00e9\u6587"), RegVal::sz("Tamber \xC3\xA9\xE6\x96\x87")},
      // Text without its terminating zero unit is stored with one; the engine
      // reads up to the first zero unit and drops an odd last byte.
      {"szUnterminated", kRegSz, Bytes{0x41, 0x00, 0x42, 0x00}, RegVal::sz("AB"),
       Bytes{0x41, 0x00, 0x42, 0x00, 0x00, 0x00}},
      {"szPastItsEnd", kRegSz, Bytes{0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, RegVal::sz("A"),
       Bytes{0x41, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00}},
      {"szOddLength", kRegSz, Bytes{0x41, 0x00, 0x42, 0x00, 0x43}, RegVal::sz("AB")},
      {"szOddZeroByte", kRegSz, Bytes{0x41, 0x00, 0x42, 0x00, 0x00}, RegVal::sz("AB"),
       Bytes{0x41, 0x00, 0x42, 0x00, 0x00, 0x00, 0x00}},
      {"expandSzUnterminated", kRegExpandSz, Bytes{0x25, 0x00}, RegVal::expand_sz("%"), Bytes{0x25, 0x00, 0x00, 0x00}},
      {"binaryIsNotText", kRegBinary, Bytes{0x41, 0x00}, RegVal::binary({0x41, 0x00})},
      {"expandSz", kRegExpandSz, registry_text_bytes(u"%SystemRoot%\\Cursors\\a.cur"),
       RegVal::expand_sz("%SystemRoot%\\Cursors\\a.cur")},
      {"binary", kRegBinary, Bytes{0x00, 0xFF, 0x10, 0x80, 0x7F}, RegVal::binary({0x00, 0xFF, 0x10, 0x80, 0x7F})},
      {"emptyBinary", kRegBinary, Bytes{}, RegVal::binary({})},
      {"dword", kRegDword, little_endian(0xC4336699u, 4), RegVal::dword(0xC4336699u)},
      {"shortDword", kRegDword, Bytes{0x12, 0x34}, RegVal::dword(0)},
      {"multiSz", kRegMultiSz, multi, RegVal::sz("first")},
      {"qword", kRegQword, little_endian(0x0041004200430044ull, 8), RegVal::sz("DCBA")},
      {"none", kRegNone, Bytes{0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, RegVal::sz("A")},
      {"emptyNone", kRegNone, Bytes{}, RegVal::sz("")},
  };
}

TEST_F(Win32Conformance, EveryValueTypeKeepsItsTypeAndBytes) {
  for (const TypeCase& c : type_cases()) {
    SCOPED_TRACE(c.name);
    const std::u16string name = utf8_to_utf16(c.name);
    set(scratch_, name, c.type, c.data);
    // Compares type and bytes as the registry keeps them. Where a case has no stored bytes of its
    // own, what was written must come back unchanged.
    EXPECT_EQ(read(scratch_, name),
              (std::variant<RawValue, std::uint32_t>(RawValue{c.type, c.stored.value_or(c.data)})));
    // The same value seen through the engine, which may lose detail: an odd last byte is in the
    // raw data but not in the captured text.
    EXPECT_EQ(capture_registry_value(api(), scratch_text(), c.name), c.captured);
  }
}

TEST_F(Win32Conformance, TheEngineWritesEachKindAsItsType) {
  const std::string path = scratch_text() + "\\Engine";
  // Covers the four kinds that carry data, plus the key's default value, which has the empty name.
  // The key itself does not exist yet, so the first write also has to create it.
  const RegWrite writes[] = {
      {path, "Text", RegVal::sz("plain")},          {path, "Expand", RegVal::expand_sz("%USERPROFILE%\\x")},
      {path, "Number", RegVal::dword(0xFFFFFFFFu)}, {path, "Blob", RegVal::binary({1, 2, 3})},
      {path, "", RegVal::sz("default value")},
  };
  for (const RegWrite& write : writes) {
    SCOPED_TRACE(write.name);
    ASSERT_TRUE(write_registry_value(api(), write).has_value());
    // Writing and capturing must be exact opposites, because a restore writes back what was
    // captured earlier.
    EXPECT_EQ(capture_registry_value(api(), path, write.name), write.value);
  }
  // Reading back through the engine could hide an error made the same way in both directions, so
  // one value is also checked as raw bytes.
  EXPECT_EQ(read(path, "Text"),
            (std::variant<RawValue, std::uint32_t>(RawValue{kRegSz, registry_text_bytes(u"plain")})));

  // An absent value as the thing to write means deletion; this is how a restore removes what a
  // change had added.
  ASSERT_TRUE(write_registry_value(api(), {path, "Text", RegVal::absent()}).has_value());
  EXPECT_EQ(read(path, "Text"), (std::variant<RawValue, std::uint32_t>(kErrorFileNotFound)));
  // Deleting what is not there, even below a missing key, is what was asked for.
  EXPECT_TRUE(write_registry_value(api(), {path, "Text", RegVal::absent()}).has_value());
  EXPECT_TRUE(write_registry_value(api(), {path + "\\Missing", "Text", RegVal::absent()}).has_value());
  // Neither of the deletions nor this capture may fail on the missing key; it simply counts as
  // absent.
  EXPECT_EQ(capture_registry_value(api(), path + "\\Missing", "Text"), RegVal::absent());
}

TEST_F(Win32Conformance, ASmallBufferAnswersMoreDataWithTheLengthNeeded) {
  const Bytes big(5000, 0x5A);
  // 1500 letters and the ending zero make 1501 units, or 3002 bytes. Like the 5000 bytes of the
  // other value, this is more than the 2048-byte buffer used below.
  const Bytes text = registry_text_bytes(std::u16string(1500, u'x'));
  set(scratch_, u"Big", kRegBinary, big);
  set(scratch_, u"LongText", kRegSz, text);

  RegKey key = 0;
  ASSERT_EQ(api().reg_open_key(scratch_, kKeyRead, key), kErrorSuccess);
  for (const auto& [name, expected] : {std::pair{u"Big", big}, std::pair{u"LongText", text}}) {
    SCOPED_TRACE(utf16_to_utf8(name));
    Bytes buffer(2048);
    std::uint32_t type = kRegNone;
    std::uint32_t size = static_cast<std::uint32_t>(buffer.size());
    EXPECT_EQ(api().reg_query_value(key, name, type, buffer, size), kErrorMoreData);
    // The length comes back through the same variable that carried the buffer size in, so a caller
    // can resize and ask again.
    EXPECT_EQ(size, expected.size());

    // The length given is the limit, even when the buffer is larger.
    buffer.assign(expected.size() + 16, 0);
    // One byte too few is enough to be refused, although the buffer itself has 16 bytes to spare.
    size = static_cast<std::uint32_t>(expected.size() - 1);
    EXPECT_EQ(api().reg_query_value(key, name, type, buffer, size), kErrorMoreData);
    EXPECT_EQ(size, expected.size());

    // Set anew, since the call before changed it; exactly the needed length must be accepted.
    size = static_cast<std::uint32_t>(expected.size());
    ASSERT_EQ(api().reg_query_value(key, name, type, buffer, size), kErrorSuccess);
    EXPECT_EQ(size, expected.size());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + size), expected);

    // A null buffer answers the length alone, as a success.
    size = 0;
    EXPECT_EQ(api().reg_query_value(key, name, type, {}, size), kErrorSuccess);
    EXPECT_EQ(size, expected.size());
  }
  EXPECT_EQ(api().reg_close_key(key), kErrorSuccess);

  // The engine asks again with the length Windows gave.
  EXPECT_EQ(capture_registry_value(api(), scratch_text(), "Big"), RegVal::binary(big));
  // The ending zero is not part of the captured text, so 1500 letters come back from 1501 stored
  // units.
  EXPECT_EQ(capture_registry_value(api(), scratch_text(), "LongText"), RegVal::sz(std::string(1500, 'x')));
}

TEST_F(Win32Conformance, MissingKeysAndValuesAnswerFileNotFound) {
  RegKey key = 0;
  EXPECT_EQ(api().reg_open_key(scratch_ + u"\\Nowhere", kKeyRead, key), kErrorFileNotFound);
  EXPECT_EQ(key, 0u);

  set(scratch_, u"There", kRegDword, little_endian(1, 4));
  // The missing key above left the handle at zero; the same variable now receives a real one.
  ASSERT_EQ(api().reg_open_key(scratch_, kKeyAllAccess, key), kErrorSuccess);
  std::uint32_t type = kRegNone;
  Bytes buffer(16);
  std::uint32_t size = static_cast<std::uint32_t>(buffer.size());
  EXPECT_EQ(api().reg_query_value(key, u"NotThere", type, buffer, size), kErrorFileNotFound);
  // The key exists and holds a value, but its default value was never set, and that is reported
  // like any other missing name.
  EXPECT_EQ(api().reg_query_value(key, u"", type, buffer, size), kErrorFileNotFound);
  EXPECT_EQ(api().reg_delete_value(key, u"NotThere"), kErrorFileNotFound);
  EXPECT_EQ(api().reg_delete_value(key, u"There"), kErrorSuccess);
  // A second deletion is an error at this level; it is the engine that turns it into a success.
  EXPECT_EQ(api().reg_delete_value(key, u"There"), kErrorFileNotFound);
  EXPECT_EQ(api().reg_close_key(key), kErrorSuccess);

  // A missing key and a missing value look alike to the engine, so a restore record does not tell
  // them apart.
  EXPECT_EQ(capture_registry_value(api(), scratch_text() + "\\Nowhere", "There"), RegVal::absent());
  EXPECT_EQ(capture_registry_value(api(), scratch_text(), "There"), RegVal::absent());
}

TEST_F(Win32Conformance, AccessRightsOfAnOpenKeyAreChecked) {
  set(scratch_, u"Value", kRegDword, little_endian(7, 4));
  RegKey read_only = 0;
  ASSERT_EQ(api().reg_open_key(scratch_, kKeyRead, read_only), kErrorSuccess);
  // The rights asked for when the key was opened decide, even though the user owning the key may
  // write to it.
  EXPECT_EQ(api().reg_set_value(read_only, u"Value", kRegDword, little_endian(8, 4)), kErrorAccessDenied);
  EXPECT_EQ(api().reg_delete_value(read_only, u"Value"), kErrorAccessDenied);
  EXPECT_EQ(api().reg_close_key(read_only), kErrorSuccess);

  RegKey set_only = 0;
  ASSERT_EQ(api().reg_open_key(scratch_, kKeySetValue, set_only), kErrorSuccess);
  std::uint32_t type = kRegNone;
  Bytes buffer(16);
  std::uint32_t size = static_cast<std::uint32_t>(buffer.size());
  // The right to set values does not include reading them.
  EXPECT_EQ(api().reg_query_value(set_only, u"Value", type, buffer, size), kErrorAccessDenied);
  EXPECT_EQ(api().reg_close_key(set_only), kErrorSuccess);

  // A closed key is no key.
  size = static_cast<std::uint32_t>(buffer.size());
  // The variable still holds the old handle number, and the number must be refused once it has
  // been closed.
  EXPECT_EQ(api().reg_query_value(set_only, u"Value", type, buffer, size), kErrorInvalidHandle);
}

TEST_F(Win32Conformance, KeyPathsAreRelativeToTheUsersKey) {
  RegKey key = 0;
  // Paths start directly with a key name; a leading backslash is an error and is not skipped.
  // Creating and opening agree on this.
  EXPECT_EQ(api().reg_create_key(u"\\" + scratch_, kKeyAllAccess, key), kErrorBadPathname);
  EXPECT_EQ(api().reg_open_key(u"\\Software", kKeyRead, key), kErrorBadPathname);
  // Neither failed call may leave a handle behind.
  EXPECT_EQ(key, 0u);

  // A trailing backslash names the same key; the empty path the user's key itself.
  set(scratch_ + u"\\Trailing\\", u"Value", kRegDword, little_endian(4, 4));
  EXPECT_EQ(read(scratch_ + u"\\Trailing", u"Value"),
            (std::variant<RawValue, std::uint32_t>(RawValue{kRegDword, little_endian(4, 4)})));
  ASSERT_EQ(api().reg_open_key(u"", kKeyRead, key), kErrorSuccess);
  EXPECT_EQ(api().reg_close_key(key), kErrorSuccess);
}

TEST_F(Win32Conformance, KeyAndValueNamesIgnoreCase) {
  set(scratch_ + u"\\Mixed\\Case", u"ValueName", kRegDword, little_endian(1, 4));
  // Both parts differ in case from the spelling used to create the key, so the open finds it only
  // if case is ignored at each level.
  std::u16string upper = scratch_ + u"\\MIXED\\case";
  RegKey key = 0;
  ASSERT_EQ(api().reg_open_key(upper, kKeyAllAccess, key), kErrorSuccess);
  // Must replace the value stored as "ValueName" and not add a second one; the read below, in a
  // third spelling, therefore expects 2 and not 1.
  ASSERT_EQ(api().reg_set_value(key, u"VALUENAME", kRegDword, little_endian(2, 4)), kErrorSuccess);
  EXPECT_EQ(api().reg_close_key(key), kErrorSuccess);
  EXPECT_EQ(read(scratch_ + u"\\mixed\\CASE", u"valuename"),
            (std::variant<RawValue, std::uint32_t>(RawValue{kRegDword, little_endian(2, 4)})));

  // Letters beyond ASCII fold too.
  set(scratch_ + u"\\\u00c4rger", u"\u00c9t\u00e9", kRegDword, little_endian(3, 4));
  // Key and value name are both written with the opposite case of their accented letters, so
  // folding limited to ASCII would answer file not found.
  EXPECT_EQ(read(scratch_ + u"\\\u00e4RGER", u"\u00e9T\u00c9"),
            (std::variant<RawValue, std::uint32_t>(RawValue{kRegDword, little_endian(3, 4)})));
}

TEST_F(Win32Conformance, ErrorTextsNameTheError) {
  for (const std::uint32_t error : {kErrorFileNotFound, kErrorAccessDenied, kErrorMoreData}) {
    SCOPED_TRACE(error);
    const std::string text = api().error_text(error);
    EXPECT_FALSE(text.empty());
    // Message texts from Windows normally end with a line break; the seam has to remove it so that
    // a text fits into a single line.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
  }
  // Guards against one general text being given for all errors.
  EXPECT_NE(api().error_text(kErrorFileNotFound), api().error_text(kErrorAccessDenied));
}

// --- screen and wallpaper ------------------------------------------------------

TEST_F(Win32Conformance, TheScreenSizeIsTheSystemMetrics) {
  const std::int32_t width = api().get_system_metrics(kSmCxScreen);
  const std::int32_t height = api().get_system_metrics(kSmCyScreen);
  // Zero is how this call reports failure, so a positive number also shows that the metric was
  // available.
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  const WindowsThemePlatform platform(api());
  // The platform must pass on the two metrics unchanged and in this order, width first.
  EXPECT_EQ(platform.display_size(),
            (DisplaySize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}));
  EXPECT_EQ(platform.environment_info().display_width, static_cast<std::uint32_t>(width));
}

TEST_F(Win32Conformance, TheWallpaperIsSetAndReadThroughSystemParameters) {
  const WindowsThemePlatform platform(api());
  // Gives nullopt for a failed query as well, but marks the test as failed with the message.
  const auto wallpaper = [&]() -> std::optional<std::filesystem::path> {
    auto named = platform.current_wallpaper();
    EXPECT_TRUE(named) << named.error().message;
    return named ? *named : std::nullopt;
  };
  // Taken before anything is changed, so that the user's own wallpaper can be put back at the end.
  const std::optional<std::filesystem::path> before = wallpaper();
  testing::TempDir dir;
  // A real image, four by two pixels of three bytes each, so that Windows has something it can
  // load.
  const Image image{4, 2, PixelFormat::Rgb, Bytes(4 * 2 * 3, 0x40)};
  const Bytes bmp = encode_bmp(image);
  // The space and the accented letter, written as UTF-8 bytes, test the conversion to the UTF-16
  // text Windows works with.
  const auto file = dir / "wall paper \xC3\xA9.bmp";
  testing::write_file(file, std::string(bmp.begin(), bmp.end()));

  ASSERT_TRUE(platform.set_wallpaper(file).has_value());
  EXPECT_EQ(wallpaper(), std::filesystem::canonical(file));

  // The raw call: the buffer is filled up to the length given, zero-terminated.
  std::u16string buffer(kMaxPath + 1, u'\x7F');
  ASSERT_TRUE(api().system_parameters_info(kSpiGetDeskWallpaper, kMaxPath + 1, buffer, 0));
  // The buffer was filled with a character other than zero, so a missing terminator would leave
  // filler in the compared text and fail the comparison.
  EXPECT_EQ(buffer.substr(0, buffer.find(u'\0')), utf8_to_utf16(path_text(std::filesystem::canonical(file))));

  // Windows keeps the setting in the user's registry.
  EXPECT_EQ(read(u"Control Panel\\Desktop", u"Wallpaper"),
            (std::variant<RawValue, std::uint32_t>(
                RawValue{kRegSz, registry_text_bytes(utf8_to_utf16(path_text(std::filesystem::canonical(file))))})));

  // Without SPIF_UPDATEINIFILE the session's wallpaper changes, the user's
  // registry does not.
  const std::u16string set_path = utf8_to_utf16(path_text(std::filesystem::canonical(file)));
  std::u16string session = u"C:\\session only.bmp";
  // The API takes the text as a plain buffer, so the ending zero has to be part of it.
  session.push_back(u'\0');
  ASSERT_TRUE(api().system_parameters_info(kSpiSetDeskWallpaper, 0, session, 0));
  // Filled again so that nothing from the earlier, longer path can pass for part of the new
  // answer.
  std::fill(buffer.begin(), buffer.end(), u'\x7F');
  ASSERT_TRUE(api().system_parameters_info(kSpiGetDeskWallpaper, kMaxPath + 1, buffer, 0));
  EXPECT_EQ(buffer.substr(0, buffer.find(u'\0')), u"C:\\session only.bmp");
  // Still the file set through the platform: this is the difference between a change for the
  // session and one that is saved.
  EXPECT_EQ(read(u"Control Panel\\Desktop", u"Wallpaper"),
            (std::variant<RawValue, std::uint32_t>(RawValue{kRegSz, registry_text_bytes(set_path)})));

  // A short buffer gets the start of the path, zero-terminated.
  std::u16string short_buffer(4, u'\x7F');
  ASSERT_TRUE(api().system_parameters_info(kSpiGetDeskWallpaper, 4, short_buffer, 0));
  // Three characters and the zero use up the four units. The explicit length is needed because a
  // plain literal would end at the embedded zero.
  EXPECT_EQ(short_buffer, std::u16string(u"C:\\\0", 4));

  ASSERT_TRUE(platform.clear_wallpaper().has_value());
  EXPECT_EQ(wallpaper(), std::nullopt);

  // If there was no wallpaper at the start, the clearing above already restored that state.
  if (before) {
    std::u16string previous = before->u16string();
    previous.push_back(u'\0');
    // Unlike the session-only call, this one updates the user's registry as well, since the
    // earlier setting was saved there.
    api().system_parameters_info(kSpiSetDeskWallpaper, 0, previous, kSpifUpdateIniFile);
  }
}

// --- theming changes, applied and restored -------------------------------------

using Targets = std::vector<std::pair<std::string, std::string>>;

// Adds the frame shared by the theming tests: two overlapping changes are applied, undone in
// reverse order, and compared with the registry at each stage.
class Win32ThemeConformance : public Win32Conformance {
 protected:
  // A missing value is recorded as its error number, so "was not there" can be compared between
  // snapshots just like any content.
  std::vector<std::variant<RawValue, std::uint32_t>> snapshot(const Targets& targets) {
    std::vector<std::variant<RawValue, std::uint32_t>> values;
    for (const auto& [path, name] : targets) values.push_back(read(path, name));
    return values;
  }

  /// Every write is in the registry with its kind's type and bytes.
  void expect_written(const std::vector<RegWrite>& writes) {
    for (const RegWrite& write : writes) {
      SCOPED_TRACE(write.path + "\\" + write.name);
      RawValue expected;
      // Builds the expected type and bytes here, without the engine's own writing code, so an
      // error there cannot confirm itself.
      switch (write.value.kind) {
        case RegValKind::Dword:
          expected = {kRegDword, little_endian(write.value.number, 4)};
          break;
        case RegValKind::Sz:
          expected = {kRegSz, registry_text_bytes(utf8_to_utf16(write.value.text))};
          break;
        case RegValKind::ExpandSz:
          expected = {kRegExpandSz, registry_text_bytes(utf8_to_utf16(write.value.text))};
          break;
        case RegValKind::Binary:
          expected = {kRegBinary, write.value.bytes};
          break;
        case RegValKind::Absent:
          // FAIL returns from this function at once, so no comparison is made with an empty
          // expectation.
          FAIL() << "a change writes no absent value";
      }
      EXPECT_EQ(read(write.path, write.name), (std::variant<RawValue, std::uint32_t>(expected)));
    }
  }

  /// Applies `first`, then `second` over it, then restores the two changes in
  /// reverse order, comparing every target value by value at each step: the
  /// second restore brings back values that existed, the first removes the
  /// values that did not.
  using Change = std::function<ThemeChangeResult()>;
  // The targets must include all values that either change writes; one left out would not be
  // compared after the restores.
  void apply_then_restore(const Targets& targets, const Change& first, const std::vector<RegWrite>& first_writes,
                          const Change& second, const std::vector<RegWrite>& second_writes) {
    const auto original = snapshot(targets);
    const ThemeChangeResult a = first();
    ASSERT_TRUE(a.has_value()) << a.error().error.message;
    expect_written(first_writes);
    // The state the second restore has to reach. It includes values of the first change that the
    // second one does not touch.
    const auto after_first = snapshot(targets);

    const ThemeChangeResult b = second();
    ASSERT_TRUE(b.has_value()) << b.error().error.message;
    expect_written(second_writes);

    // The order matters: the record of b holds values written by a. Restoring a first and b
    // afterwards would bring those values back instead of the original ones.
    ASSERT_TRUE(platform_.restore_theme(b->restore).has_value());
    EXPECT_EQ(snapshot(targets), after_first);
    ASSERT_TRUE(platform_.restore_theme(a->restore).has_value());
    EXPECT_EQ(snapshot(targets), original);
  }

  testing::TempDir dir_;
  // Must be declared after dir_, as members are built in order and this one uses the folder's
  // path. The second argument is where converted files are kept.
  WindowsThemePlatform platform_{api(), dir_ / "library" / "converted"};
};

TEST_F(Win32ThemeConformance, AnAccentPaletteIsAppliedAndRestored) {
  Targets targets;
  for (const auto& [path, name] : accent_targets()) targets.emplace_back(path, name);
  AccentRequest light;
  light.palette.primary = "#336699";
  light.dark_mode = false;
  AccentRequest dark;
  // The short three-digit form of a color, where the light request uses six digits, so both
  // notations pass through the whole path.
  dark.palette.primary = "#abc";
  dark.dark_mode = true;

  std::optional<ThemeRestore> handed_over;
  // Stands in for a caller that keeps the restore record. Returning an empty success lets the
  // change go on.
  const auto keep = [&](const ThemeRestore& restore) -> Result<void> {
    handed_over = restore;
    return {};
  };
  auto apply_light = [&] {
    auto change = platform_.apply_accent(light, keep);
    if (change) {
      // The record handed to the callback must equal the one in the result, so that either can be
      // used to undo the change.
      EXPECT_EQ(handed_over, change->restore);
    }
    return change;
  };
  auto apply_dark = [&] { return platform_.apply_accent(dark); };
  // The expected writes come from accent_writes itself. What is checked here is that they reach
  // the registry and can be undone, not which colors they contain.
  apply_then_restore(targets, apply_light, accent_writes(light), apply_dark, accent_writes(dark));
}

TEST_F(Win32ThemeConformance, ACursorSchemeIsAppliedAndRestored) {
  // The empty name is the default value of the cursors key, where the scheme name is stored; the
  // roles used below follow.
  Targets targets{{std::string(kCursorsKey), ""}};
  for (const CursorRole role : {CursorRole::Arrow, CursorRole::Hand, CursorRole::IBeam}) {
    targets.emplace_back(std::string(kCursorsKey), std::string(cursor_role_value_name(role)));
  }
  const auto arrow = dir_ / "pack" / "arrow.cur";
  testing::write_file(arrow, "cursor");
  // A BMP is converted into a 32 by 32 cursor file in the library.
  const Bytes bmp = encode_bmp(Image{40, 40, PixelFormat::Rgba, Bytes(40 * 40 * 4, 0x80)});
  const auto hand = dir_ / "pack" / "hand.bmp";
  testing::write_file(hand, std::string(bmp.begin(), bmp.end()));
  // The converted file is named after its source and lies in a folder named after the identifier
  // passed to apply_cursors.
  const auto converted = dir_ / "library" / "converted" / "cursors" / "conformance" / "hand.cur";
  const auto ibeam = dir_ / "pack2" / "beam.ani";
  testing::write_file(ibeam, "animated");

  const std::vector<ThemeFile<CursorRole>> first{{CursorRole::Arrow, arrow}, {CursorRole::Hand, hand}};
  // Arrow is replaced, IBeam is new and Hand is left alone, so restoring has to handle a value
  // that existed, one that did not, and one that must stay.
  const std::vector<ThemeFile<CursorRole>> second{{CursorRole::IBeam, ibeam}, {CursorRole::Arrow, ibeam}};
  // Adds the scheme name that both changes are expected to write besides their cursor files.
  const auto scheme = [](std::vector<RegWrite> writes) {
    writes.push_back({std::string(kCursorsKey), "", RegVal::sz("Tamber")});
    return writes;
  };
  apply_then_restore(
      targets, [&] { return platform_.apply_cursors("conformance", first); },
      scheme({{std::string(kCursorsKey), "Arrow", RegVal::expand_sz(path_text(arrow))},
              {std::string(kCursorsKey), "Hand", RegVal::expand_sz(path_text(converted))}}),
      [&] { return platform_.apply_cursors("conformance", second); },
      scheme({{std::string(kCursorsKey), "IBeam", RegVal::expand_sz(path_text(ibeam))},
              {std::string(kCursorsKey), "Arrow", RegVal::expand_sz(path_text(ibeam))}}));
  // A cursor file of one 32 by 32 image: 6 bytes of file header, 16 of directory entry, 40 of
  // bitmap header, 4096 of pixels at four bytes each and 128 of mask, 4286 in all. The restores
  // have run by now, so the converted file outlives them.
  EXPECT_EQ(std::filesystem::file_size(converted), 4286u);
}

TEST_F(Win32ThemeConformance, DesktopIconsAreAppliedAndRestored) {
  Targets targets;
  for (const DesktopIconTarget& target : desktop_icon_targets()) targets.emplace_back(target.path, target.name);
  // Neither icon file is created on disk; the change is still expected to succeed and to write
  // their paths.
  const auto pc = dir_ / "pack" / "pc.ico";
  const auto bin = dir_ / "pack" / "bin.ico";
  const auto target = [](IconSlot slot, const std::filesystem::path& file) {
    const DesktopIconTarget where = desktop_icon_target(slot).value();
    // The number after the comma selects an icon within the file, 0 being the first.
    return RegWrite{where.path, where.name, RegVal::expand_sz(path_text(file) + ",0")};
  };
  const std::vector<ThemeFile<IconSlot>> first{{IconSlot::ThisPc, pc}, {IconSlot::RecycleBinEmpty, bin}};
  // The two files swap places: the empty bin now gets the other icon, the full bin is set for the
  // first time, and the first change's ThisPc value must survive.
  const std::vector<ThemeFile<IconSlot>> second{{IconSlot::RecycleBinEmpty, pc}, {IconSlot::RecycleBinFull, bin}};
  apply_then_restore(
      targets, [&] { return platform_.apply_icons("conformance", first); },
      {target(IconSlot::ThisPc, pc), target(IconSlot::RecycleBinEmpty, bin)},
      [&] { return platform_.apply_icons("conformance", second); },
      {target(IconSlot::RecycleBinEmpty, pc), target(IconSlot::RecycleBinFull, bin)});
}

TEST_F(Win32ThemeConformance, ASoundSchemeIsAppliedAndRestored) {
  Targets targets;
  // Each event has its own key, and the sound is in that key's default value, hence the empty
  // name.
  for (const std::string& key : sound_event_keys()) targets.emplace_back(key, "");
  const auto chime = dir_ / "pack" / "CHIME.WAV";
  const auto ding = dir_ / "pack" / "ding.wav";
  // The sound files have to exist, because apply_sounds leaves out those it cannot find.
  testing::write_file(chime, "RIFF");
  testing::write_file(ding, "RIFF");
  const auto target = [](SoundEvent event, const std::filesystem::path& file) {
    return RegWrite{sound_event_key(event), "", RegVal::expand_sz(path_text(file))};
  };
  const std::vector<ThemeFile<SoundEvent>> first{{SoundEvent::Startup, chime}, {SoundEvent::EmptyRecycleBin, ding}};
  // Changes one of the two sounds, so the recycle bin sound of the first change has to be intact
  // after the second is undone.
  const std::vector<ThemeFile<SoundEvent>> second{{SoundEvent::Startup, ding}};
  apply_then_restore(
      targets, [&] { return platform_.apply_sounds(first); },
      {target(SoundEvent::Startup, chime), target(SoundEvent::EmptyRecycleBin, ding)},
      [&] { return platform_.apply_sounds(second); }, {target(SoundEvent::Startup, ding)});
}

// --- notifications -------------------------------------------------------------

TEST_F(Win32Conformance, TheSettingChangeBroadcastIsAccepted) {
  // The text names the setting that changed, so windows can tell whether it concerns them. The
  // limit of 1000 milliseconds and the abort flag keep a hung window from blocking the test.
  EXPECT_TRUE(
      api().send_message_timeout(kHwndBroadcast, kWmSettingChange, 0, u"ImmersiveColorSet", kSmtoAbortIfHung, 1000));
  EXPECT_TRUE(
      api().send_message_timeout(kHwndBroadcast, kWmDwmColorizationColorChanged, 0, u"", kSmtoAbortIfHung, 1000));
}

TEST_F(Win32Conformance, TheCursorSchemeIsReloaded) {
  const bool reloaded = api().system_parameters_info(kSpiSetCursors, 0, {}, kSpifUpdateIniFile | kSpifSendChange);
  // Only wine is excused; on Windows itself a refusal falls through to the check below and fails
  // the test.
  if (!reloaded && system_.under_wine) {
    GTEST_SKIP() << "wine does not implement SPI_SETCURSORS (it answers FALSE, GetLastError=" << api().get_last_error()
                 << ")";
  }
  EXPECT_TRUE(reloaded);
}

TEST_F(Win32Conformance, TheShellNotificationReturns) {
  // SHChangeNotify answers nothing; the shell redraws in its own time.
  api().sh_change_notify(kShcneAssocChanged, kShcnfIdList);
  // Getting here without a crash or a hang is all that can be checked.
  SUCCEED();
}

}  // namespace
}  // namespace tamber
