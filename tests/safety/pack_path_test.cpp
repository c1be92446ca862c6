/*
 * Checks how a path from a pack is brought to one normal form or refused, and how that rule joins
 * the file type and top-level rules into a single check for a pack entry. The tables feed in raw
 * paths and compare either the normalised text or the exact error. Several inputs break two rules
 * at once, so they also fix the order of the checks, which decides the message a user sees. Paths
 * are handled purely as text and no file needs to exist.
 */
#include "safety/pack_path.h"

#include <string>

#include <gtest/gtest.h>

#include "support/repeat_text.h"

namespace tamber {
namespace {

using testing::repeat;

const std::string kEscapeHint = "Pack paths may only point at files inside the pack.";

// One refused path and its expected error. The message is compared in full, so it also fixes which
// part of the path is named.
struct RefusalCase {
  const char* name;
  std::string path;
  std::string message;
  std::string hint;  // empty: none
};

// Shared by the refusal table. An empty c.hint demands that no hint is set, not that one is set to
// empty text. The ASSERT leaves only this helper, so the caller's loop goes on to the next case.
void expect_refusal(const Result<std::string>& result, const RefusalCase& c) {
  ASSERT_FALSE(result) << "normalized to " << *result;
  EXPECT_EQ(result.error().code, ErrorCode::SafetyViolation);
  EXPECT_EQ(result.error().message, c.message);
  if (c.hint.empty()) {
    EXPECT_FALSE(result.error().hint);
  } else {
    EXPECT_EQ(result.error().hint, c.hint);
  }
  EXPECT_FALSE(result.error().log_detail);
}

// A '..' is refused wherever it stands, even if the path would stay inside:
// "./Shared//Img/../x.png" is not resolved to "Shared/x.png". It is also reported ahead of depth.
// Within a segment, forbidden characters come before control characters, so "a\tb*.png" is blamed
// on '*' although the tab stands first. Segments are judged from left to right, so "CON/a?.png"
// fails on CON and the '?' is not reached.
TEST(PackPath, RefusesEachBrokenRule) {
  const RefusalCase cases[] = {
      {"empty", "", "A pack entry has an empty path.", ""},
      {"spaces only", "   ", "A pack entry has an empty path.", ""},
      {"unicode blanks only", "\u00A0\u3000\u2028", "A pack entry has an empty path.", ""},
      {"201 characters", std::string(201, 'a'), "A pack entry's path is longer than the 200 character limit.", ""},
      {"windows share", "\\\\server\\share\\a.png", "A pack entry points at a network location.", ""},
      {"absolute", "/a.png", "'a.png' uses an absolute path. Pack entries must be relative.", ""},
      {"absolute with backslash", "\\shared\\b.png", "'b.png' uses an absolute path. Pack entries must be relative.",
       ""},
      {"drive letter", "C:/a.png", "'a.png' uses an absolute path with a drive letter.", ""},
      {"digit drive", "1:/a.png", "'a.png' uses an absolute path with a drive letter.", ""},
      {"escape", "./Shared//Img/../x.png", "'x.png' tries to escape the pack folder using '..'.", kEscapeHint},
      {"escape at end", "a/..", "'..' tries to escape the pack folder using '..'.", kEscapeHint},
      {"escape beats depth", "a/b/c/d/e/f/g/../h/i.png", "'i.png' tries to escape the pack folder using '..'.",
       kEscapeHint},
      {"only dot", ".", "A pack entry resolves to an empty path.", ""},
      {"dots and slashes", "././/", "A pack entry resolves to an empty path.", ""},
      {"nine segments", "a/b/c/d/e/f/g/h/i.png", "'i.png' is nested deeper than the 8 folder limit.", ""},
      {"question mark", "shared/a?b.png", "'a?b.png' contains the character '?', which is not allowed in a pack path.",
       ""},
      {"first offending character named", "shared/a<b>.png",
       "'a<b>.png' contains the character '<', which is not allowed in a pack path.", ""},
      {"pipe before star", "a|b*.png", "'a|b*.png' contains the character '|', which is not allowed in a pack path.",
       ""},
      {"forbidden beats control", "shared/a\tb*.png",
       "'a\tb*.png' contains the character '*', which is not allowed in a pack path.", ""},
      {"colon later in path", "shared/c:d.png",
       "'c:d.png' contains the character ':', which is not allowed in a pack path.", ""},
      {"tab", "shared/a\tb.png", "A pack path contains a control character.", ""},
      {"delete character", "shared/a\x7f.png", "A pack path contains a control character.", ""},
      {"trailing dot", "shared/name./a.png", "'name.' ends with a space or dot, which Windows cannot store reliably.",
       ""},
      {"three dots", "shared/.../a.png", "'...' ends with a space or dot, which Windows cannot store reliably.", ""},
      {"inner trailing space", "shared/dir /a.png",
       "'dir ' ends with a space or dot, which Windows cannot store reliably.", ""},
      {"reserved with extension", "shared/NUL.txt", "'NUL.txt' uses a name Windows reserves for hardware devices.", ""},
      {"reserved mixed case", "Lpt3", "'Lpt3' uses a name Windows reserves for hardware devices.", ""},
      {"reserved before double extension", "Com1.tar.gz",
       "'Com1.tar.gz' uses a name Windows reserves for hardware devices.", ""},
      {"first bad segment decides", "CON/a?.png", "'CON' uses a name Windows reserves for hardware devices.", ""},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    expect_refusal(normalize_pack_path(c.path), c);
  }
}

// Backslashes become slashes, outer spaces go, and empty and "." segments are dropped, but case is
// kept. The length limit counts characters, not bytes: 150 two-byte characters take 300 bytes and
// pass. Reserved names are matched against the part before the first dot, which is empty in
// ".con", and com0 and com10 are not on the list.
TEST(PackPath, NormalizesAcceptedPaths) {
  struct Case {
    const char* name;
    std::string path;
    std::string normal;
  };
  const Case cases[] = {
      {"backslashes", "shared\\wallpapers\\a.png", "shared/wallpapers/a.png"},
      {"surrounding spaces", " preview/x.png ", "preview/x.png"},
      {"empty and dot segments", "a//b/./c.png", "a/b/c.png"},
      {"trailing slash", "a/b/", "a/b"},
      {"case kept", "Shared/IMG.PNG", "Shared/IMG.PNG"},
      {"eight segments", "a/b/c/d/e/f/g/h.png", "a/b/c/d/e/f/g/h.png"},
      {"200 characters", std::string(200, 'a'), std::string(200, 'a')},
      {"150 two-byte characters", repeat("\u00e9", 150), repeat("\u00e9", 150)},
      {"device-like names", "com0/com10.png/console/.con", "com0/com10.png/console/.con"},
      {"high control range is not control", "shared/a\u0085b.png", "shared/a\u0085b.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::string> normal = normalize_pack_path(c.path);
    ASSERT_TRUE(normal) << normal.error().message;
    EXPECT_EQ(*normal, c.normal);
  }
}

// Takes the text after the last slash without normalising, so a trailing slash gives an empty
// name. A caller that wants the last real segment has to normalise first.
TEST(PackPath, FileNameIsTheLastSegment) {
  EXPECT_EQ(pack_path_file_name("shared/a/b.png"), "b.png");
  EXPECT_EQ(pack_path_file_name("b.png"), "b.png");
  EXPECT_EQ(pack_path_file_name("shared/"), "");
  EXPECT_EQ(pack_path_file_name(""), "");
}

// Only the first segment is compared, and with its case, so "manifest.json/x.png" passes here
// while "Preview/x.png" does not. Whatever follows the first slash is left to the other checks.
TEST(PackPath, TopLevelEntryIsOneOfSevenWithCase) {
  for (const char* path : {"manifest.json", "manifest.json/x.png", "preview/a.png", "shared/a", "windows/a",
                           "linux/a", "macos/a", "metadata/notes.md"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(check_top_level_entry(path));
  }
  const Result<void> refused = check_top_level_entry("Preview/x.png");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, ErrorCode::SafetyViolation);
  EXPECT_EQ(refused.error().message, "This pack contains a 'Preview' folder, which is not part of the pack format.");
  EXPECT_EQ(refused.error().hint,
            "Allowed top-level entries are: manifest.json, preview, shared, windows, linux, macos, metadata.");
  // A file at the top level is still called a folder.
  EXPECT_EQ(check_top_level_entry("readme.md").error().message,
            "This pack contains a 'readme.md' folder, which is not part of the pack format.");
}

// An accepted entry comes back as the normalised path together with its kind, so callers need not
// work out either again. Data files are held to metadata, with manifest.json at the root as the
// exception.
TEST(PackPath, EntryRuleCombinesPathTypeAndDataPlacement) {
  struct Case {
    const char* path;
    PackFileKind kind;
    const char* normal;
  };
  constexpr Case kAccepted[] = {
      {"manifest.json", PackFileKind::Data, "manifest.json"},
      {"metadata/notes.md", PackFileKind::Data, "metadata/notes.md"},
      {"shared\\cursors\\arrow.CUR", PackFileKind::Cursor, "shared/cursors/arrow.CUR"},
      {"preview/shot.svg", PackFileKind::VectorImage, "preview/shot.svg"},
  };
  for (const Case& c : kAccepted) {
    SCOPED_TRACE(c.path);
    const Result<PackEntry> entry = check_pack_entry_path(c.path);
    ASSERT_TRUE(entry) << entry.error().message;
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(*entry, (PackEntry{c.normal, c.kind}));
  }

  struct Refused {
    const char* path;
    const char* message;
  };
  // "preview/manifest.json" shows that the exception for the manifest goes by the whole path, not
  // the file name. "notes.txt" has an accepted type and folder and fails on placement alone, while
  // "extras/x.png" has a good type but an unknown top-level folder.
  constexpr Refused kRefused[] = {
      {"shared/notes.txt", "'notes.txt' places a data file outside the metadata folder."},
      {"preview/manifest.json", "'manifest.json' places a data file outside the metadata folder."},
      {"shared/../x.png", "'x.png' tries to escape the pack folder using '..'."},
      {"extras/x.png", "This pack contains a 'extras' folder, which is not part of the pack format."},
      {"shared/tool.exe", "'tool.exe' uses the unsupported file type .exe."},
  };
  for (const Refused& c : kRefused) {
    SCOPED_TRACE(c.path);
    const Result<PackEntry> entry = check_pack_entry_path(c.path);
    ASSERT_FALSE(entry);
    EXPECT_EQ(entry.error().code, ErrorCode::SafetyViolation);
    EXPECT_EQ(entry.error().message, c.message);
  }
}

TEST(PackPath, SurvivesInvalidUtf8) {
  // Outside text may hold any bytes; each invalid sequence counts as one character.
  const Result<std::string> odd = normalize_pack_path("shared/\xff\xfe.png");
  // The stray bytes come back unchanged: normalising neither refuses nor replaces them.
  ASSERT_TRUE(odd);
  EXPECT_EQ(*odd, "shared/\xff\xfe.png");
  // 201 invalid bytes count as 201 characters and are one over the limit; the 200 below sit
  // exactly on it and pass.
  EXPECT_EQ(normalize_pack_path(std::string(201, '\xff')).error().message,
            "A pack entry's path is longer than the 200 character limit.");
  EXPECT_TRUE(normalize_pack_path(std::string(200, '\xff')));
}

}  // namespace
}  // namespace tamber
