// The launcher itself, started as a process: it runs the programs that lie
// beside it, and never ones of the same names in the folder it was started from.
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;

struct Finished {
  int status = -1;
  std::string errors;
};

#ifdef __NR_readlink
// From here on, and in every program this process starts, reading a link
// fails with EACCES: /proc/self/exe cannot be read, as where /proc is missing
// or barred. A filter, not permissions, so that it holds for root too.
bool forbid_reading_links() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_readlinkat, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_readlink, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA)),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
#endif

// Runs `program` with `argv0` from the folder `working`, with links unreadable
// when `unreadable_links` is set. Only calls that are safe between fork and exec
// run in the child.
Finished run_launcher(const fs::path& program, const std::string& argv0, const fs::path& working,
                      bool unreadable_links) {
  std::array<int, 2> pipe_ends{};
  if (::pipe(pipe_ends.data()) != 0) return {};
  std::string arg0 = argv0, headless = "--headless";
  char* argv[] = {arg0.data(), headless.data(), nullptr};
  char* envp[] = {nullptr};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe_ends[1], STDERR_FILENO);
    ::close(pipe_ends[0]);
    if (::chdir(working.c_str()) != 0) ::_exit(126);
#ifdef __NR_readlink
    if (unreadable_links && !forbid_reading_links()) ::_exit(125);
#endif
    ::execve(program.c_str(), argv, envp);
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  Finished finished;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) finished.errors.append(buffer, n);
  ::close(pipe_ends[0]);
  ::waitpid(pid, &finished.status, 0);
  return finished;
}

// A program that only notes, in `log`, which folder it was started from.
void write_stand_in(const fs::path& file, const fs::path& log, std::string_view who) {
  testing::write_file(file, "#!/bin/sh\necho " + std::string(who) + " >> '" + log.string() + "'\n");
  fs::permissions(file, fs::perms::owner_all);
}

TEST(LauncherMain, NeverRunsAProgramOfTheWorkingFolder) {
#ifndef __NR_readlink
  GTEST_SKIP() << "this system has no readlink call to bar";
#endif
  const fs::path built = fs::read_symlink("/proc/self/exe").parent_path() / "tamber";
  if (!fs::exists(built)) GTEST_SKIP() << "the tamber program is not built beside the tests";
  testing::TempDir dir;
  const fs::path log = dir / "started";
  fs::create_directories(dir / "bin");
  fs::copy_file(built, dir / "bin/tamber");
  for (const char* name : {"tamber-headless", "tamber-desktop"}) {
    write_stand_in(dir / "bin" / name, log, "beside");
    write_stand_in(dir / "work" / name, log, "working");
  }

  const struct {
    const char* name;
    std::string argv0;
    bool unreadable_links;
    int exit_status;
    const char* started;  // what the log holds afterwards
  } kCases[] = {
      {"link readable, found on the search path", "tamber", false, 0, "beside\n"},
      {"link unreadable, started by its full path", (dir / "bin/tamber").string(), true, 0, "beside\n"},
      {"link unreadable, started by a relative path", "../bin/tamber", true, 0, "beside\n"},
      {"link unreadable, found on the search path", "tamber", true, 1, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove(log);
    const Finished finished = run_launcher(dir / "bin/tamber", c.argv0, dir / "work", c.unreadable_links);
    ASSERT_TRUE(WIFEXITED(finished.status)) << finished.status;
    EXPECT_EQ(WEXITSTATUS(finished.status), c.exit_status) << finished.errors;
    EXPECT_EQ(testing::read_file(log), c.started);
    if (c.exit_status != 0) {
      EXPECT_EQ(finished.errors,
                "error while running Tamber: the program's own folder could not be found: /proc/self/exe could not "
                "be read (Permission denied) and the program was started by the name \"tamber\", which names no "
                "folder\n");
    }
  }
}

}  // namespace
}  // namespace tamber
