/*
 * Checks the two rules a pack file meets on its own: its extension decides its kind, and its kind
 * decides how many bytes it may have. Tables of paths and kinds are run through the classifier and
 * the size check, and refusals are compared down to the message and hint. Both checks answer from
 * their arguments alone, so no file is created here.
 */
#include "safety/pack_file_kind.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

// What follows the last dot of the file name decides, compared without regard to case:
// "dir.d/x.tar.png" is judged by png, and ".png" counts as having an extension although nothing
// stands before the dot.
TEST(PackFileKind, ClassifiesByCaseInsensitiveExtension) {
  struct Case {
    const char* path;
    PackFileKind kind;
  };
  constexpr Case kCases[] = {
      {"a.png", PackFileKind::Image},        {"IMAGE.JPEG", PackFileKind::Image},
      {"shared/x.jpg", PackFileKind::Image}, {"x.webp", PackFileKind::Image},
      {"x.bmp", PackFileKind::Image},        {"x.Svg", PackFileKind::VectorImage},
      {"x.wav", PackFileKind::Audio},        {"x.ogg", PackFileKind::Audio},
      {"x.cur", PackFileKind::Cursor},       {"x.ani", PackFileKind::Cursor},
      {"x.ico", PackFileKind::Icon},         {"x.ttf", PackFileKind::Font},
      {"x.otf", PackFileKind::Font},         {"x.woff2", PackFileKind::Font},
      {"x.json", PackFileKind::Data},        {"x.txt", PackFileKind::Data},
      {"x.md", PackFileKind::Data},          {".png", PackFileKind::Image},
      {"dir.d/x.tar.png", PackFileKind::Image},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    const Result<PackFileKind> kind = classify_pack_file(c.path);
    ASSERT_TRUE(kind) << kind.error().message;
    EXPECT_EQ(*kind, c.kind);
  }
}

// A missing extension and an unknown one get different hints. A dot in a folder name does not
// count, so "shared.d/readme" has no extension, and neither does "a." with nothing after its dot.
// For "x.tar.GZ" the message keeps the name as written but gives the type in lower case.
TEST(PackFileKind, RefusesMissingOrUnknownExtension) {
  const std::string accepted =
      "Accepted types are: png, jpg, jpeg, webp, bmp, svg, wav, ogg, cur, ani, ico, ttf, otf, woff2, json, txt, md.";
  const std::string documented = "Every file in a pack must use one of the documented formats.";
  struct Case {
    const char* path;
    const char* message;
    // Refers to one of the two strings declared above, so they must be declared before the table
    // and outlive it.
    const std::string& hint;
  };
  const Case cases[] = {
      {"shared/readme", "'readme' has no file extension, so Tamber cannot tell what it is.", documented},
      {"shared/a.", "'a.' has no file extension, so Tamber cannot tell what it is.", documented},
      {"shared.d/readme", "'readme' has no file extension, so Tamber cannot tell what it is.", documented},
      {"x.gif", "'x.gif' uses the unsupported file type .gif.", accepted},
      {"x.tar.GZ", "'x.tar.GZ' uses the unsupported file type .gz.", accepted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Result<PackFileKind> kind = classify_pack_file(c.path);
    ASSERT_FALSE(kind);
    EXPECT_EQ(kind.error().code, ErrorCode::SafetyViolation);
    EXPECT_EQ(kind.error().message, c.message);
    EXPECT_EQ(kind.error().hint, c.hint);
  }
}

// The limit is inclusive: a size equal to it passes and one byte more is refused.
TEST(PackFileKind, SizeLimitPassesAtAndRefusesAbove) {
  struct Case {
    PackFileKind kind;
    std::uint64_t limit;
    // Both sizes read the same because they are shown to one decimal: 33,554,433 bytes divided by
    // 1,048,576 rounds to 32.0, just like the limit itself.
    const char* over_message;
  };
  constexpr Case kCases[] = {
      {PackFileKind::Image, 33'554'432, "'f.x' is 32.0 MB but the limit for a pack image is 32.0 MB."},
      {PackFileKind::VectorImage, 2'097'152, "'f.x' is 2.0 MB but the limit for a pack vector image is 2.0 MB."},
      {PackFileKind::Audio, 16'777'216, "'f.x' is 16.0 MB but the limit for a pack audio is 16.0 MB."},
      {PackFileKind::Cursor, 1'048'576, "'f.x' is 1.0 MB but the limit for a pack cursor is 1.0 MB."},
      {PackFileKind::Icon, 4'194'304, "'f.x' is 4.0 MB but the limit for a pack icon is 4.0 MB."},
      {PackFileKind::Font, 8'388'608, "'f.x' is 8.0 MB but the limit for a pack font is 8.0 MB."},
      {PackFileKind::Data, 2'097'152, "'f.x' is 2.0 MB but the limit for a pack data is 2.0 MB."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(pack_file_kind_label(c.kind));
    EXPECT_EQ(pack_file_size_limit(c.kind), c.limit);
    EXPECT_TRUE(check_file_size_limit("shared/f.x", c.kind, c.limit));
    const Result<void> over = check_file_size_limit("shared/f.x", c.kind, c.limit + 1);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().code, ErrorCode::SafetyViolation);
    EXPECT_EQ(over.error().message, c.over_message);
    EXPECT_EQ(over.error().hint, "Compress the file or reduce its resolution, then export again.");
  }
  // A size well over the limit shows that the message reports the real size: 41,943,040 bytes
  // become 40.0 MB. It also names the file without its folder.
  EXPECT_EQ(check_file_size_limit("a/big.png", PackFileKind::Image, 40ull * 1024 * 1024).error().message,
            "'big.png' is 40.0 MB but the limit for a pack image is 32.0 MB.");
}

}  // namespace
}  // namespace tamber
