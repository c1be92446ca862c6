/*
 * Pins down how launcher_folder settles on a folder, feeding it a made-up link reader so that
 * these cases don't depend on where the test binary lies. A readable link wins over argv0, and
 * argv0 counts only when the link can't be read. Failures are compared by their whole text. The
 * last test calls read_self_link on the real process instead.
 */
#include "app/launcher_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace tamber {
namespace {

// A reader that answers `link` as the link's text, or fails with `error`.
SelfLinkReader link_reading(std::string link, int error = 0) {
  return [link = std::move(link), error](char* buffer, std::size_t size) -> long {
    if (error != 0) {
      // The failure texts expected below carry this errno's wording, such as "Permission denied"
      // for EACCES.
      errno = error;
      return -1;
    }
    // Cuts silently, as readlink does: a 9000-byte link read into 4096 bytes answers 4096, so only
    // a full buffer hints at a cut.
    const std::size_t written = std::min(size, link.size());
    std::memcpy(buffer, link.data(), written);
    return static_cast<long>(written);
  };
}

TEST(LauncherFolder, TakesTheFolderOfTheLinkElseTheOneTheCommandLineNames) {
  // The longest link is 1 + 4094 = 4095 bytes, one short of the length refused below; its only
  // slash is the first, hence the folder "/".
  const struct {
    const char* name;
    std::string link;
    int error;
    const char* argv0;
    const char* folder;
  } kCases[] = {
      {"readable link", "/opt/tamber/bin/tamber", 0, "tamber", "/opt/tamber/bin/"},
      {"readable link before the command line", "/opt/tamber/bin/tamber", 0, "/elsewhere/tamber", "/opt/tamber/bin/"},
      {"unreadable link, started by a full path", "", EACCES, "/usr/local/bin/tamber", "/usr/local/bin/"},
      {"unreadable link, started by a relative path", "", ENOENT, "build/tamber", "build/"},
      {"unreadable link, started from the working folder", "", EACCES, "./tamber", "./"},
      {"longest link that fits", "/" + std::string(4094, 'a'), 0, "tamber", "/"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto folder = launcher_folder(link_reading(c.link, c.error), c.argv0);
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(*folder, c.folder);
  }
}

// A bare name was found on the search path: the working folder is no answer.
TEST(LauncherFolder, FailsWhenNeitherTheLinkNorTheCommandLineNamesAFolder) {
  EXPECT_EQ(launcher_folder(link_reading("", EACCES), "tamber").error(),
            "the program's own folder could not be found: /proc/self/exe could not be read (Permission denied) and "
            "the program was started by the name \"tamber\", which names no folder");
  // A null argv0 is reported as an empty name.
  EXPECT_EQ(launcher_folder(link_reading("", ENOENT), nullptr).error(),
            "the program's own folder could not be found: /proc/self/exe could not be read (No such file or "
            "directory) and the program was started by the name \"\", which names no folder");
}

// A link that fills the buffer may be cut short, and a cut path names another folder.
TEST(LauncherFolder, FailsOnALinkLongerThanItsBuffer) {
  for (const std::size_t length : {std::size_t{4096}, std::size_t{9000}}) {
    SCOPED_TRACE(length);
    // The 8 is the leading slash plus the seven bytes of "/tamber", so the link is exactly
    // `length` bytes long. The usable argv0 must not be fallen back on here.
    const std::string link = "/" + std::string(length - 8, 'a') + "/tamber";
    EXPECT_EQ(launcher_folder(link_reading(link), "/usr/bin/tamber").error(),
              "the program's own folder could not be found: its path is longer than 4096 bytes");
  }
}

TEST(LauncherFolder, ReadsTheRunningProgramsLink) {
  char buffer[4096];
  const long length = read_self_link(buffer, sizeof buffer);
  ASSERT_GT(length, 0);
  // Built from `length`, so the buffer needs no closing null.
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(length)).substr(0, 1), "/");
}

}  // namespace
}  // namespace tamber
