/*
 * Exercises the zip reader on two kinds of input: fixture files, mostly compared with the text
 * they should unpack to, and small archives built in memory, some with single bytes patched to
 * force one failure. Bytes go through a source into ZipArchive::open, which reads the directory;
 * open_entry then picks the decoder, and read delivers the data. A fault can surface at any of
 * these three stages, so tests that care where it appears call the stages themselves, while the
 * others go through read_entry.
 */
#include "archive/zip_reader.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <filesystem>
#include <span>
#include <string_view>

#include <zlib.h>

#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using testing::build_test_zip;
using testing::read_file;
using testing::TestZipEntry;
using testing::zip_entry;

fs::path fixture(std::string_view name) { return fs::path(TAMBER_SOURCE_DIR) / "tests/fixtures/archive" / name; }

// Only for bytes that must open, since the result is unwrapped even after the expectation fails.
// Tests that expect a refusal at this stage call ZipArchive::open directly.
ZipArchive open_bytes(std::string bytes) {
  auto archive = ZipArchive::open(memory_source(std::move(bytes)));
  EXPECT_TRUE(archive) << archive.error().text;
  return std::move(*archive);
}

// Merges errors from opening and from reading into one result, so a caller cannot tell which stage
// refused. A read of 0 bytes marks the end; an empty entry therefore gives an empty string, not an
// error.
ZipResult<std::string> read_entry(const ZipArchive& archive, std::size_t index) {
  auto reader = archive.open_entry(index);
  if (!reader) return std::unexpected(reader.error());
  std::string bytes;
  char buffer[1000];  // small, so decoders are resumed many times
  while (true) {
    auto got = (*reader)->read(buffer);
    if (!got) return std::unexpected(got.error());
    if (*got == 0) return bytes;
    bytes.append(buffer, *got);
  }
}

// Each fixture was made by a real tool (see the folder's README).
TEST(ZipReader, DecodesEveryMethodItSupports) {
  struct Case {
    const char* file;
    ZipMethod method;
  };
  constexpr Case kCases[] = {
      {"copy.zip", ZipMethod::Stored}, {"deflate.zip", ZipMethod::Deflate}, {"deflate64.zip", ZipMethod::Deflate64},
      {"bzip2.zip", ZipMethod::Bzip2}, {"lzma.zip", ZipMethod::Lzma},       {"xz.zip", ZipMethod::Xz},
      {"zstd.zip", ZipMethod::Zstd},   {"ppmd.zip", ZipMethod::Ppmd},
  };
  const std::string expected = read_file(fixture("notes.txt"));
  // An empty reference text would let a decoder that produces nothing pass every comparison below.
  ASSERT_FALSE(expected.empty());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    auto source = open_file_source(fixture(c.file));
    ASSERT_TRUE(source);
    auto archive = ZipArchive::open(*source);
    ASSERT_TRUE(archive) << archive.error().text;
    ASSERT_EQ(archive->entry_count(), 1U);
    EXPECT_EQ(archive->entries()[0].name, "shared/notes.txt");
    EXPECT_EQ(archive->entries()[0].method, static_cast<std::uint16_t>(c.method));
    auto bytes = read_entry(*archive, 0);
    ASSERT_TRUE(bytes) << bytes.error().text;
    EXPECT_EQ(*bytes, expected);
  }
}

// Distances past 32 KiB and the 16-bit length extension exist only in Deflate64.
TEST(ZipReader, DecodesDeflate64WithItsWideWindow) {
  auto source = open_file_source(fixture("deflate64-wide.zip"));
  ASSERT_TRUE(source);
  auto archive = ZipArchive::open(*source);
  ASSERT_TRUE(archive);
  auto bytes = read_entry(*archive, 0);
  ASSERT_TRUE(bytes) << bytes.error().text;  // the size and CRC-32 were confirmed
  ASSERT_EQ(bytes->size(), 65001U);
  // The text is 40000 bytes, then 5000 of 'x', then the first 20000 bytes again. That repeat lies
  // 45000 bytes back, beyond Deflate's 32768, and the run of 'x' is far longer than Deflate's
  // longest match of 258.
  EXPECT_EQ(bytes->substr(45000, 20000), bytes->substr(0, 20000));
  EXPECT_EQ(bytes->substr(40000, 5000), std::string(5000, 'x'));
}

TEST(ZipReader, RefusesEncryptedEntriesAndUnknownMethodsAsUnsupported) {
  for (const char* file : {"zipcrypto.zip", "aes.zip"}) {
    SCOPED_TRACE(file);
    auto source = open_file_source(fixture(file));
    ASSERT_TRUE(source);
    auto archive = ZipArchive::open(*source);
    // Encryption does not stop the archive from opening; the refusal comes only when the entry
    // itself is opened.
    ASSERT_TRUE(archive);
    auto reader = archive->open_entry(0);
    ASSERT_FALSE(reader);
    EXPECT_EQ(reader.error().kind, ZipErrorKind::UnsupportedArchive);
  }
  TestZipEntry unknown = zip_entry("shared/a.txt", "text");
  unknown.method = 97;
  const ZipArchive archive = open_bytes(build_test_zip({unknown}));
  auto reader = archive.open_entry(0);
  ASSERT_FALSE(reader);
  EXPECT_EQ(reader.error().kind, ZipErrorKind::UnsupportedArchive);
}

// LZMA and XZ headers name the dictionary the decoder allocates. An LZMA entry
// asking for 4 GiB needs no more than its own size and decodes; an XZ block
// asking for 4 GiB cannot be cut down and is refused before anything is allocated.
TEST(ZipReader, BoundsTheDictionaryThatLzmaAndXzHeadersAskFor) {
  constexpr std::size_t kData = 0x2e;  // both fixtures: 30-byte header, 16-byte name, no extra field

  std::string lzma = read_file(fixture("lzma.zip"));
  // The expected string is given its length because it contains a zero byte. 0x5d is 93 = (2 * 5 +
  // 0) * 9 + 3, so pb is 2, lp 0 and lc 3; the four dictionary bytes follow at kData + 5.
  ASSERT_EQ(lzma.substr(kData + 2, 3), std::string("\x05\x00\x5d", 3));  // properties size, lc/lp/pb
  lzma.replace(kData + 5, 4, "\xff\xff\xff\xff");
  auto decoded = read_entry(open_bytes(lzma), 0);
  ASSERT_TRUE(decoded) << decoded.error().text;
  EXPECT_EQ(*decoded, read_file(fixture("notes.txt")));

  std::string xz = read_file(fixture("xz.zip"));
  constexpr std::size_t kBlock = kData + 12;  // after the stream header
  // The first byte stores the header size as (2 + 1) * 4 = 12. The dictionary byte comes at offset
  // 4, then padding, and the header's CRC-32 fills offsets 8 to 11.
  ASSERT_EQ(xz.substr(kBlock, 4), std::string("\x02\x00\x21\x01", 4));  // 12-byte header, one LZMA2 filter
  xz[kBlock + 4] = 40;                                                      // the largest dictionary the format has
  // The checksum covers the first 8 header bytes, including the one just changed, and is stored
  // lowest byte first. Left stale, it would get the block refused as corrupt before its dictionary
  // size mattered.
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(xz.data() + kBlock), 8));
  for (int i = 0; i < 4; ++i) xz[kBlock + 8 + i] = static_cast<char>(crc >> (8 * i));
  auto refused = read_entry(open_bytes(xz), 0);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ZipErrorKind::UnsupportedArchive);
  // Other refusals share this error kind, so the text is checked to prove that the memory limit
  // was the cause.
  EXPECT_NE(refused.error().text.find("memory"), std::string::npos) << refused.error().text;
}

TEST(ZipReader, ReadsSymbolicLinkAttributesAsMadeOnUnix) {
  auto source = open_file_source(fixture("symlink.zip"));
  ASSERT_TRUE(source);
  auto archive = ZipArchive::open(*source);
  ASSERT_TRUE(archive);
  const ZipEntryInfo& entry = archive->entries()[0];
  EXPECT_EQ(entry.name, "link");
  EXPECT_EQ(entry.host_system(), 3);
  // For an entry made on Unix (host 3), the upper 16 bits hold the file mode. Masking with 0xF000
  // keeps the file type, and 0xA000 is a symbolic link.
  EXPECT_EQ((entry.external_attributes >> 16) & 0xF000, 0xA000U);
}

TEST(ZipReader, ReadsZip64EndRecordsAndOffsets) {
  const ZipArchive archive =
      open_bytes(build_test_zip({zip_entry("a.txt", "first"), zip_entry("b/c.txt", "second")}, {.zip64 = true}));
  ASSERT_EQ(archive.entry_count(), 2U);
  EXPECT_EQ(archive.find("b/c.txt"), std::optional<std::size_t>(1));
  // The second entry is read because its local header does not start at offset 0, so a lost offset
  // would show.
  EXPECT_EQ(read_entry(archive, 1).value_or("failed"), "second");
}

TEST(ZipReader, NamesWithoutTheUtf8FlagAreReadAsCodePage437WhenNotUtf8) {
  // Byte 0x82 is e-acute in code page 437 and invalid on its own in UTF-8. Without the flag, valid
  // UTF-8 is kept as it is; with flag 0x0800 there is no fallback, and the bad byte becomes
  // U+FFFD.
  EXPECT_EQ(decode_zip_entry_name("caf\x82.txt", 0), "caf\xC3\xA9.txt");
  EXPECT_EQ(decode_zip_entry_name("caf\xC3\xA9.txt", 0), "caf\xC3\xA9.txt");
  EXPECT_EQ(decode_zip_entry_name("caf\x82.txt", 0x0800), "caf\xEF\xBF\xBD.txt");
}

// A read answers only the bytes it wrote, also into a buffer larger than zlib
// can count (reserved, never touched beyond what the entry fills).
TEST(ZipReader, AReadIntoAHugeBufferAnswersOnlyTheBytesWritten) {
  const std::size_t size = (std::size_t{1} << 30) + 16;
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  const ZipArchive archive = open_bytes(build_test_zip({zip_entry("a.txt", "hello world")}));
  auto reader = archive.open_entry(0);
  ASSERT_TRUE(reader);
  auto got = (*reader)->read(std::span<char>(static_cast<char*>(memory), size));
  ASSERT_TRUE(got) << got.error().text;
  EXPECT_EQ(*got, 11U);
  EXPECT_EQ(std::string_view(static_cast<const char*>(memory), 11), "hello world");
  ::munmap(memory, size);
}

TEST(ZipReader, AnEntryThatFailsItsChecksumIsAReadFailure) {
  TestZipEntry stored = zip_entry("a.txt", "hello world");
  // Stored data appears verbatim in the archive, so the patch below turns 'h' into 'X' at offset
  // 35 and leaves the structure valid. Only the checksum can notice.
  stored.deflate = false;
  std::string bytes = build_test_zip({stored});
  bytes[30 + 5] = 'X';  // inside the stored data, after the 30-byte header and the name
  const ZipArchive archive = open_bytes(bytes);
  auto read = read_entry(archive, 0);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, ZipErrorKind::Io);
  EXPECT_NE(read.error().text.find("CRC-32"), std::string::npos);
}

TEST(ZipReader, RefusesDamagedArchivesAsInvalid) {
  const std::string good = build_test_zip({zip_entry("a.txt", "hello")});
  // Start of the 22-byte end record, which is last in the file; the patches below count from here.
  const std::size_t end = good.size() - 22;
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"not a zip", "just some text that is long enough to hold an end record"});
  cases.push_back({"empty", ""});
  cases.push_back({"cut before the end record", good.substr(0, good.size() - 1)});
  std::string count = good;
  // Both the total count and the count for this disk are changed, so they still agree and only the
  // directory's real length contradicts them.
  count[end + 10] = 9;  // nine entries claimed, one present
  count[end + 8] = 9;
  cases.push_back({"count past the directory", count});
  std::string offset = good;
  // Byte 19 is the highest of the little-endian offset at 16 to 19, so 0x70 moves the directory to
  // about 1.8 GB.
  offset[end + 19] = 0x70;  // directory offset far past the file
  cases.push_back({"directory out of bounds", offset});
  std::string signature = good;
  signature[good.find("PK\1\2") + 2] = 9;
  cases.push_back({"bad directory record", signature});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto archive = ZipArchive::open(memory_source(c.bytes));
    ASSERT_FALSE(archive);
    EXPECT_EQ(archive.error().kind, ZipErrorKind::InvalidArchive);
  }
  // A local header that is not one is found when the entry is opened.
  std::string local = good;
  // The directory is untouched, so opening the archive still succeeds.
  local[0] = 'Q';
  const ZipArchive archive = open_bytes(local);
  auto reader = archive.open_entry(0);
  ASSERT_FALSE(reader);
  EXPECT_EQ(reader.error().kind, ZipErrorKind::InvalidArchive);
}

TEST(ZipReader, MapsEveryFailureKindToItsMessage) {
  struct Case {
    ZipErrorKind kind;
    const char* message;
  };
  constexpr Case kCases[] = {
      {ZipErrorKind::InvalidArchive, "This file is not a readable .lumekit archive."},
      {ZipErrorKind::UnsupportedArchive, "This .lumekit archive uses a compression format Tamber cannot read."},
      {ZipErrorKind::FileNotFound, "The pack archive is missing an expected file."},
      {ZipErrorKind::Io, "The pack archive could not be read."},
      {ZipErrorKind::WrongPassword, "The pack archive could not be read."},
  };
  // The user sees a fixed message chosen by kind, while the reader's own text goes only to the log
  // detail. Io and WrongPassword share one message.
  for (const Case& c : kCases) {
    const AppError error = app_error_from_zip(ZipError{c.kind, "reader text"});
    EXPECT_EQ(error.code, ErrorCode::Archive);
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.hint, std::nullopt);
    EXPECT_EQ(error.log_detail, std::optional<std::string>("reader text"));
  }
}

}  // namespace
}  // namespace tamber
